/*
 * Recovers the readable rows of one table from a damaged SQLite database and writes them into a
 * fresh one. SalvageTable runs a TableReader, whose passes all fill one SalvagedTable: scans from
 * both ends, a search of the gap between them, then the key index and a lookup for the rows it
 * lists that are still missing. The result no longer needs the damaged connection, so CopySalvage
 * can insert it elsewhere later. SalvageSummary words the outcome and takes the lost keys from
 * LostKeys.
 */
#include "backend/native/SaveSalvage.h"

#include <sqlite3.h>

#include <limits>
#include <optional>

namespace bv {

namespace {

// Bisecting the rowids of a table whose pages are all gone finds nothing; this keeps the search to a
// few milliseconds. A save holds a few hundred rows, so a search that still finds rows ends long
// before it.
constexpr int kProbeBudget = 4096;
// A garbled page could make a scan go round; no save comes near this many rows.
constexpr std::size_t kRowCeiling = 1'000'000;

class TableReader {
  public:
    TableReader(sqlite3* db, const SaveTable& table, SalvagedTable& out) : db_(db), table_(table), out_(out) {
        std::string columns = "rowid";
        for (const auto& column : table.columns) columns += std::string(", ") + column.name;
        // NOT INDEXED keeps SQLite off the key index, so damage there cannot stop a table scan;
        // finding rows by rowid still works.
        const std::string from = std::string(" FROM ") + table.name + " NOT INDEXED";
        forward_ = Prepare("SELECT " + columns + from + " ORDER BY rowid");
        backward_ = Prepare("SELECT " + columns + from + " ORDER BY rowid DESC");
        range_ = Prepare("SELECT " + columns + from + " WHERE rowid >= ?1 AND rowid < ?2 ORDER BY rowid");
        // SQLite names the index of a TEXT PRIMARY KEY so; it reads without the table's pages.
        const std::string index = std::string("SELECT rowid, ") + table.columns[0].name + " FROM " +
                                  table.name + " INDEXED BY sqlite_autoindex_" + table.name + "_1 ORDER BY " +
                                  table.columns[0].name;
        indexForward_ = Prepare(index);
        indexBackward_ = Prepare(index + " DESC");
    }
    ~TableReader() {
        for (sqlite3_stmt* stmt : {forward_, backward_, range_, indexForward_, indexBackward_})
            sqlite3_finalize(stmt);
    }
    TableReader(const TableReader&) = delete;
    TableReader& operator=(const TableReader&) = delete;

    void Read() {
        if (!range_) return;  // no such table, or one of another shape: nothing of it can be read
        Scan ahead = Rows(forward_);
        out_.tableReadToTheEnd = ahead.clean;
        if (!ahead.clean) {
            // If the forward scan ends after rowid 40 and the backward one after 90, the search
            // covers 41 to 89. An end that gave no row is replaced by 0 or by the largest rowid.
            Scan behind = Rows(backward_);
            std::int64_t below = ahead.rows ? ahead.last : 0;
            std::int64_t above = behind.rows ? behind.first : std::numeric_limits<std::int64_t>::max();
            if (below < above) Search(below, above);
        }
        // The index can be damaged too, so it is read from both ends. Only the forward pass sets
        // the flag, since one pass that ends cleanly has seen the whole index.
        Keys(indexBackward_);
        out_.indexReadToTheEnd = Keys(indexForward_);
        for (const auto& [rowid, key] : out_.indexedKeys) {
            // The largest rowid is left out because rowid + 1 would overflow. The lookup adds
            // nothing to indexedKeys, so the loop over it stays valid.
            if (out_.rows.count(rowid) || rowid == std::numeric_limits<std::int64_t>::max()) continue;
            Bind(range_, rowid, rowid + 1);
            Rows(range_);
        }
    }

  private:
    struct Scan {
        bool clean = false;  // ran to its end without an error
        int rows = 0;
        std::int64_t first = 0, last = 0;  // lowest and highest rowid it read
    };

    // Gives null when the table, a column or the index is not there; Rows and Keys take null as a
    // scan that read nothing and did not finish.
    sqlite3_stmt* Prepare(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return nullptr;
        }
        return stmt;
    }

    static void Bind(sqlite3_stmt* stmt, std::int64_t from, std::int64_t to) {
        sqlite3_bind_int64(stmt, 1, from);
        sqlite3_bind_int64(stmt, 2, to);
    }

