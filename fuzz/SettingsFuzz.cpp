// A settings file of any content, loaded as the programs load the profile's settings.json, then
// every setting the game reads, read as the game reads it. After a line "----" the rest is --set
// NAME=VALUE lines, checked and merged as the command line's are.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/KnownSettings.h"
#include "backend/native/SettingsFiles.h"
#include "persistence/MarketConstants.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "session/GameApp.h"

namespace {

// Filled in once by FilePath and read again only by RemoveFolder at exit.
std::string folder;

// FilePath registers this with atexit after folder was constructed, so it runs before folder is
// destroyed. The error_code overload keeps a failed removal from throwing during exit.
void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// The static initialiser makes one temporary folder for the whole process; each input then
// rewrites the same file in it.
const std::string& FilePath() {
    static const std::string path = [] {
        // A writable array, because mkdtemp puts the chosen name over the X's in place.
        char name[] = "/tmp/brimvale-fuzz-settings-XXXXXX";
        if (!::mkdtemp(name)) std::abort();
        folder = name;
        std::atexit(RemoveFolder);
        return folder + "/settings.json";
    }();
    return path;
}

void ReadAsTheGameDoes(const bv::Settings& settings) {
    bv::Log log;
    (void)settings.GetWhole<std::int32_t>("START_TIME", 1767225600, 0);
    (void)settings.GetWhole<std::uint64_t>("SEED", 20261222);
    (void)settings.GetWhole("BOT_STALL_LEVELS", 30, 1);
    for (const char* name : {"PREFS_PASSWORD", "PREFS_SALT", "NAKAMA_SERVER_IP", "REMOTE_CONFIG_URL"})
        (void)settings.GetString(name);
    (void)settings.GetDouble("HTTP_TIMEOUT_SECONDS", 10);
    (void)settings.GetBool("NAKAMA_SERVER_PORT");
    bv::BuildConstants build = bv::LoadBuildConstants(settings, log);
    (void)bv::StartLanguage(build, settings);
    // Reads each stored value as an int and as a string whatever its JSON type, so mismatched
    // types are exercised under names the game does not know too.
    for (auto it = settings.All().begin(); it != settings.All().end(); ++it) {
        (void)bv::CheckSetting(it.key(), it.value());
        (void)settings.GetInt(it.key());
        (void)settings.GetString(it.key());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find("\n----\n");
    {
        // The inner block closes and flushes the stream before LoadSettingsFile opens the path;
        // trunc drops what the previous input left.
        std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
        out << input.substr(0, cut);
    }
    bv::Settings settings;
    std::string error;
    std::vector<std::string> warnings;
    // A refused file does not end the run: the --set lines are then merged into empty settings.
    if (!bv::LoadSettingsFile(FilePath(), true, settings, &error, &warnings)) {
        if (error.empty()) std::abort();
        if (settings.All() != nlohmann::json::object()) std::abort();  // a refused file merges nothing
    }
    // Without a separator the start lies past the end and the loop is skipped. With
    // "{}\n----\nSEED=5", cut is 2, so reading starts at 8, after the six separator characters,
    // and the line is "SEED=5".
    for (std::size_t start = cut == std::string_view::npos ? input.size() + 1 : cut + 6;
         start <= input.size();) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        std::string_view line = input.substr(start, end - start);
        start = end + 1;
        // Only the first '=' splits, so "A=b=c" sets A to "b=c"; a line with no '=' or no name is
        // skipped.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0) continue;
        const std::string name(line.substr(0, eq));
        // A separate Settings holds the parsed value until it is checked, so an unusable one never
        // reaches settings.
        bv::Settings one;
        one.SetFromText(name, line.substr(eq + 1));
        const nlohmann::json& value = one.All().at(name);
        if (bv::CheckSetting(name, value).fit != bv::SettingFit::Unusable) settings.Set(name, value);
    }
    ReadAsTheGameDoes(settings);
    return 0;
}
