#pragma once
// Where POST /v1/events keeps what it accepts, and what GET /v1/stats reads back.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/EventSchema.h"
#include "server/RedisLink.h"

struct sqlite3;

namespace gecko::server {

struct StoreCounts {
  int64_t accepted = 0;
  int64_t duplicate = 0;  // ids seen before (or twice in the batch): a client sending again
};

struct EventStats {
  struct NameDay {
    std::string day, name, sink;
    int64_t count = 0;
  };
  struct DayPlayers {
    std::string day;
    int64_t players = 0;
  };
  struct Reached {
    int stage = 0, level = 0;
    int64_t players = 0;  // players with a story match at that level
  };
  std::vector<NameDay> counts;     // by day, then name
  std::vector<DayPlayers> players; // by day
  std::vector<Reached> reached;    // by stage, then level
};

class EventStore {
 public:
  virtual ~EventStore() = default;
  // All of the batch or none of it (nullopt: the store failed).
  virtual std::optional<StoreCounts> Store(const std::vector<StoredEvent>& _events, int64_t _receivedMs) = 0;
  // Days from `_sinceDay` to `_untilDay` ("2026-12-01", "2026-12-30"), both included.
  virtual std::optional<EventStats> Stats(const std::string& _sinceDay, const std::string& _untilDay) = 0;
};

// A table in the board's database file (its own connection: the board's writer is not shared).
class SqliteEventStore : public EventStore {
 public:
  static std::unique_ptr<SqliteEventStore> Open(const std::string& _path, std::string& _error);
  ~SqliteEventStore() override;
  std::optional<StoreCounts> Store(const std::vector<StoredEvent>& _events, int64_t _receivedMs) override;
  std::optional<EventStats> Stats(const std::string& _sinceDay, const std::string& _untilDay) override;

 private:
  SqliteEventStore() = default;
  sqlite3* m_db = nullptr;
  std::mutex m_mutex;
};

// A Redis stream ("{prefix}:events") with the ids seen and the statistics' counters beside it.
class RedisEventStore : public EventStore {
 public:
  static std::unique_ptr<RedisEventStore> Connect(const std::string& _address, std::string& _error,
                                                  const std::string& _prefix = "gecko");
  // Over the board store's connection (Sentinel, Cluster and replica acknowledgement alike).
  explicit RedisEventStore(std::shared_ptr<RedisLink> _link, const std::string& _prefix = "gecko");
  std::optional<StoreCounts> Store(const std::vector<StoredEvent>& _events, int64_t _receivedMs) override;
  std::optional<EventStats> Stats(const std::string& _sinceDay, const std::string& _untilDay) override;

 private:
  std::string Key(const std::string& _what) const { return "{" + m_prefix + "}:ev:" + _what; }

  std::shared_ptr<RedisLink> m_link;
  std::string m_prefix;
  RedisLink::Script m_store, m_stats;
};

}  // namespace gecko::server
