// A save damaged on the disk keeps every record that can still be read: one bad page must not send
// the player back to level 1 when the preferences and most of the keyed store are still there.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <regex>

#include "backend/FileSizeLimit.h"
#include "backend/ScratchFolder.h"
#include "backend/native/SqliteProfileStorage.h"

namespace bv {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScratchFolder;
using testing::WriteFile;

constexpr const char* kPassword = "k-wertzuio";
constexpr const char* kSalt = "asdfghjk";
// Must equal the page size of the save, because page n of the file is taken to start at n * kPage;
// 4096 is SQLite's default.
constexpr std::size_t kPage = 4096;

// One row as it lies in the file, so that two readings can be compared without the password. Keyed
// records have no type column and take a literal 0 in its place, which makes the comparison the
// same for both tables.
struct Record {
    std::string key, value;  // the value as stored: JSON text, or the sealed bytes of a preference
    sqlite3_int64 type = 0;  // a preference's type column
};
// The columns of each table in the order Record takes them.
constexpr const char* kPrefColumns = "key, value, type";
constexpr const char* kKeyedColumns = "key, value, 0";
// Everything a table held, by rowid.
using TableRows = std::map<sqlite3_int64, Record>;

// Runs a query whose columns are rowid, key, value and type in that order. A file that does not
// open or a query that does not prepare gives an empty map, and an error during the scan ends it
// with the rows read so far.
TableRows ReadTable(const fs::path& db, const char* sql) {
    TableRows rows;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
                // SQLite returns a null pointer for an empty blob, so the empty string takes its
                // place. The length comes from sqlite3_column_bytes because sealed bytes may
                // contain zeros.
                auto* value = static_cast<const char*>(sqlite3_column_blob(stmt, 2));
                rows[sqlite3_column_int64(stmt, 0)] = {
                    key ? key : "", std::string(value ? value : "", sqlite3_column_bytes(stmt, 2)),
                    sqlite3_column_int64(stmt, 3)};
            }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(handle);
    return rows;
}

// The rows of `before` that a damaged copy still holds unchanged, each looked up by the rowid it had:
// what any reader of the damaged file could get back.
std::map<std::string, std::string> StillReadable(const fs::path& damaged, const char* table,
                                                 const char* columns, const TableRows& before) {
    // Looking rows up one by one by rowid matters: a full scan can stop at the first bad page,
    // while a lookup fails only for a row whose own path through the tree is damaged.
    std::map<std::string, std::string> out;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(damaged.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return out;
    }
    sqlite3_stmt* stmt = nullptr;
    std::string sql = std::string("SELECT ") + columns + " FROM " + table + " WHERE rowid = ?1";
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK)
        for (const auto& [rowid, record] : before) {
            sqlite3_bind_int64(stmt, 1, rowid);
            if (sqlite3_step(stmt) == SQLITE_ROW) {
                // The columns start at 0 here since rowid is not selected, one less than in
                // ReadTable.
                auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                auto* value = static_cast<const char*>(sqlite3_column_blob(stmt, 1));
                std::string bytes(value ? value : "", sqlite3_column_bytes(stmt, 1));
                // A row that still reads but with a changed key, value or type is not counted as
                // readable, so the storage is not asked to bring it back.
                if (key && record.key == key && record.value == bytes &&
                    record.type == sqlite3_column_int64(stmt, 2))
                    out[record.key] = record.value;
            }
            // Without the reset the next bind would be refused, and one lookup would spoil the
            // ones after it.
            sqlite3_reset(stmt);
        }
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    return out;
}

long long CountRows(const fs::path& db, const char* table) {
    TableRows rows = ReadTable(db, (std::string("SELECT rowid, key, value, 0 FROM ") + table).c_str());
    return static_cast<long long>(rows.size());
}

