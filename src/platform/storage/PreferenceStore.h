#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace gecko {

// Key-value store of ints, floats and strings that survives restarts.
// Every set is written through to SQLite in its own transaction, so a value
// whose Set has returned survives the process being killed at any moment.
// Reads come from an in-memory mirror of the table. Main thread only.
class PreferenceStore {
public:
    struct Entry {
        enum class Type { Int, Float, String };
        std::string key;
        Type type = Type::Int;
        int i = 0;
        float f = 0.f;
        std::string s;
    };

    // The store's file name inside the app's data folder.
    static constexpr const char* kFileName = "preferences.db";

    // The current engine's store (Engine::Preferences): each engine has its own, closed with it.
    // Tests may make their own stores too.
    static PreferenceStore& Current();

    PreferenceStore() = default;
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Creates the folder and the database when missing. On failure (unwritable,
    // not a database, damaged) logs an error naming the file, leaves the file
    // untouched and falls back to an in-memory store; returns false.
    bool Open(const std::filesystem::path& file);
    // A fresh store that lives only as long as the process.
    void OpenInMemory();
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    // The file backing the store; empty when in memory or closed.
    const std::filesystem::path& File() const { return m_file; }

    bool HasKey(const std::string& key) const;
    // Absent, or stored with another type: the default; except that GetFloat reads an integer
    // entry as that number.
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0.f) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;

    void SetInt(const std::string& key, int v);
    void SetFloat(const std::string& key, float v);
    void SetString(const std::string& key, const std::string& v);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Every entry, sorted by key (byte-wise), for state dumps.
    std::vector<Entry> AllEntries() const;

private:
    bool OpenDatabase(const std::string& name, bool inMemory);
    bool Prepare();
    bool LoadAll();
    void FinalizeStatements();
    void Put(Entry entry);
    bool EnsureOpen();
    void LogFailure(const std::string& what);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_deleteAll = nullptr;
    std::filesystem::path m_file;
    std::string m_openError;  // why the last OpenDatabase failed
    std::map<std::string, Entry> m_cache;
};

}  // namespace gecko
