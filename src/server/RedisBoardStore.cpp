/*
 * Keeps leaderboards, player names and refresh generations in Redis. A board is a sorted set of
 * negated values, so the best comes first, with a hash that leads from a player to that player's
 * current member. Changes that read before they write are Lua scripts, which Redis runs
 * atomically, so several servers can share the data. Connect prepares the scripts and moves old
 * keys before it hands out a store. Most calls throw StoreUnavailable when no reply comes, while
 * Submit reports it in its result.
 */
#include "server/RedisBoardStore.h"

#include <hiredis/hiredis.h>
#include <openssl/sha.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace gecko::server {
namespace {

// KEYS: board set, best members, the run token's key. ARGV: value, achieved (16 digits), player,
// token ('' for none), how long a used token is kept (seconds).
const char* const SUBMIT_LUA = R"(
local value = tonumber(ARGV[1])
local player, token = ARGV[3], ARGV[4]
if token ~= '' then
  local used = redis.call('GET', KEYS[3])
  if used then
    local sep = string.find(used, ':', 1, true)
    if tonumber(string.sub(used, 1, sep - 1)) ~= value then return {-1, -1} end
    local m = redis.call('HGET', KEYS[2], player)
    local r = -1
    if m then r = redis.call('ZRANK', KEYS[1], m) end
    return {tonumber(string.sub(used, sep + 1)), r}
  end
end
local member = redis.call('HGET', KEYS[2], player)
local improved = 0
if not member then
  improved = 1
elseif value > -tonumber(redis.call('ZSCORE', KEYS[1], member)) then
  improved = 1
  redis.call('ZREM', KEYS[1], member)
end
if improved == 1 then
  member = ARGV[2] .. ':' .. player
  redis.call('ZADD', KEYS[1], -value, member)
  redis.call('HSET', KEYS[2], player, member)
end
if token ~= '' then redis.call('SET', KEYS[3], ARGV[1] .. ':' .. improved, 'EX', ARGV[5]) end
return {improved, redis.call('ZRANK', KEYS[1], member)}
)";

// KEYS: board set, best members. ARGV: player, limit. {start, member, score, ...}, or {-1} unranked.
const char* const AROUND_LUA = R"(
local m = redis.call('HGET', KEYS[2], ARGV[1])
if not m then return {-1} end
local r = redis.call('ZRANK', KEYS[1], m)
if not r then return {-1} end
local n = redis.call('ZCARD', KEYS[1])
local limit = tonumber(ARGV[2])
local start = r - math.floor(limit / 2)
if start > n - limit then start = n - limit end
if start < 0 then start = 0 end
local rows = redis.call('ZRANGE', KEYS[1], start, start + limit - 1, 'WITHSCORES')
table.insert(rows, 1, start)
return rows
)";

// KEYS: custom ids, names. ARGV: custom id, create, new player id, name. {player, name, created}.
const char* const ACCOUNT_LUA = R"(
local p = redis.call('HGET', KEYS[1], ARGV[1])
if p then return {p, redis.call('HGET', KEYS[2], p) or '', 0} end
if ARGV[2] ~= '1' then return {} end
redis.call('HSET', KEYS[1], ARGV[1], ARGV[3])
redis.call('HSET', KEYS[2], ARGV[3], ARGV[4])
return {ARGV[3], ARGV[4], 1}
)";

// KEYS: generations, names. ARGV: player, expected. The generation to issue, or -1.
const char* const ROTATE_LUA = R"(
if redis.call('HEXISTS', KEYS[2], ARGV[1]) == 0 then return -1 end
local g = tonumber(redis.call('HGET', KEYS[1], ARGV[1]) or '0')
local e = tonumber(ARGV[2])
if e == -1 then return redis.call('HINCRBY', KEYS[1], ARGV[1], 2) end
if e == g then return redis.call('HINCRBY', KEYS[1], ARGV[1], 1) end
if e == g - 1 then return g end
return -1
)";

// Redis orders members of equal score by their bytes, so a fixed width makes the earlier
// achievement rank first: 1700000000000 becomes "0001700000000000". Rows relies on these 16 digits
// when it cuts a member apart.
std::string Padded(int64_t _ms) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016lld", static_cast<long long>(_ms));
  return buf;
}

// Copies by length, so embedded zero bytes survive. A nil or any other type gives an empty string,
// which callers cannot tell from a stored empty value.
std::string Str(const redisReply* _r) {
  return _r && (_r->type == REDIS_REPLY_STRING || _r->type == REDIS_REPLY_STATUS) ? std::string(_r->str, _r->len)
                                                                                  : std::string();
}