// Builds a JSON array of repeated n, a little longer than size. Board(7, 5) grows from "[7" to
// "[7,7" and "[7,7,7", stops at 6 characters and returns "[7,7,7]".
std::string Board(int n, std::size_t size) {
    std::string board = "[" + std::to_string(n);
    while (board.size() < size) board += "," + std::to_string(n);
    return board + "]";
}

// A save as a played game leaves it: ninety preferences of the three types, keyed records from a
// hundred bytes to one larger than a page, written over several frames so old rows were replaced.
void MakePlayedSave(const fs::path& folder, std::map<std::string, PrefValue>* prefs,
                    std::map<std::string, std::string>* keyed) {
    Log log;
    auto s = SqliteProfileStorage::Open(folder.string(), kPassword, kSalt, log, nullptr);
    // An ASSERT leaves only this helper, so on failure the caller goes on with empty maps. The
    // results go out through pointers because ASSERT needs a function returning void.
    ASSERT_TRUE(s);
    for (int frame = 0; frame < 4; ++frame) {
        for (int i = 0; i < 90; ++i) {
            // Frame 0 writes the full set, frame 1 every second key, frame 2 every third and frame
            // 3 every fourth. Pref12 is written four times and ends as 12 * 1000 + 3 = 12003;
            // Pref1 keeps its value from frame 0.
            if (frame > 0 && i % (frame + 1)) continue;
            std::string key = "Pref" + std::to_string(i);
            PrefValue value;
            if (i % 3 == 0)
                value = static_cast<std::int32_t>(i * 1000 + frame);
            else if (i % 3 == 1)
                value = static_cast<float>(i) + 0.25f * static_cast<float>(frame);
            else
                value = "player " + std::to_string(i) + " frame " + std::to_string(frame);
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, std::int32_t>)
                        s->Prefs().SetInt(key, v);
                    else if constexpr (std::is_same_v<T, float>)
                        s->Prefs().SetFloat(key, v);
                    else
                        s->Prefs().SetString(key, v);
                },
                value);
            (*prefs)[key] = value;
        }
        for (int i = 0; i < 14; ++i) {
            // Even records are rewritten in each frame, odd ones stay from frame 0. Record5, at
            // 6000 characters, does not fit a 4096-byte page and spills into overflow pages.
            if (frame > 0 && i % 2) continue;
            std::string key = "Record" + std::to_string(i);
            std::string value =
                Board(frame * 100 + i, i == 5 ? 6000 : 100 + 150 * static_cast<std::size_t>(i));
            s->Keyed().Set(key, value);
            (*keyed)[key] = value;
        }
        s->Commit();
    }
}

struct DamageCase {
    std::string name;
    std::size_t offset;
    std::size_t length;  // bytes zeroed from offset; 0 flips the one byte there
};

