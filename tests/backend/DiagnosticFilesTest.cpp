// The diagnostic text files of the profile folder and the analytics log beside them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backend/ScratchFolder.h"
#include "backend/native/FolderTextFiles.h"
#include "backend/native/JsonLinesAnalytics.h"
#include "persistence/HandleLogFile.h"
#include "platform/Log.h"
#include "services/MetrixManager.h"

namespace bv {
namespace {

// Binary mode keeps the newlines as they were written. A file that cannot be opened reads as an
// empty string.
std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(HandleLogFile, AppendsLinesToNameDotTxtInsideTheProfileFolder) {
    testing::ScratchFolder profile{"textfiles"};
    FolderTextFiles files(profile.Path().string());
    Log log;
    HandleLogFile handle(files, log);
    EXPECT_TRUE(handle.WriteString("first", "notes"));
    EXPECT_TRUE(handle.WriteString("second line", "notes"));
    // Each call appends its text and one newline, so an empty text still makes a line of its own.
    EXPECT_TRUE(handle.WriteString("", "notes"));
    EXPECT_EQ(Read(profile / "notes.txt"), "first\nsecond line\n\n");
    // The mask keeps the nine permission bits and drops the special ones; what is left must be
    // read and write for the owner alone.
    EXPECT_EQ(std::filesystem::status(profile / "notes.txt").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(HandleLogFile, ANameThatIsNotPlainIsRefusedLoggedAndWritesNothing) {
    testing::ScratchFolder root{"textfiles"};
    std::filesystem::create_directories(root / "profile");
    FolderTextFiles files((root / "profile").string());
    Log log;
    HandleLogFile handle(files, log);
    // The explicit length of 5 keeps the null character inside its string instead of ending it
    // there. The last name is refused for its length alone: 252 characters and ".txt" make 256,
    // while the 251 tried at the end make 255.
    for (const std::string& name :
         std::vector<std::string>{"", "../escape", "..", "a/b", "/tmp/abs", "sub\\x", "C:evil", "line\nbreak",
                                  std::string("nul\0x", 5), "x..y", std::string(252, 'n')}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(handle.WriteString("text", name));
        std::vector<LogLine> said = log.TakeRecent();
        // One line in every round holds only if TakeRecent also clears what it hands out.
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].level, LogLevel::Error);
        EXPECT_NE(said[0].text.find("HandleLogFile: refused"), std::string::npos);
    }
    EXPECT_TRUE(std::filesystem::is_empty(root / "profile"));
    // The profile folder is still the only entry beside itself, so "../escape" did not land one
    // level up.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.Path()), {}), 1);
    // The longest name that takes its extension within the limit still goes.
    EXPECT_TRUE(handle.WriteString("text", std::string(251, 'n')));
}

TEST(HandleLogFile, ALinkInTheFolderIsNotFollowedOutOfIt) {
    testing::ScratchFolder root{"textfiles"};
    std::filesystem::create_directories(root / "profile");
    testing::WriteFile(root / "outside.txt", "kept\n");
    std::filesystem::create_symlink(root / "outside.txt", root / "profile" / "link.txt");
    FolderTextFiles files((root / "profile").string());
    Log log;
    HandleLogFile handle(files, log);
    // The name "link" is plain and passes the check of names; the refusal comes at the opening of
    // the file, hence the different message below.
    EXPECT_FALSE(handle.WriteString("text", "link"));
    EXPECT_TRUE(log.Contains("cannot write link.txt"));
    EXPECT_EQ(Read(root / "outside.txt"), "kept\n");
}

TEST(JsonLinesAnalytics, KeepsEveryFieldAndMetrixAttributeInTheOrderSent) {
    testing::ScratchFolder profile{"analytics"};
    const auto path = profile / "analytics.jsonl";
    // Receives the same events as the file, so its JSON is the measure for the file's lines.
    RecordingAnalytics recorder;
    {
        // This object is destroyed at the end of the block, so the file is read back only after
        // its writer is gone.
        JsonLinesAnalytics file(path.string());
        ASSERT_TRUE(file.IsOpen());
        AnalyticsFanOut both;
        both.Add(&recorder);
        both.Add(&file);
        MetrixManager metrix(both, true);
        metrix.levelNumber = [] { return 12; };
        metrix.metrixUserId = [] { return std::string("user-7"); };
        metrix.NewResourceEvent(GAResourceFlowType::Sink, "Gem", 150, "GemToCoin", "Package1");
        metrix.NewProgressionEvent(GAProgressionStatus::Fail, "Level 12", 0);
    }
    std::istringstream lines(Read(path));
    std::string line;
    std::size_t i = 0;
    for (; std::getline(lines, line); ++i) {
        // Guards the index below: a surplus line ends the test here instead of reading past the
        // recorded events.
        ASSERT_LT(i, recorder.Events().size());
        EXPECT_EQ(line, recorder.Events()[i].dump());
    }
    // Without this count an empty file would pass, as the loop would have compared nothing.
    EXPECT_EQ(i, 2u);
    // Comparing the whole text pins the order of the keys as well as their values. The amount 150
    // and the level 12 go in as numbers and come out as quoted strings.
    EXPECT_EQ(
        recorder.Events()[0].dump(),
        R"({"service":"Metrix","kind":"resource","name":"buypn","attributes":{"FlowType":"Sink",)"
        R"("Currency":"Gem","Amount":"150","ItemType":"GemToCoin","ItemID":"Package1","LevelNumber":"12",)"
        R"("MetrixUserID":"user-7"}})");
}

}  // namespace
}  // namespace bv