    bool Full() const { return out_.rows.size() + out_.indexedKeys.size() >= kRowCeiling; }

    // Keeps every row the statement gives up to its first error.
    Scan Rows(sqlite3_stmt* stmt) {
        Scan scan;
        if (!stmt) return scan;
        int rc = SQLITE_ROW;
        // The ceiling is tested before the step: when it ends the loop, rc is still SQLITE_ROW and
        // the scan does not count as clean.
        while (!Full() && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::int64_t rowid = sqlite3_column_int64(stmt, 0);
            if (scan.rows == 0 || rowid < scan.first) scan.first = rowid;
            if (scan.rows == 0 || rowid > scan.last) scan.last = rowid;
            ++scan.rows;
            Keep(stmt, rowid);
        }
        scan.clean = rc == SQLITE_DONE;
        // Without the reset SQLite would refuse the next bindings of range_.
        sqlite3_reset(stmt);
        return scan;
    }

    // Keeps a row whole or not at all: one cell of the wrong type, NULL included, drops it. Rows
    // has counted it by then, so Search still moves on past it.
    void Keep(sqlite3_stmt* stmt, std::int64_t rowid) {
        std::vector<SalvagedCell> cells;
        for (std::size_t i = 0; i < table_.columns.size(); ++i) {
            int column = static_cast<int>(i) + 1;
            int type = sqlite3_column_type(stmt, column);
            if (type != table_.columns[i].type) {
                if (sqlite3_column_type(stmt, 1) == SQLITE_TEXT)
                    out_.garbledKeys.insert(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
                return;
            }
            SalvagedCell cell;
            if (type == SQLITE_INTEGER) {
                cell.integer = sqlite3_column_int64(stmt, column);
            } else {
                const void* bytes = type == SQLITE_BLOB ? sqlite3_column_blob(stmt, column)
                                                        : sqlite3_column_text(stmt, column);
                // The size is asked for after the pointer, because fetching text may convert the
                // value and change its length.
                auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, column));
                if (bytes) cell.bytes.assign(static_cast<const char*>(bytes), size);
            }
            cells.push_back(std::move(cell));
        }
        // Different scans can meet the same rowid; emplace keeps the first copy.
        out_.rows.emplace(rowid, std::move(cells));
    }

    // Reads the rowids strictly between `below` and `above` by halves: a range that reads to its end
    // is done, one that stops at damage is split again past the last row it gave.
    void Search(std::int64_t below, std::int64_t above) {
        // Both ends of a pair are exclusive. For (10, 20) mid is 15, and rowids 15 to 19 are read.
        // If damage stops that after 16, (16, 20) stays open; if no row came at all, (15, 20)
        // does, which gives up 15 itself. Either way the new range is narrower than the old one,
        // so the search cannot repeat itself.
        std::vector<std::pair<std::int64_t, std::int64_t>> open{{below, above}};
        for (int probes = 0; !open.empty() && probes < kProbeBudget && !Full(); ++probes) {
            auto [lo, hi] = open.back();
            open.pop_back();
            // Unsigned, because hi - lo can overflow a signed value when lo is negative and hi
            // very large.
            auto width = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
            if (hi <= lo || width < 2) continue;
            auto mid = static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + width / 2);
            Bind(range_, mid, hi);
            Scan scan = Rows(range_);
            if (!scan.clean) open.emplace_back(scan.rows ? scan.last : mid, hi);
            // Pushed last and so taken first: the budget goes to the low rowids before the space
            // above them.
            open.emplace_back(lo, mid);
        }
    }

    // Collects rowid and key pairs from the key index; true when it read to its end.
    bool Keys(sqlite3_stmt* stmt) {
        if (!stmt) return false;
        int rc = SQLITE_ROW;
        while (!Full() && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (sqlite3_column_type(stmt, 1) != SQLITE_TEXT) continue;
            out_.indexedKeys.emplace(sqlite3_column_int64(stmt, 0),
                                     reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        }
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE;
    }

    sqlite3* db_;
    const SaveTable& table_;
    SalvagedTable& out_;
    sqlite3_stmt* forward_ = nullptr;
    sqlite3_stmt* backward_ = nullptr;
    sqlite3_stmt* range_ = nullptr;
    sqlite3_stmt* indexForward_ = nullptr;
    sqlite3_stmt* indexBackward_ = nullptr;
};

}  // namespace