// For each kind of damage, raw SQLite lookups on one copy decide which records can still be had,
// and the storage opened on another copy has to return at least those. The log line and the moved
// file are then checked against what the new save holds.
TEST(SaveSalvage, DamageAnywhereKeepsEveryRecordThatStillReadsAndTellsOnlyWhatItCopied) {
    ScratchFolder made("salvage-made");
    std::map<std::string, PrefValue> prefs;
    std::map<std::string, std::string> keyed;
    MakePlayedSave(made.Path(), &prefs, &keyed);
    const std::string pristine = ReadFile(made / "save.db");
    // Rows left in a -wal would be missing from pristine, and the damage would be done to an
    // incomplete save.
    ASSERT_FALSE(fs::exists(made / "save.db-wal")) << "a closed save is checkpointed";
    const TableRows prefRows = ReadTable(made / "save.db", "SELECT rowid, key, value, type FROM prefs");
    const TableRows keyedRows = ReadTable(made / "save.db", "SELECT rowid, key, value, 0 FROM store");
    ASSERT_EQ(prefRows.size(), prefs.size());
    ASSERT_EQ(keyedRows.size(), keyed.size());
    const std::size_t pages = pristine.size() / kPage;
    ASSERT_GE(pages, 12u) << "the tables should span interior, leaf and overflow pages";

    // Page numbers in the names start at 1, as in SQLite. The flips step by 509, which does not
    // divide the page size, so their place within a page shifts: offset 4089 is the last one in
    // the first page, and the next, 4598, lies 502 bytes into the second.
    std::vector<DamageCase> cases;
    for (std::size_t page = 0; page < pages; ++page)
        cases.push_back({"page " + std::to_string(page + 1) + " zeroed", page * kPage, kPage});
    // Flips land in headers, cell pointers, record headers, keys, values and free space alike.
    for (std::size_t offset = 17; offset < pristine.size(); offset += 509)
        cases.push_back({"byte " + std::to_string(offset) + " flipped", offset, 0});

    const std::regex prefsKept(R"(preferences (?:all )?(\d+) kept)");
    const std::regex keyedKept(R"(keyed records (?:all )?(\d+) kept)");
    int salvaged = 0;
    std::size_t shouldSurvive = 0, survived = 0;
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = pristine;
        if (c.length)
            std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(c.offset), c.length, '\0');
        else
            bytes[c.offset] = static_cast<char>(bytes[c.offset] ^ 0x10);
        // Two folders, because reading a database in WAL mode can leave side files next to it, and
        // the storage has to start from the damaged file alone.
        ScratchFolder probe("salvage-probe"), profile("salvage-profile");
        WriteFile(probe / "save.db", bytes);
        const auto readablePrefs = StillReadable(probe / "save.db", "prefs", kPrefColumns, prefRows);
        const auto readableKeyed = StillReadable(probe / "save.db", "store", kKeyedColumns, keyedRows);
        WriteFile(profile / "save.db", bytes);

        Log log;
        std::string error;
        auto s = SqliteProfileStorage::Open(profile.Path().string(), kPassword, kSalt, log, &error);
        ASSERT_TRUE(s) << error;
        for (const auto& [key, sealed] : readablePrefs) {
            ++shouldSurvive;
            survived += s->Prefs().HasKey(key);
            ASSERT_TRUE(s->Prefs().HasKey(key)) << key << " still read in the damaged file";
            const PrefValue& want = prefs.at(key);
            // The variant's index serves as the PrefType, so the alternatives of PrefValue have to
            // stay in the order of the enumerators.
            switch (static_cast<PrefType>(want.index())) {
                case PrefType::Int:
                    EXPECT_EQ(s->Prefs().GetInt(key), std::get<std::int32_t>(want)) << key;
                    break;
                case PrefType::Float:
                    EXPECT_EQ(s->Prefs().GetFloat(key), std::get<float>(want)) << key;
                    break;
                case PrefType::String:
                    EXPECT_EQ(s->Prefs().GetString(key), std::get<std::string>(want)) << key;
                    break;
            }
        }
        for (const auto& [key, value] : readableKeyed) {
            ++shouldSurvive;
            survived += s->Keyed().HasKey(key);
            EXPECT_EQ(s->Keyed().Get(key), value) << key << " still read in the damaged file";
        }

        bool movedAside = false;
        const std::regex asideName(R"(save\.db\.corrupt-\d{8}T\d{6}Z)");
        for (const auto& entry : fs::directory_iterator(profile.Path()))
            if (std::regex_match(entry.path().filename().string(), asideName)) {
                movedAside = true;
                EXPECT_TRUE(ReadFile(entry.path()) == bytes) << "the damaged save is kept as it was";
            }
        std::smatch match;
        std::string said;
        for (const auto& line : log.Lines())
            if (line.text.find("is damaged") != std::string::npos) said = line.text;
        // Moving the file and saying so go together: neither may happen without the other.
        EXPECT_EQ(movedAside, !said.empty()) << said;
        // Damage can go unnoticed, for instance in free space; the readable records were checked
        // above and there is no salvage to examine.
        if (said.empty()) continue;
        ++salvaged;
        const fs::path fresh = profile / "save.db";
        if (said.find("nothing in it could be read") != std::string::npos) {
            EXPECT_EQ(CountRows(fresh, "prefs") + CountRows(fresh, "store"), 0);
            continue;
        }
        ASSERT_TRUE(std::regex_search(said, match, prefsKept)) << said;
        EXPECT_EQ(std::stoll(match[1]), CountRows(fresh, "prefs")) << said;
        ASSERT_TRUE(std::regex_search(said, match, keyedKept)) << said;
        EXPECT_EQ(std::stoll(match[1]), CountRows(fresh, "store")) << said;
        // What was copied is what the save held: a zeroed page invents nothing; a flipped byte may
        // garble the one record it lands in.
        int changed = 0;
        for (const auto& [key, value] : keyed)
            if (auto copied = s->Keyed().Get(key)) changed += *copied != value;
        // A flipped byte in a key shows up here as a name the save never held, and the original
        // name is then absent above, so it counts once.
        for (const auto& [rowid, record] : ReadTable(fresh, "SELECT rowid, key, value, 0 FROM store"))
            changed += !keyed.count(record.key);
        EXPECT_LE(changed, c.length ? 0 : 1) << said;
    }
    EXPECT_EQ(survived, shouldSurvive);
    // Without this the test would also pass if no damage were ever noticed.
    EXPECT_GT(salvaged, static_cast<int>(pages) / 2) << "most of the zeroed pages should need a salvage";
    std::printf("[ salvage  ] %zu damage cases, %d salvaged; %zu of %zu still readable records kept\n",
                cases.size(), salvaged, survived, shouldSurvive);
}