// Takes numbers in either form, since scripts return integers and SCAN or scores come as strings.
// A missing or unsuitable reply gives -1, the same value the scripts use for a refusal.
int64_t Int(const redisReply* _r) {
  if (!_r) return -1;
  if (_r->type == REDIS_REPLY_INTEGER) return _r->integer;
  if (_r->type == REDIS_REPLY_STRING) return std::strtoll(_r->str, nullptr, 10);
  return -1;
}

}  // namespace

// Redis names a cached script by the lowercase hex SHA-1 of its exact text, so the hash has to be
// taken from the very string that is sent.
std::string Sha1Hex(const std::string& _text) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(_text.data()), _text.size(), digest);
  static const char* const HEX = "0123456789abcdef";
  std::string out;
  for (unsigned char c : digest) {
    // High half first: the byte 0xa7 becomes "a7".
    out += HEX[c >> 4];
    out += HEX[c & 15];
  }
  return out;
}

std::unique_ptr<RedisBoardStore> RedisBoardStore::Connect(const std::string& _address, std::string& _error,
                                                          const std::string& _prefix) {
  RedisOptions options;
  options.address = _address;
  return Connect(options, _error, _prefix);
}

// Gives null with _error filled when the link cannot be opened or the old keys cannot be moved.
std::unique_ptr<RedisBoardStore> RedisBoardStore::Connect(const RedisOptions& _options, std::string& _error,
                                                          const std::string& _prefix) {
  std::shared_ptr<RedisLink> link = RedisLink::Open(_options, _error);
  if (!link) return nullptr;
  std::unique_ptr<RedisBoardStore> store(new RedisBoardStore());
  store->m_link = std::move(link);
  store->m_prefix = _prefix;
  store->m_submit.source = SUBMIT_LUA;
  store->m_around.source = AROUND_LUA;
  store->m_account.source = ACCOUNT_LUA;
  store->m_rotate.source = ROTATE_LUA;
  // Runs after the sources are set, as each hash is computed from its source.
  for (auto* s : {&store->m_submit, &store->m_around, &store->m_account, &store->m_rotate}) s->sha = Sha1Hex(s->source);
  // A cluster is left out: SCAN sees the keys of one node only, and RENAMENX needs both names in
  // the same slot.
  if (!store->m_link->IsCluster()) {
    try {
      store->MigrateLegacyKeys();
    } catch (const board::StoreUnavailable& e) {
      _error = std::string("redis: moving boards to their own keys failed: ") + e.what();
      return nullptr;
    }
  }
  return store;
}

RedisBoardStore::~RedisBoardStore() = default;

// Passes the reply through, or turns a missing one into an exception carrying the link's last
// error. The reply's type is not checked here; that is left to the callers.
RedisBoardStore::ReplyPtr RedisBoardStore::Need(ReplyPtr _reply) const {
  if (!_reply) throw board::StoreUnavailable(m_link->LastError());
  return _reply;
}

