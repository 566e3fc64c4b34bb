/*
 * Checks how a profile folder gets its own random password, salt and device id. EnsurePrefSecrets
 * keeps what the given settings already hold, draws what they lack, and puts the result both into
 * those settings and into settings.json. The tests compare the two copies, the permission bits of
 * the file and what a second call leaves behind.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <regex>

#include "backend/ScratchFolder.h"
#include "backend/native/PrefSecrets.h"

namespace bv {
namespace {

using testing::ReadFile;
using testing::ScratchFolder;
using testing::WriteFile;

unsigned ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // The mode also holds the file type, which the mask cuts off. After a failed stat the zeroed
    // struct gives 0.
    return st.st_mode & 0777;
}

TEST(PrefSecrets, EveryFreshProfileGetsItsOwnSecretsInTheShapeProfilesHaveAlwaysHad) {
    ScratchFolder a("secrets"), b("secrets");
    Settings first, second;
    std::string error;
    ASSERT_TRUE(EnsurePrefSecrets(a.Path().string(), first, &error)) << error;
    ASSERT_TRUE(EnsurePrefSecrets(b.Path().string(), second, &error)) << error;

    for (const Settings* s : {&first, &second}) {
        EXPECT_TRUE(std::regex_match(s->GetString("PREFS_PASSWORD"), std::regex("[a-z]-[a-z]{8}")));
        EXPECT_TRUE(std::regex_match(s->GetString("PREFS_SALT"), std::regex("[a-z]{8}")));
    }
    EXPECT_NE(first.GetString("PREFS_PASSWORD"), second.GetString("PREFS_PASSWORD"));
    // This rests on chance: eight letters allow 26^8, about 209 billion, salts, so evenly drawn
    // ones hardly ever meet.
    EXPECT_NE(first.GetString("PREFS_SALT"), second.GetString("PREFS_SALT"));
    EXPECT_TRUE(std::regex_match(first.GetString("DEVICE_ID"), std::regex("[0-9a-f]{32}")));
    EXPECT_NE(first.GetString("DEVICE_ID"), second.GetString("DEVICE_ID"));

    auto file = nlohmann::json::parse(ReadFile(a / "settings.json"));
    EXPECT_EQ(file["PREFS_PASSWORD"], first.GetString("PREFS_PASSWORD"));
    EXPECT_EQ(file["PREFS_SALT"], first.GetString("PREFS_SALT"));
    EXPECT_EQ(file["DEVICE_ID"], first.GetString("DEVICE_ID"));
    EXPECT_EQ(ModeOf(a / "settings.json"), 0600u);
}

TEST(PrefSecrets, FillsOnlyWhatIsMissingKeepsTheFileAndNarrowsItsMode) {
    ScratchFolder folder("secrets");
    auto path = folder / "settings.json";
    WriteFile(path, R"({"PREFS_PASSWORD": "k-keptkept", "LANGUAGE": "fa"})");
    ::chmod(path.c_str(), 0644);
    Settings settings;
    settings.Set("PREFS_PASSWORD", "k-keptkept");
    std::string error;
    ASSERT_TRUE(EnsurePrefSecrets(folder.Path().string(), settings, &error)) << error;

    auto file = nlohmann::json::parse(ReadFile(path));
    EXPECT_EQ(file["PREFS_PASSWORD"], "k-keptkept");
    // LANGUAGE was only in the file and never in the settings passed in, so it survives only if
    // the file's own content is carried over when it is written.
    EXPECT_EQ(file["LANGUAGE"], "fa");
    EXPECT_EQ(file["PREFS_SALT"], settings.GetString("PREFS_SALT"));
    EXPECT_EQ(ModeOf(path), 0600u);

    // With both present nothing is drawn and nothing written.
    std::string before = ReadFile(path);
    ASSERT_TRUE(EnsurePrefSecrets(folder.Path().string(), settings, &error)) << error;
    EXPECT_EQ(ReadFile(path), before);
}

}  // namespace
}  // namespace bv
