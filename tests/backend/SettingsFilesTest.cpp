#include <gtest/gtest.h>

#include "backend/ScratchFolder.h"
#include "backend/native/SettingsFiles.h"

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
    EXPECT_EQ(settings.GetInt("seed"), 7);
    EXPECT_EQ(settings.GetString("server"), "a");
    EXPECT_EQ(settings.GetString("prefs.password"), "s-ecretxyz");
}

TEST(SettingsFiles, MissingOptionalFileIsFine) {
    ScratchFolder folder("settings");
    Settings settings;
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

INSTANTIATE_TEST_SUITE_P(Cases, BadSettingsFile,
                         ::testing::Values(BadFile{"MissingRequired", nullptr, true},
                                           BadFile{"FolderInPlaceOfFile", "<dir>", false},
                                           BadFile{"NotJson", "{\"market\": ", true},
                                           BadFile{"OptionalButNotJson", "market=Test", false},
                                           BadFile{"Empty", "", true},
                                           BadFile{"ArrayNotObject", "[1, 2]", true},
                                           BadFile{"PlainString", "\"Test\"", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bv
