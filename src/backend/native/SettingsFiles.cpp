/*
 * Reads one JSON settings file and merges it into the settings in memory. LoadSettingsFile checks
 * from the outside in, from the file's existence to the shape of its JSON, and the first check
 * that fails ends the call. PlaceOf turns a parse error into a position, and OpenToOthers decides
 * whether a file with secrets earns a warning.
 */
#include "backend/native/SettingsFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/JsonInput.h"

namespace bv {

namespace {

// The parser's own message quotes what it last read, which may be a password; this says where.
std::string PlaceOf(const std::string& text, std::size_t charsRead) {
    std::size_t at = std::min(charsRead ? charsRead - 1 : 0, text.size());
    std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + at, '\n'));
    std::size_t lineStart = text.rfind('\n', at ? at - 1 : 0);
    std::size_t column = lineStart == std::string::npos || at == 0 ? at + 1 : at - lineStart;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Tests the group and other bits: 0640 leaves 040 and counts as open, 0600 leaves nothing. If stat
// fails the answer is false and mode is not set.
bool OpenToOthers(const std::string& path, unsigned* mode) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    *mode = st.st_mode & 07777;
    return (st.st_mode & 077) != 0;
}

}  // namespace

bool LoadSettingsFile(const std::string& path, bool required, Settings& into, std::string* error,
                      std::vector<std::string>* warnings) {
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
    // Stops folders and pipes before the open, which could wait forever on a pipe.
    if (!std::filesystem::is_regular_file(status))
        return fail("The settings file " + path + " is not a file");

    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("The settings file " + path + " cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return fail("The settings file " + path + " cannot be read");

    JsonInputError why;
    std::optional<nlohmann::json> doc = ParseJsonInput(text.str(), &why);
    if (!doc) {
        if (why.kind == JsonInputError::Kind::Syntax)
            return fail("The settings file " + path + " is not valid JSON at " +
                        PlaceOf(text.str(), why.byte));
        return fail("The settings file " + path + " " + why.Describe());
    }
    const nlohmann::json& parsed = *doc;
    if (!parsed.is_object())
        return fail("The settings file " + path + " must hold a JSON object of names and values");
    unsigned mode = 0;
    if ((parsed.contains("PREFS_PASSWORD") || parsed.contains("PREFS_SALT") ||
         parsed.contains("DEVICE_ID")) &&
        OpenToOthers(path, &mode) && warnings) {
        // The mode is masked to 07777, so four octal digits and the closing null fit.
        char octal[8];
        std::snprintf(octal, sizeof octal, "%04o", mode);
        warnings->push_back("The settings file " + path +
                            " holds the profile's secrets but others may read it (mode " + octal +
                            "); chmod 600 it");
    }
    // Merging comes last, so a failed check leaves the settings as they were.
    into.Merge(parsed);
    return true;
}

}  // namespace bv