TEST(SaveSalvage, WithNoRoomForWhatStillReadsTheDamagedSaveStaysWhereItIs) {
    ScratchFolder profile("salvage-no-room");
    std::map<std::string, PrefValue> prefs;
    std::map<std::string, std::string> keyed;
    MakePlayedSave(profile.Path(), &prefs, &keyed);
    {
        // Damage SQLite cannot see, but the game can: every row still reads.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((profile / "save.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "UPDATE meta SET value = 'x' WHERE name = 'schema_version'", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const std::string damaged = ReadFile(profile / "save.db");
    // The save has to be larger than the limit set below, or the copy would succeed.
    ASSERT_GT(damaged.size(), 40'000u);

    // The limit holds for a whole process, so it is set in a child and the last part of the test
    // can write again. The child's status is 0 when Open refused and 1 when it succeeded.
    testing::ChildOutcome child = testing::RunInChild([&] {
        testing::LimitFileSize(40'000);  // room for the shared-memory file, not for the copy
        Log log;
        std::string error;
        auto s = SqliteProfileStorage::Open(profile.Path().string(), kPassword, kSalt, log, &error);
        std::printf("%s\n", error.c_str());
        return s ? 1 : 0;
    });
    ASSERT_EQ(child.status, 0) << "opened a save it could not copy: " << child.said;
    EXPECT_NE(child.said.find("left as it is"), std::string::npos) << child.said;
    EXPECT_NE(child.said.find("File too large"), std::string::npos) << child.said;
    EXPECT_TRUE(ReadFile(profile / "save.db") == damaged);
    // Neither a moved save nor a partial copy may be left; the dot after save.db keeps -wal and
    // -shm out of the search.
    for (const auto& entry : fs::directory_iterator(profile.Path()))
        EXPECT_EQ(entry.path().filename().string().find("save.db."), std::string::npos) << entry.path();

    // With room again the next start copies it all.
    Log log;
    auto s = SqliteProfileStorage::Open(profile.Path().string(), kPassword, kSalt, log, nullptr);
    ASSERT_TRUE(s);
    for (const auto& [key, value] : keyed) EXPECT_EQ(s->Keyed().Get(key), value) << key;
    EXPECT_EQ(s->Prefs().GetInt("Pref0"), std::get<std::int32_t>(prefs.at("Pref0")));
    EXPECT_TRUE(log.Contains("preferences all 90 kept; keyed records all 14 kept"));
}

}  // namespace
}  // namespace bv
