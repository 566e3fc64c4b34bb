#include "backend/native/SettingsFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace bv {

bool LoadSettingsFile(const std::string& path, bool required, Settings& into, std::string* error) {
    auto fail = [&](const std::string& text) {
        if (error) *error = text;
        return false;
    };
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        if (!required) return true;
        return fail("The settings file " + path + " does not exist");
    }
    if (!std::filesystem::is_regular_file(status))
        return fail("The settings file " + path + " is not a file");

    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("The settings file " + path + " cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return fail("The settings file " + path + " cannot be read");

    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        return fail("The settings file " + path + " is not valid JSON: " + e.what());
    }
    if (!parsed.is_object())
        return fail("The settings file " + path + " must hold a JSON object of names and values");
    into.Merge(parsed);
    return true;
}

}  // namespace bv
