/*
 * Checks the SQLite save from both ends: through SqliteProfileStorage, and through raw SQL or file
 * edits made while it is closed. A typical test writes a sample, lets the storage go out of scope
 * so that the file is closed, edits the file, then opens it again and looks at the values, the log
 * and the files beside it. Preferences are sealed with the password and salt, while keyed records
 * lie as plain JSON, which is why damage and wrong secrets show differently in the two stores.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <limits>
#include <regex>

#include "backend/ScratchFolder.h"
#include "backend/native/SqliteProfileStorage.h"

namespace bv {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScratchFolder;
using testing::WriteFile;

constexpr const char* kPassword = "q-mrtvbalk";
constexpr const char* kSalt = "pqowieur";

// Runs SQL on a closed save the way an outsider editing the file would.
void EditDatabase(const fs::path& db, const std::function<void(sqlite3*)>& edit) {
    // Takes for granted that no storage is open on the file. Closing the last connection moves the
    // -wal into save.db, so a ReadFile afterwards sees the edit.
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    edit(handle);
    sqlite3_close(handle);
}

void Exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
}

// Returns the sealed bytes, or an empty string when there is no such row. They are copied before
// the finalize, which ends the life of SQLite's own buffer.
std::string PrefBlob(sqlite3* db, const std::string& key) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::string blob;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        blob.assign(static_cast<const char*>(sqlite3_column_blob(stmt, 0)),
                    static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    sqlite3_finalize(stmt);
    return blob;
}

// Replaces the sealed bytes and leaves the type column alone. The key has to exist: an UPDATE that
// matches no row also ends with SQLITE_DONE.
void SetPrefBlob(sqlite3* db, const std::string& key, const std::string& blob) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "UPDATE prefs SET value = ?2 WHERE key = ?1", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(stmt, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
}

int ErrorLines(const Log& log) {
    int n = 0;
    for (const auto& line : log.Lines()) n += line.level == LogLevel::Error;
    return n;
}

// The folder and the log belong to the fixture and outlive the storages, which are locals of the
// test bodies, so the database is closed before its folder is removed.
class SqliteProfileStorageTest : public ::testing::Test {
  protected:
    // Uses EXPECT because ASSERT does not compile in a function that returns a value; callers
    // assert on the pointer before they use it.
    std::unique_ptr<SqliteProfileStorage> OpenStore(const std::string& password = kPassword,
                                                    const std::string& salt = kSalt) {
        std::string error;
        auto storage = SqliteProfileStorage::Open(folder.Path().string(), password, salt, log, &error);
        EXPECT_TRUE(storage) << error;
        return storage;
    }
    fs::path Db() const { return folder / "save.db"; }

    // Three committed preferences and one keyed record, then closed.
    void WriteSample() {
        auto s = OpenStore();
        ASSERT_TRUE(s);
        s->Prefs().SetInt("CL", 12);
        s->Prefs().SetString("PUN", "Guest");
        s->Prefs().SetFloat("SPDMul", 1.5f);
        s->Keyed().Set("AllCardsState", R"({"cards":[1,2,3]})");
        s->Commit();
    }
    // Checks that missing is absent and the rest of the sample is intact. A name outside the
    // sample, such as "none", checks the three preferences together with the keyed record.
    void ExpectSampleExcept(SqliteProfileStorage& s, const std::string& missing) {
        EXPECT_EQ(s.Prefs().HasKey(missing), false);
        if (missing != "CL") {
            EXPECT_EQ(s.Prefs().GetInt("CL"), 12);
        }
        if (missing != "PUN") {
            EXPECT_EQ(s.Prefs().GetString("PUN"), "Guest");
        }
        if (missing != "SPDMul") {
            EXPECT_EQ(s.Prefs().GetFloat("SPDMul"), 1.5f);
        }
        EXPECT_EQ(s.Keyed().Get("AllCardsState"), R"({"cards":[1,2,3]})");
    }

    ScratchFolder folder{"stores"};
    Log log;
};

TEST_F(SqliteProfileStorageTest, BothStoresSurviveCloseAndReopen) {
    const std::string persian = "\xd9\x85\xd9\x87\xd9\x85\xd8\xa7\xd9\x86";  // "guest" in Persian
    const std::string withNul("a\0b", 3);
    {
        auto s = OpenStore();
        ASSERT_TRUE(s);
        auto& p = s->Prefs();
        p.SetInt("Max", std::numeric_limits<std::int32_t>::max());
        p.SetInt("Min", std::numeric_limits<std::int32_t>::min());
        p.SetInt("GPT", 2147483647);
        p.SetFloat("UIDmgMult", 6.65f);
        // -0.0f compares equal to 0.0f, so the sign bit is what shows that the exact bits came
        // back.
        p.SetFloat("NegZero", -0.0f);
        p.SetString("PUN", persian);
        p.SetString("Empty", "");
        p.SetString("Nul", withNul);
        p.SetInt("Retyped", 3);
        // Writing under another type replaces the value together with its type; there are not two
        // entries side by side.
        p.SetString("Retyped", "now text");
        s->Keyed().Set("AllTowerState", R"([{"race":20}])");
        s->Keyed().Set("Gone", "[]");
        s->Commit();
        // Removed after a commit, so the row is already in the file and the second commit has to
        // delete it there.
        s->Keyed().Remove("Gone");
        s->Commit();
    }
    auto s = OpenStore();
    ASSERT_TRUE(s);
    auto& p = s->Prefs();
    EXPECT_EQ(p.GetInt("Max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(p.GetInt("Min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(p.GetInt("GPT"), 2147483647);
    EXPECT_EQ(p.GetFloat("UIDmgMult"), 6.65f);
    ASSERT_TRUE(p.GetFloat("NegZero"));
    EXPECT_TRUE(std::signbit(*p.GetFloat("NegZero")));
    EXPECT_EQ(p.GetString("PUN"), persian);
    EXPECT_EQ(p.GetString("Empty"), "");
    EXPECT_EQ(p.GetString("Nul"), withNul);
    EXPECT_EQ(p.TypeOf("Retyped"), PrefType::String);
    EXPECT_EQ(p.GetString("Retyped"), "now text");
    // A value of another type than asked for reads as absent.
    EXPECT_EQ(p.GetFloat("Max"), std::nullopt);
    EXPECT_EQ(p.GetInt("PUN"), std::nullopt);
    EXPECT_EQ(p.TypeOf("UIDmgMult"), PrefType::Float);
    EXPECT_EQ(s->Keyed().Get("AllTowerState"), R"([{"race":20}])");
    EXPECT_FALSE(s->Keyed().HasKey("Gone"));
    EXPECT_EQ(ErrorLines(log), 0);
}

TEST_F(SqliteProfileStorageTest, FileHoldsTheAgreedTablesAndNoPlainValues) {
    WriteSample();
    EditDatabase(Db(), [](sqlite3* db) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE name = 'schema_version'", -1, &stmt, nullptr);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "1");
        sqlite3_finalize(stmt);
        // The journal mode is recorded in the file, so a new connection reports what the storage
        // chose.
        sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
        sqlite3_finalize(stmt);
        sqlite3_prepare_v2(db, "SELECT type FROM prefs WHERE key = 'SPDMul'", -1, &stmt, nullptr);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(stmt, 0), static_cast<int>(PrefType::Float));
        sqlite3_finalize(stmt);
        std::string blob = PrefBlob(db, "PUN");
        // The sizes summed below come to 46 bytes; an empty string would take 41, the least a
        // sealed value can have.
        EXPECT_EQ(blob.find("Guest"), std::string::npos);
        // Nonce, type byte, five letters, tag.
        EXPECT_EQ(blob.size(), 24u + 1 + 5 + 16);
    });
}

TEST_F(SqliteProfileStorageTest, PendingWritesAreReadAtOnceButReachTheDiskOnlyOnCommit) {
    {
        auto s = OpenStore();
        ASSERT_TRUE(s);
        s->Prefs().SetInt("CL", 5);
        s->Keyed().Set("ChestCards", "[1]");
        s->Commit();
        s->Prefs().SetInt("CL", 6);
        s->Prefs().SetInt("Eng", 40);
        s->Keyed().Set("ChestCards", "[1,2]");
        s->Keyed().Remove("Nothing");
        EXPECT_EQ(s->Prefs().GetInt("CL"), 6);
        EXPECT_EQ(s->Prefs().GetInt("Eng"), 40);
        EXPECT_EQ(s->Keyed().Get("ChestCards"), "[1,2]");
        // Destroyed mid-frame: the frame's writes are dropped, the committed ones stay.
    }
    auto s = OpenStore();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Prefs().GetInt("CL"), 5);
    EXPECT_FALSE(s->Prefs().HasKey("Eng"));
    EXPECT_EQ(s->Keyed().Get("ChestCards"), "[1]");
}

TEST_F(SqliteProfileStorageTest, FlushCommitsTheKeyedStoreWithThePreferences) {
    {
        auto s = OpenStore();
        ASSERT_TRUE(s);
        s->Keyed().Set("SpecialOffers", "{}");
        s->Prefs().SetInt("TutStep", 4);
        // Nothing else commits here, and destruction drops pending writes, so the keyed record
        // survives only if Flush takes it along.
        s->Prefs().Flush();
    }
    auto s = OpenStore();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Prefs().GetInt("TutStep"), 4);
    EXPECT_EQ(s->Keyed().Get("SpecialOffers"), "{}");
}

TEST_F(SqliteProfileStorageTest, CommitWithNothingPendingWritesNothing) {
    auto s = OpenStore();
    ASSERT_TRUE(s);
    s->Prefs().SetInt("CL", 2);
    s->Keyed().Set("Board", std::string(3000, 'x'));
    s->Commit();
    // Measured while the storage is open, since a clean close folds the -wal into save.db and
    // removes it. A commit that wrote pages would append to it, so an unchanged size means no
    // write.
    auto wal = fs::file_size(folder / "save.db-wal");
    for (int frame = 0; frame < 5; ++frame) s->Commit();
    EXPECT_EQ(fs::file_size(folder / "save.db-wal"), wal);
}

TEST_F(SqliteProfileStorageTest, DeleteAllEmptiesThePreferencesOnlyAndLaterWritesOfTheFrameStay) {
    WriteSample();
    // One unreadable value as well: DeleteAll has to take it from the file too.
    EditDatabase(Db(), [](sqlite3* db) { Exec(db, "UPDATE prefs SET value = x'00' WHERE key = 'PUN'"); });
    {
        auto s = OpenStore();
        ASSERT_TRUE(s);
        // The order within the frame counts: Eng, set after the DeleteAll, must not be deleted
        // when both reach the file in one commit.
        s->Prefs().DeleteAll();
        EXPECT_FALSE(s->Prefs().HasKey("CL"));
        s->Prefs().SetInt("Eng", 16);
        s->Commit();
    }
    // The open above logged the unreadable PUN, so the log is emptied to count only what the next
    // open finds.
    log.Clear();
    auto s = OpenStore();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->Prefs().HasKey("CL"));
    EXPECT_FALSE(s->Prefs().HasKey("SPDMul"));
    EXPECT_EQ(s->Prefs().GetInt("Eng"), 16);
    EXPECT_EQ(s->Keyed().Get("AllCardsState"), R"({"cards":[1,2,3]})");
    EXPECT_EQ(ErrorLines(log), 0) << "the unreadable value should be gone";
}

struct Tamper {
    const char* name;
    std::function<void(sqlite3*)> edit;
    friend void PrintTo(const Tamper& t, std::ostream* os) { *os << t.name; }
};

class TamperedPreference : public SqliteProfileStorageTest, public ::testing::WithParamInterface<Tamper> {};

TEST_P(TamperedPreference, ReadsAsAbsentIsLoggedAndSparesTheOthers) {
    // One broken value among three stays under the half that would make the whole save look sealed
    // with another key.
    WriteSample();
    EditDatabase(Db(), GetParam().edit);
    {
        auto s = OpenStore();
        ASSERT_TRUE(s);
        ExpectSampleExcept(*s, "CL");
        EXPECT_EQ(ErrorLines(log), 1);
        EXPECT_TRUE(log.Contains("\"CL\"")) << "the error line names the key";
        // Writing the key again repairs it.
        s->Prefs().SetInt("CL", 13);
        s->Commit();
    }
    log.Clear();
    auto s = OpenStore();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Prefs().GetInt("CL"), 13);
    EXPECT_EQ(ErrorLines(log), 0);
}

// Returns an edit that flips the lowest bit of one byte in the blob of CL. A negative offset
// counts back from the end, so -1 gives blob.size() - 1, the last byte of the tag.
std::function<void(sqlite3*)> FlipByte(int offsetFromStart) {
    return [offsetFromStart](sqlite3* db) {
        std::string blob = PrefBlob(db, "CL");
        ASSERT_FALSE(blob.empty());
        std::size_t at = offsetFromStart >= 0 ? static_cast<std::size_t>(offsetFromStart)
                                              : blob.size() - static_cast<std::size_t>(-offsetFromStart);
        blob[at] = static_cast<char>(blob[at] ^ 0x01);
        SetPrefBlob(db, "CL", blob);
    };
}

// The offsets follow the layout of a sealed value: the nonce takes bytes 0 to 23, so 3 lies in it,
// byte 24 is the type, 25 the first byte of the value, and the tag comes last. Twenty bytes are
// not even a whole nonce. An edit here may touch CL alone, because the test expects the other two
// preferences to survive.
INSTANTIATE_TEST_SUITE_P(
    Edits, TamperedPreference,
    ::testing::Values(
        Tamper{"NonceByte", FlipByte(3)}, Tamper{"CipherByte", FlipByte(25)}, Tamper{"TagByte", FlipByte(-1)},
        Tamper{"Truncated", [](sqlite3* db) { SetPrefBlob(db, "CL", PrefBlob(db, "CL").substr(0, 20)); }},
        // A valid sealed value moved under another key does not open there.
        Tamper{"CopiedFromAnotherKey",
               [](sqlite3* db) {
                   Exec(db,
                        "UPDATE prefs SET value = (SELECT value FROM prefs WHERE key = 'SPDMul')"
                        " WHERE key = 'CL'");
               }},
        Tamper{"TypeColumnChanged",
               [](sqlite3* db) { Exec(db, "UPDATE prefs SET type = 1 WHERE key = 'CL'"); }},
        Tamper{"TypeColumnOutOfRange",
               [](sqlite3* db) { Exec(db, "UPDATE prefs SET type = 9 WHERE key = 'CL'"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The pattern has to match the whole name, so a -wal beside a kept save does not count. With no
// match or several the test is marked as failed; the caller still checks for an empty path.
fs::path OnlyFileLike(const fs::path& folder, const std::string& pattern) {
    std::vector<fs::path> found;
    const std::regex name(pattern);
    for (const auto& entry : fs::directory_iterator(folder))
        if (std::regex_match(entry.path().filename().string(), name)) found.push_back(entry.path());
    EXPECT_EQ(found.size(), 1u) << pattern;
    return found.empty() ? fs::path() : found[0];
}

TEST_F(SqliteProfileStorageTest, WrongPasswordOrSaltKeepsTheSaveAsideWholeAndTheRightOneBringsItBack) {
    // One pair has the wrong password and the other the wrong salt, since either one changes the
    // key.
    for (auto [password, salt] : {std::pair{"q-mrtvbalx", kSalt}, std::pair{kPassword, "pqowieux"}}) {
        SCOPED_TRACE(std::string(password) + " / " + salt);
        // This deletes the folder itself too; the next Open makes it again.
        fs::remove_all(folder.Path());
        WriteSample();
        log.Clear();
        {
            // The game starts as a new player and stores its defaults, as it does on a first start.
            auto s = OpenStore(password, salt);
            ASSERT_TRUE(s);
            EXPECT_FALSE(s->Prefs().HasKey("CL"));
            // Keyed records are not sealed and could still be read, but they would then belong to
            // a different player than the empty preferences.
            EXPECT_FALSE(s->Keyed().HasKey("AllCardsState")) << "both stores start fresh, in step";
            s->Prefs().SetInt("CL", 1);
            s->Prefs().SetString("PUN", "Guest");
            s->Keyed().Set("AllCardsState", "{}");
            s->Commit();
        }
        fs::path aside = OnlyFileLike(folder.Path(), R"(save\.db\.wrong-key-\d{8}T\d{6}Z)");
        ASSERT_FALSE(aside.empty());
        ASSERT_EQ(ErrorLines(log), 1) << "one line, not one per value";
        EXPECT_TRUE(log.Contains(Db().string()));
        EXPECT_TRUE(log.Contains(aside.string()));

        // The right secrets back and the kept file moved back: everything returns.
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(Db().string() + suffix);
        // The side files of the new save had to go first, as SQLite would otherwise take them for
        // those of the file moved into place.
        fs::rename(aside, Db());
        log.Clear();
        auto s = OpenStore();
        ASSERT_TRUE(s);
        ExpectSampleExcept(*s, "none");
        EXPECT_EQ(ErrorLines(log), 0);
    }
}

TEST_F(SqliteProfileStorageTest, OnlyMoreThanHalfOfThePreferencesFailingMeansAWrongKey) {
    // Of stored preferences, the first broken are overwritten. The line lies above half: 2 of 4 is
    // not a wrong key, 3 of 5 is, and with a single preference its failure alone is enough.
    struct Case {
        int stored, broken;
        bool wrongKey;
    };
    for (Case c : {Case{1, 1, true}, Case{4, 2, false}, Case{5, 3, true}, Case{6, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.broken) + " of " + std::to_string(c.stored));
        fs::remove_all(folder.Path());
        {
            auto s = OpenStore();
            ASSERT_TRUE(s);
            for (int i = 0; i < c.stored; ++i) s->Prefs().SetInt("P" + std::to_string(i), i);
            s->Commit();
        }
        EditDatabase(Db(), [&](sqlite3* db) {
            // 48 bytes exceed the 41 of the shortest sealed value, so these fail when opened and
            // not for being too short.
            for (int i = 0; i < c.broken; ++i) SetPrefBlob(db, "P" + std::to_string(i), std::string(48, 'x'));
        });
        log.Clear();
        auto s = OpenStore();
        ASSERT_TRUE(s);
        bool movedAside = false;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            movedAside |= entry.path().filename().string().find("wrong-key") != std::string::npos;
        EXPECT_EQ(movedAside, c.wrongKey);
        // The values are broken from P0 upward, so the last one is intact unless the lot is
        // broken. Under a wrong key it is gone from the fresh save as well.
        EXPECT_EQ(s->Prefs().HasKey("P" + std::to_string(c.stored - 1)), !c.wrongKey && c.broken < c.stored);
        EXPECT_EQ(ErrorLines(log), c.wrongKey ? 1 : c.broken) << "each broken value is named by itself";
    }
}

struct Damage {
    const char* name;
    std::function<void(const fs::path& db)> apply;
    bool prefsReadable, keyedReadable;  // whether the damage leaves the table's rows readable
    friend void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }
};

class DamagedSave : public SqliteProfileStorageTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedSave, IsMovedAsideAndWhatStillReadsIsKept) {
    WriteSample();
    GetParam().apply(Db());
    // Read before the storage opens the file, because opening may change it or move it.
    const std::string damaged = ReadFile(Db());
    // Just the GarbageWithWal case has a -wal here; the others were closed with SQLite, which
    // removes it.
    const bool hadWal = fs::exists(folder / "save.db-wal");
    const std::string wal = hadWal ? ReadFile(folder / "save.db-wal") : "";
    log.Clear();
    {
        auto s = OpenStore();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->Prefs().GetInt("CL"), GetParam().prefsReadable ? std::optional(12) : std::nullopt);
        EXPECT_EQ(s->Prefs().GetString("PUN"),
                  GetParam().prefsReadable ? std::optional("Guest") : std::nullopt);
        EXPECT_EQ(s->Keyed().Get("AllCardsState"),
                  GetParam().keyedReadable ? std::optional(R"({"cards":[1,2,3]})") : std::nullopt);
        s->Prefs().SetInt("CL", 1);
        s->Commit();
    }
    std::vector<fs::path> aside;
    // Matched against the full name, so the -wal moved along is not taken for a second save.
    const std::regex pattern(R"(save\.db\.corrupt-\d{8}T\d{6}Z)");
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        if (std::regex_match(entry.path().filename().string(), pattern)) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), damaged);
    if (hadWal) {
        EXPECT_EQ(ReadFile(aside[0].string() + "-wal"), wal) << "the -wal goes along";
    }
    ASSERT_EQ(ErrorLines(log), 1);
    EXPECT_TRUE(log.Contains(Db().string()));
    EXPECT_TRUE(log.Contains(aside[0].string()));

    log.Clear();
    auto s = OpenStore();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Prefs().GetInt("CL"), 1);
    EXPECT_EQ(ErrorLines(log), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedSave,
    ::testing::Values(Damage{"Garbage",
                             [](const fs::path& db) {
                                 WriteFile(db, "this is not a database, just some text");
                             },
                             false, false},
                      Damage{"GarbageWithWal",
                             [](const fs::path& db) {
                                 WriteFile(db, std::string(8192, '\x5a'));
                                 // The storage has to cope with side files that are garbage as
                                 // well, and the test checks that the -wal is moved under the name
                                 // of the kept save.
                                 WriteFile(db.string() + "-wal", std::string(5000, '\x11'));
                                 WriteFile(db.string() + "-shm", std::string(32768, '\x22'));
                             },
                             false, false},
                      Damage{"PagesOverwritten",
                             [](const fs::path& db) {
                                 // The header page is intact, the tables behind it are not.
                                 std::string bytes = ReadFile(db);
                                 ASSERT_GT(bytes.size(), 4096u);
                                 // Starts behind the first page, which holds the file header and
                                 // the schema, so the file still opens as a database and fails
                                 // when its tables are read. The bytes run 0, 7, 14 and so on.
                                 for (std::size_t i = 4096; i < bytes.size(); ++i)
                                     bytes[i] = static_cast<char>(i * 7);
                                 WriteFile(db, bytes);
                             },
                             false, false},
                      Damage{"TablesOfAnotherShape",
                             [](const fs::path& db) {
                                 EditDatabase(db, [](sqlite3* h) {
                                     // SQLite finds nothing wrong with this file; it is the
                                     // storage that misses its columns in store. prefs is
                                     // untouched and has to be salvaged.
                                     Exec(h, "DROP TABLE store; CREATE TABLE store(name TEXT)");
                                 });
                             },
                             true, false},
                      Damage{"SchemaVersionUnreadable",
                             [](const fs::path& db) {
                                 EditDatabase(db, [](sqlite3* h) {
                                     // The rows are intact and both tables come through, but a
                                     // version that is not a number still counts as damage.
                                     Exec(h, "UPDATE meta SET value = 'one' WHERE name = 'schema_version'");
                                 });
                             },
                             true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteProfileStorageTest, SaveOfANewerSchemaIsRefusedAndLeftAlone) {
    WriteSample();
    // One above the version the storage writes. Unlike an unreadable version, this is a sound save
    // of a later game, so Open gives null and nothing is moved or rewritten.
    EditDatabase(Db(),
                 [](sqlite3* db) { Exec(db, "UPDATE meta SET value = '2' WHERE name = 'schema_version'"); });
    const std::string before = ReadFile(Db());
    std::string error;
    auto s = SqliteProfileStorage::Open(folder.Path().string(), kPassword, kSalt, log, &error);
    EXPECT_FALSE(s);
    EXPECT_NE(error.find(Db().string()), std::string::npos) << error;
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(Db()), before);
}

TEST_F(SqliteProfileStorageTest, MissingFoldersAreCreated) {
    fs::path nested = folder / "a" / "b" / "profile";
    std::string error;
    auto s = SqliteProfileStorage::Open(nested.string(), kPassword, kSalt, log, &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->DatabasePath(), nested / "save.db");
    EXPECT_TRUE(fs::exists(nested / "save.db"));
}

TEST_F(SqliteProfileStorageTest, FolderThatCannotBeMadeGivesNullAndNamesThePath) {
    WriteFile(folder / "file", "a plain file");
    // First a folder below a plain file, then the plain file itself as the folder; in both the
    // message has to name the path that was asked for.
    for (const fs::path& bad : {folder / "file" / "sub", folder / "file"}) {
        std::string error;
        auto s = SqliteProfileStorage::Open(bad.string(), kPassword, kSalt, log, &error);
        EXPECT_FALSE(s);
        EXPECT_NE(error.find(bad.string()), std::string::npos) << error;
    }
    EXPECT_EQ(ReadFile(folder / "file"), "a plain file");
}

}  // namespace
}  // namespace bv
