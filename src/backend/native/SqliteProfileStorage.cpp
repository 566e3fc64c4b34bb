#include "backend/native/SqliteProfileStorage.h"

#include <sqlite3.h>

#include <charconv>
#include <ctime>
#include <fstream>
#include <system_error>
#include <vector>

namespace bv {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS meta(name TEXT PRIMARY KEY, value TEXT);"
    "CREATE TABLE IF NOT EXISTS store(key TEXT PRIMARY KEY, value TEXT);"
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type INTEGER, value BLOB);"
    "INSERT OR IGNORE INTO meta(name, value) VALUES('schema_version', '1');"
    "COMMIT;";

// A damaged file is moved aside; any other failure (busy, read-only, disk full, out of memory) is
// not the file's fault, and moving the player's save away for it would lose progress for nothing.
bool IsDamage(int rc) {
    int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string Describe(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (code " + std::to_string(rc) + ")";
}

// Runs one statement to the end and collects the first column of its rows.
int Query(sqlite3* db, const char* sql, std::vector<std::string>* rows, std::string* reason) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (!rows) continue;
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            rows->emplace_back(text ? text : "");
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) *reason = std::string(sql) + ": " + Describe(db, rc);
    sqlite3_finalize(stmt);
    return rc;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

fs::path WithSuffix(const fs::path& p, const std::string& suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

// Moves save.db and its -wal and -shm files aside: the damaged save is kept to look at later.
std::optional<fs::path> MoveAside(const fs::path& db, std::string* error) {
    std::string base = ".corrupt-" + UtcStamp();
    fs::path aside = WithSuffix(db, base);
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = WithSuffix(db, base + "-" + std::to_string(n));
    fs::rename(db, aside, ec);
    if (ec) {
        *error =
            "Cannot move the damaged save " + db.string() + " to " + aside.string() + ": " + ec.message();
        return std::nullopt;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = WithSuffix(db, suffix);
        if (!fs::exists(side, ec)) continue;
        fs::rename(side, WithSuffix(aside, suffix), ec);
        if (ec) {
            *error = "Cannot move " + side.string() + " aside: " + ec.message();
            return std::nullopt;
        }
    }
    return aside;
}

std::optional<std::string> PrepareFolder(const std::string& folder) {
    if (folder.empty()) return "No profile folder given";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return "Cannot create the profile folder " + folder + ": " + ec.message();
    if (!fs::is_directory(folder, ec)) return "The profile folder " + folder + " is not a folder";
    // SQLite would only report "unable to open", which reads like a damaged file.
    fs::path probe = fs::path(folder) / ".write-check";
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        if (!out || !(out << 'x') || !out.flush())
            return "The profile folder " + folder + " is not writable (cannot create " + probe.string() + ")";
    }
    fs::remove(probe, ec);
    return std::nullopt;
}

// Runs a cached statement once and readies it for the next use; on failure says why.
bool Step(sqlite3_stmt* stmt, std::string* why) {
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) *why = Describe(sqlite3_db_handle(stmt), rc);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

}  // namespace

std::unique_ptr<SqliteProfileStorage> SqliteProfileStorage::Open(const std::string& folder,
                                                                 const std::string& password,
                                                                 const std::string& salt, Log& log,
                                                                 std::string* error) {
    std::string message;
    auto fail = [&](std::string text) {
        if (error) *error = std::move(text);
        return nullptr;
    };
    auto seal = PrefSeal::FromSecrets(password, salt);
    if (!seal) return fail("libsodium could not start; the profile in " + folder + " stays closed");
    if (auto problem = PrepareFolder(folder)) return fail(*problem);

    fs::path dbPath = fs::path(folder) / "save.db";
    std::unique_ptr<SqliteProfileStorage> storage(new SqliteProfileStorage(dbPath, *seal, log));
    AttachResult result = storage->Attach(&message);
    if (result == AttachResult::Damaged) {
        storage.reset();
        std::string moveError;
        auto aside = MoveAside(dbPath, &moveError);
        if (!aside) return fail(moveError);
        log.Error("The save " + dbPath.string() + " is damaged (" + message + "); it was moved to " +
                  aside->string() + " and a fresh save begins");
        storage.reset(new SqliteProfileStorage(dbPath, *seal, log));
        result = storage->Attach(&message);
    }
    if (result != AttachResult::Ok) return fail("Cannot open the save " + dbPath.string() + ": " + message);
    return storage;
}