// Earlier versions kept every board under "{prefix}:board:NAME"; each moves once (RENAMENX, so
// instances starting together agree), and used run tokens follow to every board's namespace
// (a token names one board, but its old key does not say which).
void RedisBoardStore::MigrateLegacyKeys() {
  auto scan = [&](const std::string& _pattern) {
    std::vector<std::string> keys;
    std::string cursor = "0";
    // SCAN returns its keys in portions, some of them possibly empty; only a cursor of "0" marks
    // the end.
    do {
      ReplyPtr r = Need(m_link->Command({"SCAN", cursor, "MATCH", _pattern, "COUNT", "1000"}));
      if (r->type != REDIS_REPLY_ARRAY || r->elements != 2) throw board::StoreUnavailable("SCAN: unexpected reply");
      cursor = Str(r->element[0]);
      for (size_t i = 0; i < r->element[1]->elements; ++i) keys.push_back(Str(r->element[1]->element[i]));
    } while (cursor != "0");
    return keys;
  };
  const std::string legacy = "{" + m_prefix + "}:";
  size_t moved = 0;
  for (const std::string& key : scan(legacy + "board:*")) {
    // The 6 is the length of "board:". With prefix p, "{p}:board:daily" loses 4 + 6 characters and
    // leaves "daily".
    std::string board = key.substr(legacy.size() + 6);
    // RENAMENX answers 1 when it moved the key and 0 when the new name was already taken, so only
    // real moves are counted.
    moved += Int(Need(m_link->Command({"RENAMENX", key, BoardKey(board, "board")})).get()) == 1;
    Need(m_link->Command({"RENAMENX", legacy + "best:" + board, BoardKey(board, "best")}));
  }
  std::vector<std::string> runs = scan(legacy + "run:*");
  // With nothing moved and no old tokens there is no need to list the boards.
  if (runs.empty() && moved == 0) return;
  std::vector<std::string> boards;
  const std::string head = m_prefix + ":{", tail = "}:board";
  // Listed after the moves, so boards renamed just now are included: "p:{daily}:board" gives
  // "daily".
  for (const std::string& key : scan(head + "*" + tail))
    boards.push_back(key.substr(head.size(), key.size() - head.size() - tail.size()));
  for (const std::string& key : runs) {
    ReplyPtr value = Need(m_link->Command({"GET", key}));
    int64_t ttl = Int(Need(m_link->Command({"PTTL", key})).get());
    // PTTL is negative for a key that is gone or has no expiry; such tokens are not copied. The
    // copies get the remaining time, not a new term, and NX leaves a token alone that is already
    // recorded there.
    if (value->type == REDIS_REPLY_STRING && ttl > 0)
      for (const std::string& board : boards)
        Need(m_link->Command({"SET", BoardKey(board, "run:" + key.substr(legacy.size() + 4)), Str(value.get()), "PX",
                              std::to_string(ttl), "NX"}));
    // Deleted only after the copies are made: if one fails, the old key is still there for the
    // next start, and NX makes repeating the finished ones harmless.
    Need(m_link->Command({"DEL", key}));
  }
  std::cout << "gecko-server: moved " << moved << " boards and " << runs.size()
            << " used run tokens to per-board keys" << std::endl;
}

// A known custom id returns the stored player and name, and the new id and name passed in are
// ignored. The script answers with three elements when the player was found or created, and with
// an empty array when the id is unknown and _create is false.
std::optional<board::PlayerRecord> RedisBoardStore::FindOrCreatePlayer(const std::string& _customId, bool _create,
                                                                       const std::string& _newPlayerId,
                                                                       const std::string& _displayName) {
  ReplyPtr r = Need(m_link->Eval(m_account, {AccountKey("custom"), AccountKey("names")},
                                 {_customId, _create ? "1" : "0", _newPlayerId, _displayName}, _create));
  if (r->type != REDIS_REPLY_ARRAY) throw board::StoreUnavailable("account script: unexpected reply");
  if (r->elements != 3) return std::nullopt;
  return board::PlayerRecord{Str(r->element[0]), Str(r->element[1]), Int(r->element[2]) == 1};
}

std::optional<board::PlayerRecord> RedisBoardStore::GetPlayer(const std::string& _playerId) {
  ReplyPtr r = Need(m_link->Command({"HGET", AccountKey("names"), _playerId}, AccountKey("names")));
  // HGET answers nil for an unknown player.
  if (r->type != REDIS_REPLY_STRING) return std::nullopt;
  return board::PlayerRecord{_playerId, Str(r.get()), false};
}

// With generation 5 stored, expecting 5 stores and returns 6; a repeat that still expects 5 gets 6
// again, so a lost answer can be asked for once more. Expecting 3 gives nullopt, as does an
// unknown player. An expected -1 skips the comparison and adds 2: from 6 to 8, which leaves a
// holder of 6 two behind and therefore refused.
std::optional<int64_t> RedisBoardStore::RotateRefresh(const std::string& _playerId, int64_t _expected) {
  ReplyPtr r = Need(m_link->Eval(m_rotate, {AccountKey("gen"), AccountKey("names")},
                                 {_playerId, std::to_string(_expected)}, true));
  if (r->type != REDIS_REPLY_INTEGER) throw board::StoreUnavailable("refresh script: unexpected reply");
  if (r->integer < 0) return std::nullopt;
  return r->integer;
}

