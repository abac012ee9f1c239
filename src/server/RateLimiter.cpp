/*
 * Allows or refuses a request by refilling its key's bucket for the time since the last call, then
 * taking one token. Keys are spread over shards, each with its own lock and sweep.
 */
#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace gecko::server {

int64_t RateLimiter::Take(const std::string& _key, int64_t _nowMs) {
  if (m_perMinute <= 0) return 0;  // no limit
  Shard& shard = m_shards[std::hash<std::string>{}(_key) % SHARDS];
  const double capacity = m_perMinute;
  const double perMs = m_perMinute / 60000.0;
  std::lock_guard lock(shard.mutex);
  if (_nowMs - shard.lastSweepMs > 60000) {
    // A bucket idle for a minute is full again: forgetting it changes nothing.
    std::erase_if(shard.buckets, [&](const auto& kv) { return _nowMs - kv.second.lastMs > 60000; });
    shard.lastSweepMs = _nowMs;
  }
  auto [it, fresh] = shard.buckets.try_emplace(_key, Bucket{capacity, _nowMs});
  Bucket& b = it->second;
  if (!fresh) {
    b.tokens = std::min(capacity, b.tokens + static_cast<double>(std::max<int64_t>(0, _nowMs - b.lastMs)) * perMs);
    b.lastMs = _nowMs;
  }
  if (b.tokens >= 1.0) {
    b.tokens -= 1.0;
    return 0;
  }
  // Time until a whole token is there, rounded up: at 20 a minute with 0.5 left, 1500 ms gives 2.
  return std::max<int64_t>(1, static_cast<int64_t>(std::ceil((1.0 - b.tokens) / perMs / 1000.0)));
}

}  // namespace gecko::server
