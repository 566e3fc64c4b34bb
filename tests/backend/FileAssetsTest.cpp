/*
 * Checks that asset text is read by relative path below a root folder, and that other paths yield
 * nullopt. The reader is built with the fixture, before SetUp writes the files, so it has to find
 * files that appear later. A file placed beside the root shows whether a path can climb out.
 */
#include <gtest/gtest.h>

#include "backend/ScratchFolder.h"
#include "backend/native/FileAssets.h"

namespace bv {
namespace {

using testing::ScratchFolder;
using testing::WriteFile;

class FileAssetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteFile(folder / "assets" / "i18n" / "en.json", R"({"Guest": "Guest"})");
        WriteFile(folder / "assets" / "inside.txt", "inside");
        // Next to the asset folder: reachable with "..", and must not be.
        WriteFile(folder / "secret.txt", "outside");
    }
    ScratchFolder folder{"assets"};
    FileAssets assets{folder / "assets"};
};

TEST_F(FileAssetsTest, ReadsFilesBelowTheRoot) {
    EXPECT_EQ(assets.ReadText("i18n/en.json"), R"({"Guest": "Guest"})");
    EXPECT_EQ(assets.ReadText("./inside.txt"), "inside");
    EXPECT_EQ(assets.ReadText("i18n/fa.json"), std::nullopt);
    EXPECT_EQ(assets.ReadText("i18n"), std::nullopt) << "a folder is not a file";
}

TEST_F(FileAssetsTest, RefusesPathsThatCouldLeaveTheRoot) {
    const std::string absolute = (folder / "assets" / "inside.txt").string();
    // "i18n/../inside.txt" would end inside the root and is refused all the same.
    for (const std::string& path :
         {std::string(""), absolute, std::string("../secret.txt"), std::string("i18n/../inside.txt"),
          std::string("i18n/../../secret.txt"), std::string("..")})
        EXPECT_EQ(assets.ReadText(path), std::nullopt) << path;
}

}  // namespace
}  // namespace bv
