/*
 * Keeps players, best scores and used run tokens in SQLite, and answers rank questions from an
 * in-memory store filled from those tables at open. Writes take turns on one connection under a
 * mutex, and memory is updated only after the database has accepted the change. Player lookups
 * borrow a connection from a pool and wait while none is free; board reads use memory alone.
 */
#include "board/SqliteBoardStore.h"

#include <sqlite3.h>

#include <chrono>

namespace gecko::board {
namespace {

constexpr int64_t RUN_TOKEN_RETENTION_MS = 7LL * 24 * 3600 * 1000;

const char* const SCHEMA =
    "CREATE TABLE IF NOT EXISTS players (player_id TEXT PRIMARY KEY, custom_id TEXT NOT NULL UNIQUE,"
    " display_name TEXT NOT NULL, refresh_gen INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS scores (board TEXT NOT NULL, player_id TEXT NOT NULL, value INTEGER NOT NULL,"
    " achieved_ms INTEGER NOT NULL, PRIMARY KEY (board, player_id)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS run_tokens (token TEXT PRIMARY KEY, value INTEGER NOT NULL,"
    " improved INTEGER NOT NULL, used_ms INTEGER NOT NULL) WITHOUT ROWID;";

// A prepared statement that finalises itself; every value goes through a bind.
class Statement {
 public:
  // A failed prepare leaves m_stmt null and Step then answers SQLITE_ERROR, so most callers need
  // to check only the step result.
  Statement(sqlite3* _db, const char* _sql) { sqlite3_prepare_v2(_db, _sql, -1, &m_stmt, nullptr); }
  ~Statement() { sqlite3_finalize(m_stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return m_stmt != nullptr; }
  Statement& Bind(int _i, const std::string& _text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string may go away before the step.
    // Parameters count from 1, result columns from 0.
    sqlite3_bind_text(m_stmt, _i, _text.data(), static_cast<int>(_text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int _i, int64_t _v) {
    sqlite3_bind_int64(m_stmt, _i, _v);
    return *this;
  }
  int Step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
  int64_t Int(int _col) const { return sqlite3_column_int64(m_stmt, _col); }
  std::string Text(int _col) const {
    const unsigned char* t = sqlite3_column_text(m_stmt, _col);
    // The length is asked for after the text, so it fits the text form of the value; a NULL column
    // becomes an empty string.
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(m_stmt, _col)))
             : std::string();
  }

 private:
  sqlite3_stmt* m_stmt = nullptr;
};

bool Exec(sqlite3* _db, const char* _sql, std::string* _error = nullptr) {
  char* message = nullptr;
  int rc = sqlite3_exec(_db, _sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK && _error) *_error = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  return rc == SQLITE_OK;
}

sqlite3* OpenConnection(const std::string& _path, std::string& _error) {
  sqlite3* db = nullptr;
  // NOMUTEX leaves locking to this class: a connection may serve one thread at a time, which
  // m_writeMutex ensures for the writer and the pool for the readers.
  int rc = sqlite3_open_v2(_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    // A failed open can still hand back a handle that holds the message, so the text is read
    // before the handle is closed.
    _error = _path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    return nullptr;
  }
  // Waits up to 5 seconds for another connection's lock before a call fails as busy.
  sqlite3_busy_timeout(db, 5000);
  return db;
}

}  // namespace

std::unique_ptr<SqliteBoardStore> SqliteBoardStore::Open(const std::string& _path, std::string& _error,
                                                         int _readers) {
  // From here on, an early return destroys the store, whose destructor closes the connections
  // opened so far.
  std::unique_ptr<SqliteBoardStore> store(new SqliteBoardStore());
  store->m_writer = OpenConnection(_path, _error);
  if (!store->m_writer) return nullptr;
  // NORMAL is enough in WAL mode: a commit survives the process being killed at any point.
  std::string error;
  if (!Exec(store->m_writer, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", &error) ||
      !Exec(store->m_writer, SCHEMA, &error)) {
    _error = _path + ": " + error;
    return nullptr;
  }
  // _readers must be at least 1, or the first player lookup would wait forever. m_readers holds
  // the idle connections, while m_allReaders keeps every one for the destructor.
  for (int i = 0; i < _readers; ++i) {
    sqlite3* reader = OpenConnection(_path, _error);
    if (!reader) return nullptr;
    store->m_allReaders.push_back(reader);
    store->m_readers.push_back(reader);
  }
  if (!store->Load(error)) {
    _error = _path + ": " + error;
    return nullptr;
  }
  return store;
}

SqliteBoardStore::~SqliteBoardStore() {
  for (sqlite3* reader : m_allReaders) sqlite3_close(reader);
  sqlite3_close(m_writer);  // the last connection folds the WAL back into the file
}

bool SqliteBoardStore::Load(std::string& _error) {
  // Used run tokens are kept well past the life of a run token, then dropped.
  int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch()).count();
  Statement purge(m_writer, "DELETE FROM run_tokens WHERE used_ms < ?1");
  // The cutoff is compared with used_ms, which Submit fills with the achieved time it was given.
  purge.Bind(1, nowMs - RUN_TOKEN_RETENTION_MS);
  if (purge.Step() != SQLITE_DONE) {
    _error = sqlite3_errmsg(m_writer);
    return false;
  }
  Statement names(m_writer, "SELECT player_id, display_name FROM players");
  Statement scores(m_writer, "SELECT board, player_id, value, achieved_ms FROM scores");
  // Without this check a failed prepare would look like an empty table, since the loops below
  // would simply not run.
  if (!names.Ok() || !scores.Ok()) {
    _error = sqlite3_errmsg(m_writer);
    return false;
  }
  while (names.Step() == SQLITE_ROW) m_ranks.PutName(names.Text(0), names.Text(1));
  while (scores.Step() == SQLITE_ROW) m_ranks.Submit(scores.Text(0), scores.Text(1), scores.Int(2), scores.Int(3), "");
  return true;
}

sqlite3* SqliteBoardStore::AcquireReader() {
  std::unique_lock lock(m_readMutex);
  m_readReady.wait(lock, [this] { return !m_readers.empty(); });
  sqlite3* db = m_readers.back();
  m_readers.pop_back();
  return db;
}

void SqliteBoardStore::ReleaseReader(sqlite3* _db) {
  {
    std::lock_guard lock(m_readMutex);
    m_readers.push_back(_db);
  }
  // One connection came back, so one waiter is woken, after the lock is released so that it can
  // take it at once.
  m_readReady.notify_one();
}

// Runs on a reader or on the writer; the caller must hold that connection for the whole call.
std::optional<PlayerRecord> SqliteBoardStore::FindByCustomId(sqlite3* _db, const std::string& _customId) {
  Statement find(_db, "SELECT player_id, display_name FROM players WHERE custom_id = ?1");
  find.Bind(1, _customId);
  if (find.Step() != SQLITE_ROW) return std::nullopt;
  return PlayerRecord{find.Text(0), find.Text(1), false};
}

std::optional<PlayerRecord> SqliteBoardStore::FindOrCreatePlayer(const std::string& _customId, bool _create,
                                                                 const std::string& _newPlayerId,
                                                                 const std::string& _displayName) {
  // Known accounts are answered from a reader, so a returning player does not wait for the write
  // lock.
  sqlite3* reader = AcquireReader();
  auto found = FindByCustomId(reader, _customId);
  ReleaseReader(reader);
  if (found || !_create) return found;

  std::lock_guard lock(m_writeMutex);
  if ((found = FindByCustomId(m_writer, _customId))) return found;  // created meanwhile
  Statement insert(m_writer, "INSERT INTO players (player_id, custom_id, display_name) VALUES (?1, ?2, ?3)");
  insert.Bind(1, _newPlayerId).Bind(2, _customId).Bind(3, _displayName);
  if (insert.Step() != SQLITE_DONE) return std::nullopt;
  m_ranks.PutName(_newPlayerId, _displayName);
  return PlayerRecord{_newPlayerId, _displayName, true};
}

std::optional<PlayerRecord> SqliteBoardStore::GetPlayer(const std::string& _playerId) {
  sqlite3* reader = AcquireReader();
  std::optional<PlayerRecord> out;
  {
    // The inner scope finalises the statement before the connection returns to the pool, where
    // another thread may pick it up.
    Statement get(reader, "SELECT display_name FROM players WHERE player_id = ?1");
    get.Bind(1, _playerId);
    if (get.Step() == SQLITE_ROW) out = PlayerRecord{_playerId, get.Text(0), false};
  }
  ReleaseReader(reader);
  return out;
}

std::optional<int64_t> SqliteBoardStore::RotateRefresh(const std::string& _playerId, int64_t _expected) {
  std::lock_guard lock(m_writeMutex);
  // Check and change are one statement. With 5 stored, -1 gives 7, 5 gives 6, and 4 gives 5
  // unchanged; 3 matches no row, and neither does an unknown player, so nothing is returned.
  Statement bump(m_writer,
                 "UPDATE players SET refresh_gen = CASE WHEN ?2 = -1 THEN refresh_gen + 2"
                 " WHEN refresh_gen = ?2 THEN refresh_gen + 1 ELSE refresh_gen END"
                 " WHERE player_id = ?1 AND (?2 = -1 OR refresh_gen = ?2 OR refresh_gen = ?2 + 1) RETURNING refresh_gen");
  bump.Bind(1, _playerId).Bind(2, _expected);
  if (bump.Step() != SQLITE_ROW) return std::nullopt;
  return bump.Int(0);
}

SubmitResult SqliteBoardStore::Submit(const std::string& _board, const std::string& _playerId, int64_t _value,
                                      int64_t _achievedMs, const std::string& _runToken) {
  std::lock_guard lock(m_writeMutex);
  if (!_runToken.empty()) {
    Statement used(m_writer, "SELECT value, improved FROM run_tokens WHERE token = ?1");
    used.Bind(1, _runToken);
    if (used.Step() == SQLITE_ROW) {
      if (used.Int(0) != _value) return SubmitResult{SubmitStatus::RunTokenConflict, false, -1};
      return SubmitResult{SubmitStatus::Ok, used.Int(1) != 0, m_ranks.PositionOf(_board, _playerId).value_or(-1)};
    }
  }
  auto best = m_ranks.BestOf(_board, _playerId);
  // Must stay the same rule as BoardIndex::Offer, where an equal value does not improve, or the
  // file and the ranks would drift apart. The write lock keeps the best from changing before the
  // commit.
  bool improved = !best || _value > best->value;
  // The score and its run token commit together, so a crash cannot keep one without the other.
  // IMMEDIATE takes the database's write lock now rather than at the first insert.
  if (!Exec(m_writer, "BEGIN IMMEDIATE")) return SubmitResult{SubmitStatus::StorageError, false, -1};
  bool ok = true;
  if (improved) {
    Statement put(m_writer,
                  "INSERT INTO scores (board, player_id, value, achieved_ms) VALUES (?1, ?2, ?3, ?4)"
                  " ON CONFLICT (board, player_id) DO UPDATE SET value = excluded.value, achieved_ms = excluded.achieved_ms");
    put.Bind(1, _board).Bind(2, _playerId).Bind(3, _value).Bind(4, _achievedMs);
    ok = put.Step() == SQLITE_DONE;
  }
  if (ok && !_runToken.empty()) {
    Statement use(m_writer, "INSERT INTO run_tokens (token, value, improved, used_ms) VALUES (?1, ?2, ?3, ?4)");
    use.Bind(1, _runToken).Bind(2, _value).Bind(3, improved ? 1 : 0).Bind(4, _achievedMs);
    ok = use.Step() == SQLITE_DONE;
  }
  if (!ok || !Exec(m_writer, "COMMIT")) {
    // Ends a transaction that a failed insert or commit left open, which would otherwise make the
    // next BEGIN fail.
    Exec(m_writer, "ROLLBACK");
    return SubmitResult{SubmitStatus::StorageError, false, -1};
  }
  // Runs after the commit, so a failed write leaves the ranks as they were. The token is left
  // empty because used tokens are looked up in the table.
  if (improved) m_ranks.Submit(_board, _playerId, _value, _achievedMs, "");
  return SubmitResult{SubmitStatus::Ok, improved, m_ranks.PositionOf(_board, _playerId).value_or(-1)};
}

std::vector<BoardEntry> SqliteBoardStore::Top(const std::string& _board, int64_t _start, int _limit) {
  // Takes no write lock, as m_ranks has its own; a read during a submit may still show the board
  // before it.
  return m_ranks.Top(_board, _start, _limit);
}

AroundResult SqliteBoardStore::Around(const std::string& _board, const std::string& _playerId, int _limit) {
  return m_ranks.Around(_board, _playerId, _limit);
}

int64_t SqliteBoardStore::Count(const std::string& _board) { return m_ranks.Count(_board); }

}  // namespace gecko::board
