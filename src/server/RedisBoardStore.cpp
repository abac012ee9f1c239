/*
 * Carries out board and account operations as Redis commands and Lua scripts, then turns the
 * replies into board types. Connect loads the scripts first, because Eval calls them by hash; Eval
 * builds the command and Command sends it over a pooled connection. The pool is the state that
 * calls share, so threads can run commands side by side on separate connections. A failed command
 * comes back as a null reply, which each operation maps to its own empty or error result.
 */
#include "server/RedisBoardStore.h"

#include <hiredis/hiredis.h>

#include <cstdio>
#include <cstdlib>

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

// KEYS: board set, names. ARGV: start, stop. Rows as member, score, name.
const char* const RANGE_LUA = R"(
local rows = redis.call('ZRANGE', KEYS[1], ARGV[1], ARGV[2], 'WITHSCORES')
local out = {}
for i = 1, #rows, 2 do
  local m = rows[i]
  out[#out + 1] = m
  out[#out + 1] = rows[i + 1]
  out[#out + 1] = redis.call('HGET', KEYS[2], string.sub(m, 18)) or ''
end
return out
)";

// KEYS: board set, best members, names. ARGV: player, limit. {start, rows...}, or {-1} unranked.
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
local out = {start}
for i = 1, #rows, 2 do
  out[#out + 1] = rows[i]
  out[#out + 1] = rows[i + 1]
  out[#out + 1] = redis.call('HGET', KEYS[3], string.sub(rows[i], 18)) or ''
end
return out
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

// KEYS: generations, names. ARGV: player, expected. The new generation, or -1.
const char* const ROTATE_LUA = R"(
if redis.call('HEXISTS', KEYS[2], ARGV[1]) == 0 then return -1 end
local g = tonumber(redis.call('HGET', KEYS[1], ARGV[1]) or '0')
if ARGV[2] ~= '-1' and tonumber(ARGV[2]) ~= g then return -1 end
return redis.call('HINCRBY', KEYS[1], ARGV[1], 1)
)";

// Redis orders equal scores by the bytes of the member, so the time needs a fixed width for the
// earlier one to come first: unpadded, "1000" would sort before "999". The width also lets the
// scripts and ParseRows cut the player id at a fixed place, after 16 digits and a colon.
std::string Padded(int64_t _ms) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016lld", static_cast<long long>(_ms));
  return buf;
}

std::string Str(const redisReply* _r) {
  return _r && (_r->type == REDIS_REPLY_STRING || _r->type == REDIS_REPLY_STATUS) ? std::string(_r->str, _r->len)
                                                                                  : std::string();
}

// Takes integers and numeric strings, since scripts return both. Anything else, a missing reply
// included, is -1, which callers read as no rank or a refusal.
int64_t Int(const redisReply* _r) {
  if (!_r) return -1;
  if (_r->type == REDIS_REPLY_INTEGER) return _r->integer;
  if (_r->type == REDIS_REPLY_STRING) return std::strtoll(_r->str, nullptr, 10);
  return -1;
}

}  // namespace

std::unique_ptr<RedisBoardStore> RedisBoardStore::Connect(const std::string& _address, std::string& _error,
                                                          const std::string& _prefix) {
  // The last colon splits host from port; a colon in first place would leave the host empty.
  size_t colon = _address.rfind(':');
  if (colon == std::string::npos || colon == 0) {
    _error = "--redis wants HOST:PORT, got '" + _address + "'";
    return nullptr;
  }
  std::unique_ptr<RedisBoardStore> store(new RedisBoardStore());
  store->m_host = _address.substr(0, colon);
  store->m_port = std::atoi(_address.c_str() + colon + 1);
  store->m_prefix = _prefix;
  store->m_submit.source = SUBMIT_LUA;
  store->m_range.source = RANGE_LUA;
  store->m_around.source = AROUND_LUA;
  store->m_account.source = ACCOUNT_LUA;
  store->m_rotate.source = ROTATE_LUA;
  for (Script* s : {&store->m_submit, &store->m_range, &store->m_around, &store->m_account, &store->m_rotate}) {
    // Loading doubles as the connection test: the first script already fails when the server
    // cannot be reached.
    ReplyPtr sha = store->Command({"SCRIPT", "LOAD", s->source});
    if (!sha || sha->type != REDIS_REPLY_STRING) {
      _error = "redis " + _address + ": " + (sha ? Str(sha.get()) : "cannot connect");
      return nullptr;
    }
    s->sha = Str(sha.get());
  }
  return store;
}

// Frees the idle connections only. One that is borrowed is not in the pool, so no call may still
// be running here.
RedisBoardStore::~RedisBoardStore() {
  for (redisContext* c : m_pool) redisFree(c);
}

// Takes the most recently returned connection, or opens a new one when none is idle. The pool has
// no upper limit: it grows to the largest number of commands that ran at once. The caller must
// pass the result to Release.
redisContext* RedisBoardStore::Acquire() {
  {
    std::lock_guard lock(m_poolMutex);
    if (!m_pool.empty()) {
      redisContext* c = m_pool.back();
      m_pool.pop_back();
      return c;
    }
  }
  // Connecting happens outside the lock, so a slow server does not hold up threads that could use
  // an idle connection. The same two seconds then limit each read and write.
  timeval timeout{2, 0};
  redisContext* c = redisConnectWithTimeout(m_host.c_str(), m_port, timeout);
  if (!c || c->err) {
    if (c) redisFree(c);
    return nullptr;
  }
  redisSetTimeout(c, timeout);
  return c;
}

void RedisBoardStore::Release(redisContext* _ctx) {
  // A read that timed out sets err too. Reusing that connection could hand its late reply to the
  // next command.
  if (_ctx->err) {  // a broken connection is not reused
    redisFree(_ctx);
    return;
  }
  std::lock_guard lock(m_poolMutex);
  m_pool.push_back(_ctx);
}

// Sends one command and waits for its reply. Lengths go along with the pointers, so arguments may
// hold spaces or zero bytes. Null means no connection or a broken one; in the second case the
// server may still have run the command, and it is not sent again here.
RedisBoardStore::ReplyPtr RedisBoardStore::Command(const std::vector<std::string>& _args) {
  ReplyPtr none(nullptr, freeReplyObject);
  redisContext* c = Acquire();
  if (!c) return none;
  std::vector<const char*> argv;
  std::vector<size_t> lens;
  for (const auto& a : _args) {
    argv.push_back(a.data());
    lens.push_back(a.size());
  }
  void* reply = redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lens.data());
  // The reply owns its memory, so the connection can go back before the reply is read.
  Release(c);
  return ReplyPtr(static_cast<redisReply*>(reply), freeReplyObject);
}

// Runs a script by its hash, with the key count telling Redis where keys end and arguments begin.
// Key puts the prefix in braces, which Redis Cluster hashes alone, so all keys of a script fall in
// one slot.
RedisBoardStore::ReplyPtr RedisBoardStore::Eval(Script& _script, const std::vector<std::string>& _keys,
                                                const std::vector<std::string>& _args) {
  std::vector<std::string> cmd{"EVALSHA", _script.sha, std::to_string(_keys.size())};
  cmd.insert(cmd.end(), _keys.begin(), _keys.end());
  cmd.insert(cmd.end(), _args.begin(), _args.end());
  ReplyPtr reply = Command(cmd);
  // NOSCRIPT means nothing was run, so sending the call again cannot apply it twice. EVAL also
  // caches the source, and later calls by hash work again.
  if (reply && reply->type == REDIS_REPLY_ERROR && std::string(reply->str, reply->len).rfind("NOSCRIPT", 0) == 0) {
    cmd[0] = "EVAL";  // the server lost its script cache (a restart, a fail-over)
    cmd[1] = _script.source;
    reply = Command(cmd);
  }
  if (reply && reply->type == REDIS_REPLY_ERROR) return ReplyPtr(nullptr, freeReplyObject);
  return reply;
}

std::optional<board::PlayerRecord> RedisBoardStore::FindOrCreatePlayer(const std::string& _customId, bool _create,
                                                                       const std::string& _newPlayerId,
                                                                       const std::string& _displayName) {
  // A known custom id keeps its stored name, and the new id and name are ignored. An unknown one
  // with `_create` off gives an empty array, hence the check for three elements.
  ReplyPtr r = Eval(m_account, {Key("custom"), Key("names")}, {_customId, _create ? "1" : "0", _newPlayerId, _displayName});
  if (!r || r->type != REDIS_REPLY_ARRAY || r->elements != 3) return std::nullopt;
  return board::PlayerRecord{Str(r->element[0]), Str(r->element[1]), Int(r->element[2]) == 1};
}

std::optional<board::PlayerRecord> RedisBoardStore::GetPlayer(const std::string& _playerId) {
  ReplyPtr r = Command({"HGET", Key("names"), _playerId});
  if (!r || r->type != REDIS_REPLY_STRING) return std::nullopt;
  return board::PlayerRecord{_playerId, Str(r.get()), false};
}

// Moves the player's generation on by one if it still equals `_expected`; -1 skips that
// comparison. A player without a stored generation counts as 0. With 4 stored, two calls expecting
// 4 cannot both win: the first returns 5, the second nothing.
std::optional<int64_t> RedisBoardStore::RotateRefresh(const std::string& _playerId, int64_t _expected) {
  ReplyPtr r = Eval(m_rotate, {Key("gen"), Key("names")}, {_playerId, std::to_string(_expected)});
  if (!r || r->type != REDIS_REPLY_INTEGER || r->integer < 0) return std::nullopt;
  return r->integer;
}

// Keeps a player's best value only. With 500 stored as score -500, 500 again changes nothing and
// keeps the earlier time, while 600 removes the old member before adding the new one; the member
// contains the time, so without the removal the player would have two rows. A run token sent again
// with the same value repeats the first "improved" answer with the current rank, and with another
// value it is a conflict. An empty token skips these checks.
board::SubmitResult RedisBoardStore::Submit(const std::string& _board, const std::string& _playerId, int64_t _value,
                                            int64_t _achievedMs, const std::string& _runToken) {
  // Used run tokens are kept well past the life of a run token, then expire.
  ReplyPtr r = Eval(m_submit, {Key("board:" + _board), Key("best:" + _board), Key("run:" + _runToken)},
                    {std::to_string(_value), Padded(_achievedMs), _playerId, _runToken, "604800"});
  if (!r || r->type != REDIS_REPLY_ARRAY || r->elements != 2)
    return board::SubmitResult{board::SubmitStatus::StorageError, false, -1};
  if (Int(r->element[0]) < 0) return board::SubmitResult{board::SubmitStatus::RunTokenConflict, false, -1};
  return board::SubmitResult{board::SubmitStatus::Ok, Int(r->element[0]) == 1, Int(r->element[1])};
}

std::vector<board::BoardEntry> RedisBoardStore::ParseRows(const redisReply* _reply, size_t _from,
                                                          int64_t _start) const {
  std::vector<board::BoardEntry> out;
  // Rows come as member, score, name. Score "-500" becomes value 500, and with `_start` 20 the
  // second row gets position 21. An incomplete last row is dropped.
  for (size_t i = _from; i + 2 < _reply->elements; i += 3) {
    std::string member = Str(_reply->element[i]);
    board::BoardEntry e;
    e.position = _start + static_cast<int64_t>(out.size());
    e.achieved_ms = std::strtoll(member.substr(0, 16).c_str(), nullptr, 10);
    e.player_id = member.size() > 17 ? member.substr(17) : std::string();
    e.value = -std::strtoll(Str(_reply->element[i + 1]).c_str(), nullptr, 10);
    e.display_name = Str(_reply->element[i + 2]);
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<board::BoardEntry> RedisBoardStore::Top(const std::string& _board, int64_t _start, int _limit) {
  // Without this, start 0 and limit 0 would ask for 0 to -1, which Redis takes as the whole board.
  if (_limit <= 0) return {};
  ReplyPtr r = Eval(m_range, {Key("board:" + _board), Key("names")},
                    {std::to_string(_start), std::to_string(_start + _limit - 1)});
  if (!r || r->type != REDIS_REPLY_ARRAY) return {};
  return ParseRows(r.get(), 0, _start);
}

// The script centres the window on the player, then shifts it to stay on the board: of 100
// entries, rank 98 with limit 10 would start at 93 and is moved back to 90. A Redis failure looks
// the same as an unranked player.
board::AroundResult RedisBoardStore::Around(const std::string& _board, const std::string& _playerId, int _limit) {
  board::AroundResult out;
  ReplyPtr r = Eval(m_around, {Key("board:" + _board), Key("best:" + _board), Key("names")},
                    {_playerId, std::to_string(_limit)});
  if (!r || r->type != REDIS_REPLY_ARRAY || r->elements == 0 || Int(r->element[0]) < 0) return out;
  out.ranked = true;
  // Element 0 is the position of the first row, so the rows begin at 1.
  out.entries = ParseRows(r.get(), 1, Int(r->element[0]));
  return out;
}

// A board with no entries has no key, and ZCARD gives 0 for it, the same as a failure does here.
int64_t RedisBoardStore::Count(const std::string& _board) {
  ReplyPtr r = Command({"ZCARD", Key("board:" + _board)});
  return r && r->type == REDIS_REPLY_INTEGER ? r->integer : 0;
}

}  // namespace gecko::server
