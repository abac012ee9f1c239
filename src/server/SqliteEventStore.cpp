#include <sqlite3.h>

#include "server/EventStore.h"

namespace gecko::server {
namespace {

// The id is the primary key, so a repeated event collides with its first copy; Store counts
// duplicates by that. The second index holds only rows with a stage above 0, and can serve the
// last query in Stats because that query states the same condition.
const char* const SCHEMA = R"(
CREATE TABLE IF NOT EXISTS events(
  id TEXT PRIMARY KEY, day TEXT NOT NULL, time TEXT NOT NULL, session TEXT NOT NULL, device TEXT NOT NULL,
  player TEXT NOT NULL, kind TEXT NOT NULL, name TEXT NOT NULL, sink TEXT NOT NULL, parameters TEXT NOT NULL,
  stage INTEGER NOT NULL, level INTEGER NOT NULL, received_ms INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS events_day ON events(day);
CREATE INDEX IF NOT EXISTS events_reached ON events(stage, level) WHERE stage > 0;
)";

// Owns one prepared statement. When preparing fails, s stays null, so callers test s before
// binding. A copy would finalize the same statement twice: pass it by pointer or reference.
struct Statement {
  sqlite3_stmt* s = nullptr;
  Statement(sqlite3* _db, const char* _sql) { sqlite3_prepare_v2(_db, _sql, -1, &s, nullptr); }
  ~Statement() { sqlite3_finalize(s); }
  // Parameters count from 1, result columns from 0. SQLITE_TRANSIENT makes SQLite copy the bytes,
  // so _v may go away before the step.
  void Text(int _i, const std::string& _v) { sqlite3_bind_text(s, _i, _v.data(), static_cast<int>(_v.size()), SQLITE_TRANSIENT); }
  std::string Column(int _i) {
    const unsigned char* t = sqlite3_column_text(s, _i);
    return t ? reinterpret_cast<const char*>(t) : "";
  }
};

bool Exec(sqlite3* _db, const char* _sql) { return sqlite3_exec(_db, _sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

}  // namespace

std::unique_ptr<SqliteEventStore> SqliteEventStore::Open(const std::string& _path, std::string& _error) {
  std::unique_ptr<SqliteEventStore> store(new SqliteEventStore());
  int rc = sqlite3_open_v2(_path.c_str(), &store->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  // SQLite usually sets the handle even when opening fails. The message is copied out of it first,
  // then the returning store closes it.
  if (rc != SQLITE_OK) {
    _error = _path + ": " + (store->m_db ? sqlite3_errmsg(store->m_db) : sqlite3_errstr(rc));
    return nullptr;
  }
  // The board's writer shares the file: wait for it rather than fail.
  sqlite3_busy_timeout(store->m_db, 5000);
  char* message = nullptr;
  // Runs after the busy timeout is set, so these statements also wait for a lock. The second call
  // is skipped when the first fails, so one message at most needs freeing.
  if (sqlite3_exec(store->m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, &message) !=
          SQLITE_OK ||
      sqlite3_exec(store->m_db, SCHEMA, nullptr, nullptr, &message) != SQLITE_OK) {
    _error = _path + ": events table: " + (message ? message : "cannot be created");
    sqlite3_free(message);
    return nullptr;
  }
  return store;
}

SqliteEventStore::~SqliteEventStore() { sqlite3_close(m_db); }

std::optional<StoreCounts> SqliteEventStore::Store(const std::vector<StoredEvent>& _events, int64_t _receivedMs) {
  std::lock_guard lock(m_mutex);
  // IMMEDIATE takes the write lock here, so any wait for another writer comes before the first
  // row.
  if (!Exec(m_db, "BEGIN IMMEDIATE")) return std::nullopt;
  StoreCounts counts;
  {
    Statement insert(m_db,
                     "INSERT OR IGNORE INTO events(id, day, time, session, device, player, kind, name, sink, "
                     "parameters, stage, level, received_ms) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13)");
    if (!insert.s) {
      Exec(m_db, "ROLLBACK");
      return std::nullopt;
    }
    for (const StoredEvent& e : _events) {
      sqlite3_reset(insert.s);
      insert.Text(1, e.id);
      insert.Text(2, e.day);
      insert.Text(3, e.time);
      insert.Text(4, e.session);
      insert.Text(5, e.device);
      insert.Text(6, e.player);
      insert.Text(7, e.kind);
      insert.Text(8, e.name);
      insert.Text(9, e.sink);
      insert.Text(10, e.parameters);
      sqlite3_bind_int(insert.s, 11, e.stage);
      sqlite3_bind_int(insert.s, 12, e.level);
      sqlite3_bind_int64(insert.s, 13, _receivedMs);
      // One failed row undoes the rows before it, so the caller can send the same batch again
      // without counting half of it as duplicates.
      if (sqlite3_step(insert.s) != SQLITE_DONE) {
        sqlite3_reset(insert.s);
        Exec(m_db, "ROLLBACK");
        return std::nullopt;
      }
      // An ignored insert changes 0 rows. A batch with the ids a, b, a adds 2 to accepted and 1 to
      // duplicate.
      if (sqlite3_changes(m_db) == 1) ++counts.accepted;
      else ++counts.duplicate;
    }
  }
  if (!Exec(m_db, "COMMIT")) {
    Exec(m_db, "ROLLBACK");
    return std::nullopt;
  }
  return counts;
}

// Both ends of the range are included. Days are compared as text, which follows the calendar as
// long as they are zero-padded year, month, day.
std::optional<EventStats> SqliteEventStore::Stats(const std::string& _sinceDay, const std::string& _untilDay) {
  std::lock_guard lock(m_mutex);
  EventStats stats;
  Statement counts(m_db,
                   "SELECT day, name, sink, COUNT(*) FROM events WHERE day >= ?1 AND day <= ?2 GROUP BY day, name, sink "
                   "ORDER BY day, name, sink");
  Statement players(m_db,
                    "SELECT day, COUNT(DISTINCT player) FROM events WHERE day >= ?1 AND day <= ?2 AND sink = 'analytics' "
                    "GROUP BY day ORDER BY day");
  // Counts a player once per stage and level over the whole range: reaching the same level on
  // three days adds 1. The query above counts per day, so there the same player adds 1 to each
  // day.
  Statement reached(m_db,
                    "SELECT stage, level, COUNT(DISTINCT player) FROM events WHERE stage > 0 AND day >= ?1 AND day <= ?2 "
                    "GROUP BY stage, level ORDER BY stage, level");
  if (!counts.s || !players.s || !reached.s) return std::nullopt;
  counts.Text(1, _sinceDay);
  players.Text(1, _sinceDay);
  reached.Text(1, _sinceDay);
  for (Statement* st : {&counts, &players, &reached}) st->Text(2, _untilDay);
  int rc;
  while ((rc = sqlite3_step(counts.s)) == SQLITE_ROW)
    stats.counts.push_back({counts.Column(0), counts.Column(1), counts.Column(2), sqlite3_column_int64(counts.s, 3)});
  // A loop also ends on an error, so only SQLITE_DONE proves that every row was read.
  if (rc != SQLITE_DONE) return std::nullopt;
  while ((rc = sqlite3_step(players.s)) == SQLITE_ROW)
    stats.players.push_back({players.Column(0), sqlite3_column_int64(players.s, 1)});
  if (rc != SQLITE_DONE) return std::nullopt;
  while ((rc = sqlite3_step(reached.s)) == SQLITE_ROW)
    stats.reached.push_back({sqlite3_column_int(reached.s, 0), sqlite3_column_int(reached.s, 1),
                             sqlite3_column_int64(reached.s, 2)});
  if (rc != SQLITE_DONE) return std::nullopt;
  return stats;
}

}  // namespace gecko::server
