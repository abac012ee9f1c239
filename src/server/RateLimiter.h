#pragma once
// Token buckets by key (an address or a player): `_perMinute` requests a minute, with bursts of
// as many. Old buckets are swept so a flood of keys cannot grow the table for ever.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/RedisLink.h"

namespace gecko::server {

class RateLimiter {
 public:
  explicit RateLimiter(int _perMinute) : m_perMinute(_perMinute) {}
  // 0 when allowed; otherwise the whole seconds to wait (for Retry-After).
  int64_t Take(const std::string& _key, int64_t _nowMs);
  // Buckets in Redis under "{`_prefix`:rl:`_name`:key}", one for every instance; while Redis does
  // not answer, this process's own buckets stand in.
  void Share(std::shared_ptr<RedisLink> _link, const std::string& _prefix, const std::string& _name);

 private:
  struct Bucket {
    double tokens = 0;
    int64_t lastMs = 0;
  };
  static constexpr int SHARDS = 16;
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
    int64_t lastSweepMs = 0;
  };
  int64_t TakeLocal(const std::string& _key, int64_t _nowMs);
  int m_perMinute;
  Shard m_shards[SHARDS];
  std::shared_ptr<RedisLink> m_link;
  std::string m_keyPrefix;
  RedisLink::Script m_script;
};

}  // namespace gecko::server
