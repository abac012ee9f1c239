#include "platform/storage/PreferenceStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace gecko {
namespace {

// Stored in the type column; the numbers are part of the file format.
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;

// Only ever run fixed SQL through this; keys and values go through bindings.
bool Exec(sqlite3* db, const char* sql) {
    // The message is not collected here; callers read it from sqlite3_errmsg before making another
    // call on the connection.
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// m_file is empty for an in-memory store, since Close clears it and OpenInMemory does not set it.
std::string Describe(const std::filesystem::path& file) {
    return file.empty() ? std::string("(memory)") : file.string();
}

}  // namespace

PreferenceStore& PreferenceStore::Current() { return Engine::Current().Preferences(); }

PreferenceStore::~PreferenceStore() { Close(); }

bool PreferenceStore::Open(const std::filesystem::path& file) {
    // Drops the entries of the previous store as well, so values set before Open are not carried
    // over into the file.
    Close();
    const std::filesystem::path folder = file.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            Log::Error("PreferenceStore: cannot create the folder of " + file.string() + ": " + ec.message() +
                       "; preferences are kept in memory for this session");
            OpenInMemory();
            // False means the preferences will not persist; the store can still be used.
            return false;
        }
    }
    // Set after Close, which clears it, and before OpenDatabase, because LoadAll names the file in
    // its warnings.
    m_file = file;
    if (!OpenDatabase(file.string(), false)) {
        Log::Error("PreferenceStore: cannot open " + file.string() + ": " + m_openError +
                   "; preferences are kept in memory for this session");
        // A failed OpenDatabase can leave a connection, statements or part of the cache behind.
        // The error is logged first because the next OpenDatabase clears m_openError.
        Close();
        OpenInMemory();
        return false;
    }
    return true;
}

void PreferenceStore::OpenInMemory() {
    Close();
    if (!OpenDatabase(":memory:", true)) {
        // Only an allocation failure gets here; the cache still serves the session.
        Log::Error("PreferenceStore: cannot create an in-memory store");
        Close();
    }
}

bool PreferenceStore::OpenDatabase(const std::string& name, bool inMemory) {
    // The reason is taken at the failing call: a later successful call would turn it into "not an error".
    auto fail = [this](std::string why) {
        m_openError = std::move(why);
        return false;
    };
    auto sqliteFail = [&]() { return fail(m_db ? sqlite3_errmsg(m_db) : "out of memory"); };
    m_openError.clear();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(name.c_str(), &m_db, flags, nullptr) != SQLITE_OK) return sqliteFail();
    sqlite3_extended_result_codes(m_db, 1);
    // Another copy of the game may hold the file for a moment.
    sqlite3_busy_timeout(m_db, 2000);
    if (!inMemory) {
#ifdef __EMSCRIPTEN__
        // In a browser the file lives in memory and is copied to IndexedDB between frames
        // (pre.js), never in the middle of a commit: every copy holds whole commits whatever the
        // journal. A journal file and syncs would only add file operations to the frame of
        // every saved change (a landing writes two).
        if (!Exec(m_db, "PRAGMA journal_mode=MEMORY")) return sqliteFail();
        if (!Exec(m_db, "PRAGMA synchronous=OFF")) return sqliteFail();
#else
        // WAL with a full sync on every commit: an acknowledged set is on disk.
        // If the file system cannot do WAL, SQLite keeps its rollback journal,
        // which is just as safe with synchronous=FULL.
        if (!Exec(m_db, "PRAGMA journal_mode=WAL")) return sqliteFail();
        if (!Exec(m_db, "PRAGMA synchronous=FULL")) return sqliteFail();
#endif
        // A damaged file is reported now rather than on some later read.
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) return sqliteFail();
        const int rc = sqlite3_step(check);
        const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
        std::string why;
        if (!verdict) {
            why = sqlite3_errmsg(m_db);
        } else if (std::string v = reinterpret_cast<const char*>(verdict); v != "ok") {
            std::replace(v.begin(), v.end(), '\n', ' ');  // one log line
            why = "the file is damaged (integrity check: " + (v.size() > 200 ? v.substr(0, 200) + "..." : v) + ")";
        }
        sqlite3_finalize(check);
        if (!why.empty()) return fail(why);
    }
    if (!Exec(m_db,
              "CREATE TABLE IF NOT EXISTS prefs ("
              "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID")) {
        return sqliteFail();
    }
    if (!Prepare()) return sqliteFail();
    if (!LoadAll()) return fail(m_openError.empty() ? sqlite3_errmsg(m_db) : m_openError);
    return true;
}

