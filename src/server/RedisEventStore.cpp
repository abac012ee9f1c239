/*
 * Stores batches of game events in Redis and reads statistics back, with each operation run as one
 * Lua script so that its steps are atomic. A stored event claims its id first, and only a newly
 * claimed id reaches the stream, the counters and the player sets. Reading returns those totals as
 * one flat array, which is cut into sections, filtered by day and sorted here. The '|' character
 * joins the parts of stored fields and splits them again, so names and sinks must not contain it.
 */
#include <hiredis/hiredis.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

#include "server/EventStore.h"
#include "server/RedisBoardStore.h"

namespace gecko::server {
namespace {

// How long an event id is remembered: far longer than any client keeps an unsent spool.
constexpr int ID_SECONDS = 90 * 24 * 3600;
// Passed with MAXLEN '~', so Redis trims roughly and the stream can run somewhat past this length.
constexpr int STREAM_MAX = 10'000'000;
// Arguments per event; it has to agree with the step and the ARGV offsets in STORE_LUA.
constexpr size_t FIELDS = 6;

// KEYS[1]: the key prefix "{gecko}:ev:". ARGV: id ttl, stream length, then per event: id, day,
// name|sink, player, "stage|level" or '', the event's JSON. {accepted, duplicate}.
const char* const STORE_LUA = R"(
local p = KEYS[1]
local accepted, duplicate = 0, 0
for i = 3, #ARGV, 6 do
  local id, day, what, player, reach, line = ARGV[i], ARGV[i+1], ARGV[i+2], ARGV[i+3], ARGV[i+4], ARGV[i+5]
  if redis.call('SET', p .. 'id:' .. id, '1', 'NX', 'EX', ARGV[1]) then
    accepted = accepted + 1
    redis.call('XADD', p .. 'stream', 'MAXLEN', '~', ARGV[2], '*', 'id', id, 'event', line)
    redis.call('HINCRBY', p .. 'counts', day .. '|' .. what, 1)
    if string.sub(what, -10) == '|analytics' then
      redis.call('SADD', p .. 'days', day)
      redis.call('SADD', p .. 'players:' .. day, player)
    end
    if reach ~= '' then
      redis.call('SADD', p .. 'reached', day .. '|' .. reach)
      redis.call('SADD', p .. 'reached:' .. day .. '|' .. reach, player)
    end
  else
    duplicate = duplicate + 1
  end
end
return {accepted, duplicate}
)";

// KEYS[1]: the prefix. {counts (field, value)..., '', days with players..., '', reached with players...}
const char* const STATS_LUA = R"(
local p = KEYS[1]
local out = redis.call('HGETALL', p .. 'counts')
out[#out + 1] = ''
for _, d in ipairs(redis.call('SMEMBERS', p .. 'days')) do
  out[#out + 1] = d
  out[#out + 1] = redis.call('SCARD', p .. 'players:' .. d)
end
out[#out + 1] = ''
for _, r in ipairs(redis.call('SMEMBERS', p .. 'reached')) do
  out[#out + 1] = r
  out[#out + 1] = redis.call('SMEMBERS', p .. 'reached:' .. r)
end
return out
)";

// Copies by length, so embedded zero bytes survive; a null reply or one without text, such as an
// integer, becomes an empty string.
std::string Str(const redisReply* _r) { return _r && _r->str ? std::string(_r->str, _r->len) : std::string(); }

// Keeps empty parts: "a||b" gives "a", "" and "b", and an empty text gives one empty part. Callers
// can therefore check the number of parts.
std::vector<std::string> Split(const std::string& _text, char _sep) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at; (at = _text.find(_sep, from)) != std::string::npos; from = at + 1)
    parts.push_back(_text.substr(from, at - from));
  parts.push_back(_text.substr(from));
  return parts;
}

}  // namespace

// Opens a link of its own with default options, so without Sentinel, Cluster or waiting for
// replicas. To use those, pass an already opened link to the constructor.
std::unique_ptr<RedisEventStore> RedisEventStore::Connect(const std::string& _address, std::string& _error,
                                                          const std::string& _prefix) {
  RedisOptions options;
  options.address = _address;
  std::shared_ptr<RedisLink> link = RedisLink::Open(options, _error);
  if (!link) return nullptr;
  return std::make_unique<RedisEventStore>(std::move(link), _prefix);
}

RedisEventStore::RedisEventStore(std::shared_ptr<RedisLink> _link, const std::string& _prefix)
    : m_link(std::move(_link)), m_prefix(_prefix) {
  m_store.source = STORE_LUA;
  m_stats.source = STATS_LUA;
  // The hash must be of exactly the text in `source`: Eval tries it first and sends the source
  // only when the server does not know the hash.
  m_store.sha = Sha1Hex(STORE_LUA);
  m_stats.sha = Sha1Hex(STATS_LUA);
}

// A nullopt does not prove that nothing was stored, since the script may have run before the reply
// was lost or too few replicas confirmed. Sending the batch again is harmless while its ids are
// remembered: they come back as duplicates.
std::optional<StoreCounts> RedisEventStore::Store(const std::vector<StoredEvent>& _events, int64_t _receivedMs) {
  std::vector<std::string> cmd{std::to_string(ID_SECONDS), std::to_string(STREAM_MAX)};
  cmd.reserve(cmd.size() + _events.size() * FIELDS);
  for (const StoredEvent& e : _events) {
    // The parameters are parsed so that they nest as JSON instead of a quoted string. Invalid text
    // throws here, before anything of the batch is sent.
    nlohmann::json line{{"id", e.id},     {"time", e.time}, {"session", e.session},
                        {"device", e.device}, {"kind", e.kind}, {"name", e.name},
                        {"sink", e.sink}, {"parameters", nlohmann::json::parse(e.parameters)},
                        {"received_ms", _receivedMs}};
    // Same order as STORE_LUA unpacks. Stage 3, level 7 becomes "3|7"; a stage of 0 or less
    // becomes '', which makes the script skip the reached sets.
    cmd.insert(cmd.end(), {e.id, e.day, e.name + "|" + e.sink, e.player,
                           e.stage > 0 ? std::to_string(e.stage) + "|" + std::to_string(e.level) : std::string(),
                           line.dump()});
  }
  auto reply = m_link->Eval(m_store, {Key("")}, cmd, true);
  if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements != 2) return std::nullopt;
  return StoreCounts{reply->element[0]->integer, reply->element[1]->integer};
}

std::optional<EventStats> RedisEventStore::Stats(const std::string& _sinceDay, const std::string& _untilDay) {
  auto reply = m_link->Eval(m_stats, {Key("")}, {});
  if (!reply || reply->type != REDIS_REPLY_ARRAY) return std::nullopt;
  EventStats stats;
  const redisReply* r = reply.get();
  // Both ends are included. Days are compared as text, so their format must sort in time order.
  auto inWindow = [&](const std::string& _day) { return _day >= _sinceDay && _day <= _untilDay; };
  size_t i = 0;
  // One index walks all three sections, and each ++i steps over a '' separator. With one entry in
  // each, the pairs start at 0, 3 and 6 and the separators sit at 2 and 5.
  for (; i + 1 < r->elements && Str(r->element[i]) != ""; i += 2) {
    auto parts = Split(Str(r->element[i]), '|');
    if (parts.size() != 3 || !inWindow(parts[0])) continue;
    stats.counts.push_back({parts[0], parts[1], parts[2], std::atoll(Str(r->element[i + 1]).c_str())});
  }
  for (++i; i + 1 < r->elements && r->element[i]->type == REDIS_REPLY_STRING && Str(r->element[i]) != ""; i += 2)
    if (inWindow(Str(r->element[i]))) stats.players.push_back({Str(r->element[i]), r->element[i + 1]->integer});
  // Players over the days asked for, each counted once per stage and level.
  std::map<std::pair<int, int>, std::set<std::string>> reached;
  // Here the second element of a pair is a nested array of player ids, not a count. Merging them
  // in a set keeps someone who reached 3|7 on two days from counting twice.
  for (++i; i + 1 < r->elements; i += 2) {
    auto parts = Split(Str(r->element[i]), '|');
    if (parts.size() != 3 || !inWindow(parts[0])) continue;
    auto& players = reached[{std::atoi(parts[1].c_str()), std::atoi(parts[2].c_str())}];
    for (size_t k = 0; k < r->element[i + 1]->elements; ++k) players.insert(Str(r->element[i + 1]->element[k]));
  }
  // Redis returns hash fields and set members in no particular order; `reached` needs no sort
  // because the map is already ordered.
  std::sort(stats.counts.begin(), stats.counts.end(), [](const auto& _a, const auto& _b) {
    return std::tie(_a.day, _a.name, _a.sink) < std::tie(_b.day, _b.name, _b.sink);
  });
  std::sort(stats.players.begin(), stats.players.end(), [](const auto& _a, const auto& _b) { return _a.day < _b.day; });
  for (const auto& [key, players] : reached)
    stats.reached.push_back({key.first, key.second, static_cast<int64_t>(players.size())});
  return stats;
}

}  // namespace gecko::server
