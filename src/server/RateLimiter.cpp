#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include <hiredis/hiredis.h>

#include "server/RedisBoardStore.h"

namespace gecko::server {
namespace {

// KEYS: the bucket. ARGV: capacity, tokens per ms, now (ms). The seconds to wait, 0 when allowed.
const char* const TAKE_LUA = R"(
local cap, perMs, now = tonumber(ARGV[1]), tonumber(ARGV[2]), tonumber(ARGV[3])
local b = redis.call('HMGET', KEYS[1], 't', 'ms')
local tokens, last = tonumber(b[1]), tonumber(b[2])
if not tokens or not last then tokens, last = cap, now end
tokens = math.min(cap, tokens + math.max(0, now - last) * perMs)
local wait = 0
if tokens >= 1 then
  tokens = tokens - 1
else
  wait = math.max(1, math.ceil((1 - tokens) / perMs / 1000))
end
redis.call('HSET', KEYS[1], 't', tostring(tokens), 'ms', ARGV[3])
redis.call('PEXPIRE', KEYS[1], 61000)
return wait
)";

}  // namespace

void RateLimiter::Share(std::shared_ptr<RedisLink> _link, const std::string& _prefix, const std::string& _name) {
  m_link = std::move(_link);
  m_keyPrefix = _prefix + ":rl:" + _name + ":";
  m_script.source = TAKE_LUA;
  m_script.sha = Sha1Hex(TAKE_LUA);
}

int64_t RateLimiter::Take(const std::string& _key, int64_t _nowMs) {
  if (m_perMinute <= 0) return 0;  // no limit
  // While Redis is failing the local buckets serve: a stalled Redis costs the route's own
  // timeout, not one more for the limit.
  if (m_link && !m_link->FailedWithin(2000)) {
    char perMs[32];
    std::snprintf(perMs, sizeof perMs, "%.17g", m_perMinute / 60000.0);
    auto r = m_link->Eval(m_script, {"{" + m_keyPrefix + _key + "}"},
                          {std::to_string(m_perMinute), perMs, std::to_string(_nowMs)});
    if (r && r->type == REDIS_REPLY_INTEGER) return r->integer;
  }
  return TakeLocal(_key, _nowMs);
}

int64_t RateLimiter::TakeLocal(const std::string& _key, int64_t _nowMs) {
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
  return std::max<int64_t>(1, static_cast<int64_t>(std::ceil((1.0 - b.tokens) / perMs / 1000.0)));
}

}  // namespace gecko::server