// && stops at the first failure, so sqlite3_errmsg still describes that one. The upsert replaces
// type and value together, which lets a key change its type.
bool PreferenceStore::Prepare() {
    return sqlite3_prepare_v2(m_db,
                              "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                              "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                              -1, &m_upsert, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(m_db, "DELETE FROM prefs WHERE key = ?1", -1, &m_delete, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(m_db, "DELETE FROM prefs", -1, &m_deleteAll, nullptr) == SQLITE_OK;
}

bool PreferenceStore::LoadAll() {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT key, type, value FROM prefs", -1, &select, nullptr) != SQLITE_OK) {
        return false;
    }
    m_cache.clear();
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        Entry e;
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        // The length is asked for after the text, so it counts the bytes of that text form. Using
        // it keeps keys that contain a NUL whole.
        e.key.assign(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        const int type = sqlite3_column_int(select, 1);
        // Read before any conversion of the column, because its reported type is undefined
        // afterwards.
        const int valueType = sqlite3_column_type(select, 2);
        bool valid = true;
        if (type == kTypeInt && valueType == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(select, 2);
            // With a 32-bit int, 3000000000 is skipped with a warning instead of wrapping to a
            // negative number.
            valid = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
            e.type = Entry::Type::Int;
            e.i = static_cast<int>(v);
        } else if (type == kTypeFloat && (valueType == SQLITE_FLOAT || valueType == SQLITE_NULL)) {
            // SQLite keeps a NaN as NULL.
            e.type = Entry::Type::Float;
            const double d = valueType == SQLITE_NULL ? std::numeric_limits<double>::quiet_NaN()
                                                      : sqlite3_column_double(select, 2);
            // A double beyond the float range cannot be narrowed (only an edited file holds one).
            valid = !(std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) || std::isinf(d);
            // 1e39 is above the largest float, about 3.4e38, and is rejected. Infinity is let
            // through by isinf, and NaN because its comparison is false.
            e.f = valid ? static_cast<float>(d) : 0.f;
        } else if (type == kTypeString && valueType == SQLITE_TEXT) {
            e.type = Entry::Type::String;
            const char* s = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            e.s.assign(s ? s : "", static_cast<size_t>(sqlite3_column_bytes(select, 2)));
        } else {
            valid = false;
        }
        if (!valid) {
            // Converts the value for the log, whatever its type. Longer text is cut to 57
            // characters plus the dots, 60 in all.
            const char* value = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            std::string shown = value ? value : "NULL";
            if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
            Log::Warning("PreferenceStore: " + Describe(m_file) + ": skipping unreadable entry \"" + e.key +
                         "\" (type " + std::to_string(type) + ", value " + shown + ")");
            continue;
        }
        // std::move is just a cast, so e.key is still intact when it is copied as the map key; the
        // assignment then empties e.
        m_cache[e.key] = std::move(e);
    }
    // The loop ends on any code but SQLITE_ROW, and only SQLITE_DONE means all rows were read.
    // Anything else fails the open, so a partly loaded cache is not kept.
    if (rc != SQLITE_DONE) m_openError = sqlite3_errmsg(m_db);
    sqlite3_finalize(select);
    return rc == SQLITE_DONE;
}

void PreferenceStore::FinalizeStatements() {
    // Finalising a null pointer does nothing, so this also works after a Prepare that stopped
    // halfway, or when called twice.
    for (sqlite3_stmt** s : {&m_upsert, &m_delete, &m_deleteAll}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
}

void PreferenceStore::Close() {
    // Must come first: sqlite3_close refuses to close a connection that still has statements.
    FinalizeStatements();
    if (m_db) sqlite3_close(m_db);
    m_db = nullptr;
    m_file.clear();
    m_cache.clear();
}

bool PreferenceStore::EnsureOpen() {
    if (m_db) return true;
    Log::Warning("PreferenceStore: written before being opened; preferences are kept in memory");
    OpenInMemory();
    return m_db != nullptr;
}

// Call it straight after the failing step and with m_db open, since the message is that of the
// latest call on the connection.
void PreferenceStore::LogFailure(const std::string& what) {
    Log::Error("PreferenceStore: cannot " + what + " in " + Describe(m_file) + ": " + sqlite3_errmsg(m_db));
}

bool PreferenceStore::HasKey(const std::string& key) const { return m_cache.count(key) != 0; }

// Types are not converted: after SetFloat("x", 1), GetInt("x", 5) gives 5 although HasKey("x") is
// true.
int PreferenceStore::GetInt(const std::string& key, int def) const {
    auto it = m_cache.find(key);
    return it != m_cache.end() && it->second.type == Entry::Type::Int ? it->second.i : def;
}

float PreferenceStore::GetFloat(const std::string& key, float def) const {
    auto it = m_cache.find(key);
    if (it == m_cache.end()) return def;
    // A whole number stored for a float key ("--pref VolumeGroupLevel_sfx=1") is that number.
    if (it->second.type == Entry::Type::Int) return static_cast<float>(it->second.i);
    return it->second.type == Entry::Type::Float ? it->second.f : def;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& def) const {
    auto it = m_cache.find(key);
    return it != m_cache.end() && it->second.type == Entry::Type::String ? it->second.s : def;
}

void PreferenceStore::Put(Entry e) {
    // Comes before the map is touched, because opening the in-memory store clears m_cache and
    // would wipe the new entry.
    if (EnsureOpen()) {
        sqlite3_stmt* s = m_upsert;
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the binding does not depend on the
        // lifetime of e. The explicit length keeps text with a NUL whole.
        sqlite3_bind_text(s, 1, e.key.data(), static_cast<int>(e.key.size()), SQLITE_TRANSIENT);
        switch (e.type) {
            case Entry::Type::Int:
                sqlite3_bind_int(s, 2, kTypeInt);
                sqlite3_bind_int(s, 3, e.i);
                break;
            case Entry::Type::Float:
                sqlite3_bind_int(s, 2, kTypeFloat);
                // Widening a float to double is exact, so LoadAll narrows it back to the same
                // value.
                sqlite3_bind_double(s, 3, static_cast<double>(e.f));
                break;
            case Entry::Type::String:
                sqlite3_bind_int(s, 2, kTypeString);
                sqlite3_bind_text(s, 3, e.s.data(), static_cast<int>(e.s.size()), SQLITE_TRANSIENT);
                break;
        }
        // One statement outside any explicit transaction: SQLite commits it on its own.
        if (sqlite3_step(s) != SQLITE_DONE) LogFailure("save \"" + e.key + "\"");
        // A statement that has been stepped must be reset before it takes new bindings. Clearing
        // them also releases the copied key and text.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    // The session goes on with the new value even if the disk refused it.
    std::string key = e.key;
    m_cache[std::move(key)] = std::move(e);
}

// The entry is replaced whole, so a key that held a string answers to GetInt from now on and
// GetString returns its default.
void PreferenceStore::SetInt(const std::string& key, int v) {
    Entry e;
    e.key = key;
    e.type = Entry::Type::Int;
    e.i = v;
    Put(std::move(e));
}

void PreferenceStore::SetFloat(const std::string& key, float v) {
    Entry e;
    e.key = key;
    e.type = Entry::Type::Float;
    e.f = v;
    Put(std::move(e));
}

void PreferenceStore::SetString(const std::string& key, const std::string& v) {
    Entry e;
    e.key = key;
    e.type = Entry::Type::String;
    e.s = v;
    Put(std::move(e));
}

void PreferenceStore::DeleteKey(const std::string& key) {
    // Unlike Put, this does not open a store, as there would be nothing in it to delete.
    if (m_db) {
        sqlite3_bind_text(m_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(m_delete) != SQLITE_DONE) LogFailure("delete \"" + key + "\"");
        sqlite3_reset(m_delete);
        sqlite3_clear_bindings(m_delete);
    }
    // Done even if the row could not be deleted; in that case the key comes back at the next Open.
    m_cache.erase(key);
}

void PreferenceStore::DeleteAll() {
    if (m_db) {
        if (sqlite3_step(m_deleteAll) != SQLITE_DONE) LogFailure("delete all preferences");
        sqlite3_reset(m_deleteAll);
    }
    // As with DeleteKey, the session goes on empty even if the table kept its rows.
    m_cache.clear();
}

std::vector<PreferenceStore::Entry> PreferenceStore::AllEntries() const {
    std::vector<Entry> out;
    // The entries are copies, so changing them does not affect the store.
    out.reserve(m_cache.size());
    for (const auto& [key, e] : m_cache) out.push_back(e);
    return out;
}

}  // namespace gecko