SqliteProfileStorage::SqliteProfileStorage(fs::path dbPath, PrefSeal seal, Log& log)
    : dbPath_(std::move(dbPath)), seal_(seal), log_(log), prefs_([this] { Commit(); }) {}

SqliteProfileStorage::~SqliteProfileStorage() {
    Detach();
}

void SqliteProfileStorage::Detach() {
    for (sqlite3_stmt** stmt : {&putKeyed_, &removeKeyed_, &putPref_, &removePref_, &clearPrefs_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

SqliteProfileStorage::AttachResult SqliteProfileStorage::Attach(std::string* reason) {
    int rc = sqlite3_open_v2(dbPath_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        *reason = Describe(db_, rc);
        return IsDamage(rc) ? AttachResult::Damaged : AttachResult::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 250);
    // Until the file proves sound, closing must neither checkpoint into it nor delete its -wal:
    // a damaged save is moved aside whole.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The first statement reads the file header: a file that is no database fails here.
    std::vector<std::string> rows;
    rc = Query(db_, "PRAGMA journal_mode=WAL", &rows, reason);
    if (rc != SQLITE_OK) return IsDamage(rc) ? AttachResult::Damaged : AttachResult::Failed;
    if (rows.empty() || rows[0] != "wal")
        log_.Warning("The save " + dbPath_.string() + " could not switch to WAL mode; saving is slower");
    rc = Query(db_, "PRAGMA synchronous=NORMAL", nullptr, reason);
    if (rc != SQLITE_OK) return IsDamage(rc) ? AttachResult::Damaged : AttachResult::Failed;
    rows.clear();
    rc = Query(db_, "PRAGMA quick_check", &rows, reason);
    if (rc != SQLITE_OK) return IsDamage(rc) ? AttachResult::Damaged : AttachResult::Failed;
    if (rows.empty() || rows[0] != "ok") {
        *reason = "quick_check: " + (rows.empty() ? std::string("no answer") : rows[0]);
        return AttachResult::Damaged;
    }
    AttachResult schema = PrepareSchema(reason);
    if (schema != AttachResult::Ok) return schema;
    AttachResult loaded = LoadAll(reason);
    if (loaded == AttachResult::Ok) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return loaded;
}

SqliteProfileStorage::AttachResult SqliteProfileStorage::PrepareSchema(std::string* reason) {
    // Past this point the file is a sound database, so a plain error means tables of another shape:
    // the save cannot be read, which counts as damage.
    auto classify = [](int rc) {
        return IsDamage(rc) || (rc & 0xFF) == SQLITE_ERROR ? AttachResult::Damaged : AttachResult::Failed;
    };
    char* message = nullptr;
    int rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        *reason = std::string("creating the tables: ") + (message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return classify(rc);
    }
    std::vector<std::string> rows;
    rc = Query(db_, "SELECT value FROM meta WHERE name = 'schema_version'", &rows, reason);
    if (rc != SQLITE_OK) return classify(rc);
    int version = 0;
    const std::string text = rows.empty() ? std::string() : rows[0];
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), version);
    if (ec != std::errc() || end != text.data() + text.size() || version < 1) {
        *reason = "unreadable schema version \"" + text + "\"";
        return AttachResult::Damaged;
    }
    if (version > kSchemaVersion) {
        // A newer game wrote it: leave it alone rather than guess at its tables.
        *reason = "it was written by a newer version of the game (schema version " + text + ")";
        return AttachResult::Failed;
    }
    // Migrations from older schema versions go here once there are any.

    struct Prepared {
        sqlite3_stmt** stmt;
        const char* sql;
    };
    for (const Prepared& p :
         {Prepared{&putKeyed_, "INSERT OR REPLACE INTO store(key, value) VALUES(?1, ?2)"},
          Prepared{&removeKeyed_, "DELETE FROM store WHERE key = ?1"},
          Prepared{&putPref_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"},
          Prepared{&removePref_, "DELETE FROM prefs WHERE key = ?1"},
          Prepared{&clearPrefs_, "DELETE FROM prefs"}}) {
        rc = sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.stmt, nullptr);
        if (rc != SQLITE_OK) {
            *reason = std::string(p.sql) + ": " + Describe(db_, rc);
            return classify(rc);
        }
    }
    return AttachResult::Ok;
}

SqliteProfileStorage::AttachResult SqliteProfileStorage::LoadAll(std::string* reason) {
    auto classify = [](int rc) {
        return IsDamage(rc) || (rc & 0xFF) == SQLITE_ERROR ? AttachResult::Damaged : AttachResult::Failed;
    };
    auto text = [](sqlite3_stmt* stmt, int column) {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
    };

    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM store", -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) keyed_.Load(text(stmt, 0), text(stmt, 1));
    if (rc != SQLITE_DONE) *reason = "reading the keyed store: " + Describe(db_, rc);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return classify(rc);

    auto loadPref = [&](sqlite3_stmt* row) {
        std::string key = text(row, 0);
        sqlite3_int64 type = sqlite3_column_int64(row, 1);
        auto* blob = static_cast<const char*>(sqlite3_column_blob(row, 2));
        std::string_view sealed(blob ? blob : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 2)));
        std::optional<PrefValue> value;
        if (type >= 0 && type <= 2) value = seal_.Open(key, static_cast<PrefType>(type), sealed);
        if (value)
            prefs_.Load(std::move(key), std::move(*value));
        else
            // Left in the file: with the right password and salt back in the settings it opens again.
            log_.Error(
                "The preference \"" + key + "\" in " + dbPath_.string() +
                " does not open (changed, or sealed with another password or salt); it reads as absent");
    };
    stmt = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) loadPref(stmt);
    if (rc != SQLITE_DONE) *reason = "reading the preferences: " + Describe(db_, rc);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return classify(rc);
    return AttachResult::Ok;
}