// Joins the garbled keys with the indexed keys whose rowid gave no row, then drops those that a
// kept row holds. If the index lists a at 3 and b at 7, only row 3 was kept and b is also garbled,
// the result is b, once.
std::vector<std::string> SalvagedTable::LostKeys() const {
    std::set<std::string> kept;
    for (const auto& [rowid, cells] : rows) kept.insert(cells[0].bytes);
    std::set<std::string> lost = garbledKeys;
    for (const auto& [rowid, key] : indexedKeys)
        if (!rows.count(rowid)) lost.insert(key);
    std::vector<std::string> out;
    for (const auto& key : lost)
        if (!kept.count(key)) out.push_back(key);
    return out;
}

SalvagedTable SalvageTable(sqlite3* db, const SaveTable& table) {
    SalvagedTable found;
    // The reader's constructor uses columns[0], so a table without columns must not reach it. When
    // nothing is read both flags stay false, and the loss counts as unknown.
    if (db && !table.columns.empty()) TableReader(db, table, found).Read();
    return found;
}

// Runs one statement of the form INSERT OR REPLACE INTO t(a, b) VALUES(?1, ?2) per row and stops
// at the first failure. Rows inserted before that stay in the open transaction, so the caller has
// to roll back. The old rowids set the order but are not copied.
bool CopySalvage(sqlite3* fresh, const SaveTable& table, const SalvagedTable& found, std::string* reason) {
    std::string sql = std::string("INSERT OR REPLACE INTO ") + table.name + "(";
    std::string values;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        sql += (i ? ", " : "") + std::string(table.columns[i].name);
        values += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    sql += ") VALUES(" + values + ")";
    sqlite3_stmt* insert = nullptr;
    int rc = sqlite3_prepare_v2(fresh, sql.c_str(), -1, &insert, nullptr);
    for (auto it = found.rows.begin(); rc == SQLITE_OK && it != found.rows.end(); ++it) {
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            const SalvagedCell& cell = it->second[i];
            int at = static_cast<int>(i) + 1;
            int size = static_cast<int>(cell.bytes.size());
            switch (table.columns[i].type) {
                case SQLITE_INTEGER:
                    sqlite3_bind_int64(insert, at, cell.integer);
                    break;
                case SQLITE_BLOB:
                    // SQLITE_STATIC lets SQLite read the bytes in place, so found must not change
                    // before the step. data() is not null even for an empty string, so an empty
                    // value does not turn into NULL.
                    sqlite3_bind_blob(insert, at, cell.bytes.data(), size, SQLITE_STATIC);
                    break;
                default:
                    sqlite3_bind_text(insert, at, cell.bytes.data(), size, SQLITE_STATIC);
                    break;
            }
        }
        rc = sqlite3_step(insert) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(fresh);
        sqlite3_reset(insert);
    }
    if (rc != SQLITE_OK) *reason = std::string("copying into ") + table.name + ": " + sqlite3_errmsg(fresh);
    sqlite3_finalize(insert);
    return rc == SQLITE_OK;
}

// With 3 kept, a and b lost and neither scan finished, the noun is followed by "3 kept, at least 2
// lost (a, b), others may have stood on the unreadable pages". Past eight names the list ends in
// dots.
std::string SalvageSummary(std::string_view noun, long long kept, const SalvagedTable& found) {
    std::string text(noun);
    std::vector<std::string> lost = found.LostKeys();
    if (found.LossIsKnown() && lost.empty()) return text + " all " + std::to_string(kept) + " kept";
    text += " " + std::to_string(kept) + " kept";
    if (!lost.empty()) {
        text += std::string(", ") + (found.LossIsKnown() ? "" : "at least ") + std::to_string(lost.size()) +
                " lost (";
        constexpr std::size_t kNamed = 8;
        for (std::size_t i = 0; i < lost.size() && i < kNamed; ++i) text += (i ? ", " : "") + lost[i];
        if (lost.size() > kNamed) text += ", ...";
        text += ")";
    }
    if (!found.LossIsKnown()) text += ", others may have stood on the unreadable pages";
    return text;
}

}  // namespace bv
