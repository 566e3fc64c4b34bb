/*
 * Writes small JSON files into a scratch folder, loads them with LoadSettingsFile and checks the
 * resulting Settings and messages. Loading merges into what the Settings object already holds, so
 * files are loaded in rising order of precedence and a failed load has to leave earlier values as
 * they were. Secrets get special care: an error or warning names the file, but not the password or
 * salt in it.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "backend/ScratchFolder.h"
#include "backend/native/SettingsFiles.h"
#include "support/DeepJson.h"

namespace bv {
namespace {

using testing::ScratchFolder;
using testing::WriteFile;

TEST(SettingsFiles, LaterFilesOverrideEarlierOnesNameByName) {
    ScratchFolder folder("settings");
    WriteFile(folder / "settings.json", R"({"market": "Google_International", "seed": 1, "server": "a"})");
    WriteFile(folder / "profile.json", R"({"seed": 7, "prefs.password": "s-ecretxyz"})");
    Settings settings;
    std::string error;
    ASSERT_TRUE(LoadSettingsFile((folder / "settings.json").string(), true, settings, &error)) << error;
    ASSERT_TRUE(LoadSettingsFile((folder / "profile.json").string(), false, settings, &error)) << error;
    EXPECT_EQ(settings.GetString("market"), "Google_International");
    // seed is in both files, so 7 replaces 1; server is only in the first and stays.
    EXPECT_EQ(settings.GetInt("seed"), 7);
    EXPECT_EQ(settings.GetString("server"), "a");
    EXPECT_EQ(settings.GetString("prefs.password"), "s-ecretxyz");
}

TEST(SettingsFiles, MissingOptionalFileIsFine) {
    ScratchFolder folder("settings");
    Settings settings;
    // A value from before the load shows whether the load cleared or replaced anything.
    settings.Set("kept", 1);
    std::string error;
    EXPECT_TRUE(LoadSettingsFile((folder / "settings.json").string(), false, settings, &error));
    EXPECT_EQ(settings.All(), nlohmann::json({{"kept", 1}}));
    EXPECT_TRUE(error.empty());
}

struct BadFile {
    const char* name;
    const char* contents;  // null: no file; "<dir>": a folder in its place
    bool required;
    friend void PrintTo(const BadFile& b, std::ostream* os) { *os << b.name; }
};

class BadSettingsFile : public ::testing::TestWithParam<BadFile> {};

// Lives at namespace scope because the NestedTooDeep case keeps just its c_str() pointer, which
// has to stay valid while the tests run.
const std::string kDeepFile = "{\"LANGUAGE\": " + testing::NestedArrays(testing::kStackBreakingDepth) + "}";

TEST_P(BadSettingsFile, FailsNamingTheFileAndMergesNothing) {
    ScratchFolder folder("settings");
    auto path = folder / "settings.json";
    const BadFile& bad = GetParam();
    if (bad.contents && std::string(bad.contents) == "<dir>")
        std::filesystem::create_directories(path);
    else if (bad.contents)
        WriteFile(path, bad.contents);
    Settings settings;
    settings.Set("kept", 1);
    std::string error;
    EXPECT_FALSE(LoadSettingsFile(path.string(), bad.required, settings, &error));
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_EQ(settings.All(), nlohmann::json({{"kept", 1}}));
}

// Being optional excuses a file only for not being there: the folder, the bare text, the plain
// string and the deep nesting pass false and still have to fail. 1e400 is valid JSON grammar, but
// the largest double is about 1.8e308.
INSTANTIATE_TEST_SUITE_P(Cases, BadSettingsFile,
                         ::testing::Values(BadFile{"MissingRequired", nullptr, true},
                                           BadFile{"FolderInPlaceOfFile", "<dir>", false},
                                           BadFile{"NotJson", "{\"market\": ", true},
                                           BadFile{"OptionalButNotJson", "market=Test", false},
                                           BadFile{"Empty", "", true},
                                           BadFile{"ArrayNotObject", "[1, 2]", true},
                                           BadFile{"PlainString", "\"Test\"", false},
                                           BadFile{"NestedTooDeep", kDeepFile.c_str(), false},
                                           BadFile{"NumberPastADouble", "{\"START_TIME\": 1e400}", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFiles, AMalformedFileIsPlacedByLineAndColumnNeverQuoted) {
    struct Case {
        const char* text;
        const char* where;
    };
    // The parser's own messages quote the token it stopped in: here, the password.
    const Case cases[] = {
        {"{\"PREFS_PASSWORD\": \"q-secretxy", "line 1, column 31"},
        {"{\n  \"PREFS_PASSWORD\": \"q-secretxy\n\",  \"PREFS_SALT\": \"saltsalt\"}", "line 2, column 32"},
        {"{\n  \"PREFS_PASSWORD\": \"q-secretxy\"\n  \"PREFS_SALT\": \"saltsalt\"\n}", "line 3, column 14"},
    };
    for (const auto& c : cases) {
        ScratchFolder folder("settings");
        auto path = folder / "settings.json";
        WriteFile(path, c.text);
        Settings settings;
        std::string error;
        EXPECT_FALSE(LoadSettingsFile(path.string(), false, settings, &error));
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
        // The message contains the path, so the folder's tag must not contain one of these words.
        for (const char* secret : {"secret", "salt", "PREFS"})
            EXPECT_EQ(error.find(secret), std::string::npos) << error;
    }
}

TEST(SettingsFiles, SecretsOthersMayReadLoadWithAWarningNamingTheFile) {
    struct Case {
        const char* text;
        unsigned mode;
        bool warned;
    };
    // Reading by the group is enough for a warning, as 0640 shows. The salt alone and the device
    // id count as secrets, while LANGUAGE does not.
    const Case cases[] = {
        {R"({"PREFS_PASSWORD": "q-secretxy", "PREFS_SALT": "saltsalt"})", 0644, true},
        {R"({"PREFS_SALT": "saltsalt"})", 0640, true},
        {R"({"DEVICE_ID": "0123456789abcdef"})", 0644, true},
        {R"({"PREFS_PASSWORD": "q-secretxy", "PREFS_SALT": "saltsalt"})", 0600, false},
        {R"({"LANGUAGE": "fa"})", 0644, false},
    };
    for (const auto& c : cases) {
        ScratchFolder folder("settings");
        auto path = folder / "settings.json";
        WriteFile(path, c.text);
        // Set after writing, because the mode of a newly created file depends on the umask.
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        Settings settings;
        std::string error;
        std::vector<std::string> warnings;
        EXPECT_TRUE(LoadSettingsFile(path.string(), false, settings, &error, &warnings)) << error;
        EXPECT_EQ(settings.All(), nlohmann::json::parse(c.text)) << "loaded all the same";
        ASSERT_EQ(warnings.size(), c.warned ? 1u : 0u) << c.text << " " << std::oct << c.mode;
        if (c.warned) {
            EXPECT_NE(warnings[0].find(path.string()), std::string::npos) << warnings[0];
            for (const char* secret : {"secretxy", "saltsalt"})
                EXPECT_EQ(warnings[0].find(secret), std::string::npos) << warnings[0];
        }
    }
}

}  // namespace
}  // namespace bv