bool SqliteProfileStorage::WriteChanges(std::string* reason) {
    std::string why;
    auto failed = [&](const char* what) {
        *reason = std::string(what) + ": " + (why.empty() ? Describe(db_, sqlite3_errcode(db_)) : why);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return failed("begin");

    const auto& keyedValues = keyed_.Values();
    for (const std::string& key : keyed_.Changed()) {
        auto it = keyedValues.find(key);
        sqlite3_stmt* stmt = it == keyedValues.end() ? removeKeyed_ : putKeyed_;
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != keyedValues.end())
            sqlite3_bind_text(stmt, 2, it->second.data(), static_cast<int>(it->second.size()), SQLITE_STATIC);
        if (!Step(stmt, &why)) return failed("writing the keyed store");
    }

    if (prefs_.Cleared() && !Step(clearPrefs_, &why)) return failed("clearing the preferences");
    const auto& prefValues = prefs_.Values();
    for (const std::string& key : prefs_.Changed()) {
        auto it = prefValues.find(key);
        if (it == prefValues.end()) {
            sqlite3_bind_text(removePref_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (!Step(removePref_, &why)) return failed("removing a preference");
            continue;
        }
        std::string sealed = seal_.Seal(key, it->second);
        sqlite3_bind_text(putPref_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(putPref_, 2, static_cast<int>(it->second.index()));
        sqlite3_bind_blob(putPref_, 3, sealed.data(), static_cast<int>(sealed.size()), SQLITE_STATIC);
        if (!Step(putPref_, &why)) return failed("writing the preferences");
    }

    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed("commit");
    return true;
}

void SqliteProfileStorage::Commit() {
    if (!db_ || (!keyed_.HasChanges() && !prefs_.HasChanges())) return;
    std::string reason;
    if (WriteChanges(&reason)) {
        keyed_.MarkWritten();
        prefs_.MarkWritten();
        if (lastCommitFailed_) log_.Info("Saving to " + dbPath_.string() + " works again");
        lastCommitFailed_ = false;
        return;
    }
    // The changes stay in memory and go with the next commit; one line per run of failures keeps a
    // full disk from filling the log sixty times a second.
    if (!lastCommitFailed_)
        log_.Error("Saving to " + dbPath_.string() + " failed: " + reason +
                   "; the changes are kept and tried again");
    lastCommitFailed_ = true;
}

}  // namespace bv