// A value of 120 over a best of 100 is stored as score -120 and the token as "120:1". Sending the
// same again returns the recorded outcome with the present rank; sending 130 with that token is a
// conflict. An equal value is no improvement, so the earlier time stands.
board::SubmitResult RedisBoardStore::Submit(const std::string& _board, const std::string& _playerId, int64_t _value,
                                            int64_t _achievedMs, const std::string& _runToken) {
  // Used run tokens are kept well past the life of a run token, then expire.
  ReplyPtr r = m_link->Eval(m_submit, {BoardKey(_board, "board"), BoardKey(_board, "best"), BoardKey(_board, "run:" + _runToken)},
                            {std::to_string(_value), Padded(_achievedMs), _playerId, _runToken, "604800"}, true);
  // Storage trouble becomes a status here rather than an exception, unlike in the reading calls.
  if (!r || r->type != REDIS_REPLY_ARRAY || r->elements != 2)
    return board::SubmitResult{board::SubmitStatus::StorageError, false, -1};
  if (Int(r->element[0]) < 0) return board::SubmitResult{board::SubmitStatus::RunTokenConflict, false, -1};
  return board::SubmitResult{board::SubmitStatus::Ok, Int(r->element[0]) == 1, Int(r->element[1])};
}

// Rows from member, score pairs starting at `_from`, with their names looked up in one go.
std::vector<board::BoardEntry> RedisBoardStore::Rows(const redisReply* _rows, size_t _from, int64_t _start) {
  std::vector<board::BoardEntry> out;
  std::vector<std::string> names{"HMGET", AccountKey("names")};
  // Steps by pairs and stops before a member that has no score after it.
  for (size_t i = _from; i + 1 < _rows->elements; i += 2) {
    std::string member = Str(_rows->element[i]);
    board::BoardEntry e;
    e.position = _start + static_cast<int64_t>(out.size());
    // In "0001700000000000:abc" the time is the first 16 characters, the colon is at index 16 and
    // the player id starts at 17.
    e.achieved_ms = std::strtoll(member.substr(0, 16).c_str(), nullptr, 10);
    e.player_id = member.size() > 17 ? member.substr(17) : std::string();
    // Undoes the negation made on submit: a score of -120 is a value of 120.
    e.value = -std::strtoll(Str(_rows->element[i + 1]).c_str(), nullptr, 10);
    names.push_back(e.player_id);
    out.push_back(std::move(e));
  }
  // HMGET without a field is an error in Redis, so an empty page ends here.
  if (out.empty()) return out;
  ReplyPtr r = Need(m_link->Command(names, AccountKey("names")));
  // HMGET answers in the order of the fields asked for, so index i belongs to row i. A player
  // without a stored name gets an empty one.
  for (size_t i = 0; i < out.size() && r->type == REDIS_REPLY_ARRAY && i < r->elements; ++i)
    out[i].display_name = Str(r->element[i]);
  return out;
}

std::vector<board::BoardEntry> RedisBoardStore::Top(const std::string& _board, int64_t _start, int _limit) {
  // Needed because ZRANGE reads an end of -1 as the last element: start 0 with limit 0 would
  // return the whole board.
  if (_limit <= 0) return {};
  const std::string key = BoardKey(_board, "board");
  // The end is inclusive: start 10 and limit 5 ask for 10 to 14.
  ReplyPtr r = Need(m_link->Command({"ZRANGE", key, std::to_string(_start), std::to_string(_start + _limit - 1),
                                     "WITHSCORES"}, key));
  if (r->type != REDIS_REPLY_ARRAY) throw board::StoreUnavailable("ZRANGE: unexpected reply");
  return Rows(r.get(), 0, _start);
}

// The script centres the window on the player and shifts it to stay on the board. With 100 entries
// and a limit of 11, rank 50 starts at 45, rank 98 at 89 instead of 93, and rank 2 at 0.
board::AroundResult RedisBoardStore::Around(const std::string& _board, const std::string& _playerId, int _limit) {
  board::AroundResult out;
  ReplyPtr r = Need(m_link->Eval(m_around, {BoardKey(_board, "board"), BoardKey(_board, "best")},
                                 {_playerId, std::to_string(_limit)}));
  if (r->type != REDIS_REPLY_ARRAY || r->elements == 0) throw board::StoreUnavailable("around script: unexpected reply");
  if (Int(r->element[0]) < 0) return out;
  out.ranked = true;
  // The first element is the window's start, so the pairs begin at index 1.
  out.entries = Rows(r.get(), 1, Int(r->element[0]));
  return out;
}

// Redis counts a missing key as 0, so an unknown board is simply empty.
int64_t RedisBoardStore::Count(const std::string& _board) {
  const std::string key = BoardKey(_board, "board");
  ReplyPtr r = Need(m_link->Command({"ZCARD", key}, key));
  return r->type == REDIS_REPLY_INTEGER ? r->integer : 0;
}

}  // namespace gecko::server
