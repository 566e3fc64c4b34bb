#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace bv {

// A table of the save: its name and its columns with the SQLite type each must hold, the unique
// key first (it has the index SQLite makes for a TEXT PRIMARY KEY).
struct SaveTable {
    struct Column {
        const char* name;
        int type;  // SQLITE_TEXT, SQLITE_INTEGER or SQLITE_BLOB
    };
    const char* name;
    std::vector<Column> columns;
};

// One column of a row read out of a damaged save, as the file held it.
struct SalvagedCell {
    std::int64_t integer = 0;
    std::string bytes;
};

// What could still be read of one table of a damaged save.
struct SalvagedTable {
    std::map<std::int64_t, std::vector<SalvagedCell>> rows;  // by rowid, cells in SaveTable order
    // The keys the key index lists, by the rowid it points them to: the names of rows that are lost.
    std::map<std::int64_t, std::string> indexedKeys;
    // Keys of rows that came back with cells of the wrong type (garbled on the disk).
    std::set<std::string> garbledKeys;
    bool tableReadToTheEnd = false;
    bool indexReadToTheEnd = false;

    // The keys known to have been in the table whose rows could not be read, in key order.
    std::vector<std::string> LostKeys() const;
    // Whether the rows kept and LostKeys are all the table held.
    bool LossIsKnown() const { return tableReadToTheEnd || indexReadToTheEnd; }
};

// Reads every row of the table that the damage left readable. A damaged page stops a scan where it
// lies, so the table is read forwards and backwards, the rowid ranges in between are searched by
// halves, and each row the key index still names is looked up by its rowid. What cannot be read is
// skipped; nothing is ever written to the damaged file.
SalvagedTable SalvageTable(sqlite3* db, const SaveTable& table);

// Inserts the rows, oldest rowid first (so of two rows with one key the newer stays), into the table
// of the same name in `fresh`, inside the caller's transaction.
bool CopySalvage(sqlite3* fresh, const SaveTable& table, const SalvagedTable& found, std::string* reason);

// "all 12 kept" / "11 kept, 1 lost (AllTowerState)" / "3 kept, the others on unreadable pages", for
// the log line that tells what a damaged save still held; `kept` is what the fresh save holds.
std::string SalvageSummary(std::string_view noun, long long kept, const SalvagedTable& found);

}  // namespace bv
