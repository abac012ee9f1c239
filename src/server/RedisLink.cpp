/*
 * Sends commands to Redis over a pool of blocking connections and works out which node should get
 * them. Eval builds on Command, which picks an address and follows redirects or a fail-over, while
 * Send makes a single attempt on one node. A connection belongs to one caller between Acquire and
 * Release, so the pool holds idle ones only. The mutex covers the pool, the primary, the slot
 * table and the last error, and is not held during network calls.
 */
#include "server/RedisLink.h"

#include <hiredis/hiredis.h>

#include <chrono>
#include <cstdlib>

namespace gecko::server {
namespace {

constexpr int SLOTS = 16384;
// Redirects followed after the first attempt, so a command is sent at most five times.
constexpr int MAX_REDIRECTS = 4;

// The CRC that Redis Cluster specifies for key slots: polynomial 0x1021, starting at 0, high bit
// first. "123456789" gives 0x31C3. Any deviation would send keys to the wrong nodes.
uint16_t Crc16(const char* _data, size_t _len) {
  uint16_t crc = 0;
  for (size_t i = 0; i < _len; ++i) {
    crc ^= static_cast<uint16_t>(static_cast<unsigned char>(_data[i]) << 8);
    for (int b = 0; b < 8; ++b) crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
  }
  return crc;
}

// Splits at the last colon, so colons inside the host stay there. A port that is not a number
// reads as 0 and is refused.
bool SplitAddress(const std::string& _address, std::string& _host, int& _port) {
  size_t colon = _address.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= _address.size()) return false;
  _host = _address.substr(0, colon);
  _port = std::atoi(_address.c_str() + colon + 1);
  return _port > 0 && _port < 65536;
}

// 1500 ms becomes 1 s and 500000 µs.
timeval Millis(int _ms) { return timeval{_ms / 1000, (_ms % 1000) * 1000}; }

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string Text(const redisReply* _r) {
  return _r && _r->str ? std::string(_r->str, _r->len) : std::string();
}

}  // namespace

// Only the text between the first '{' and the next '}' counts: "{gecko}:a" and "{gecko}:b" share a
// slot. With "{}" or no closing brace the whole key is hashed.
int RedisKeySlot(const std::string& _key) {
  size_t open = _key.find('{');
  if (open != std::string::npos) {
    size_t close = _key.find('}', open + 1);
    if (close != std::string::npos && close > open + 1)
      return Crc16(_key.data() + open + 1, close - open - 1) % SLOTS;
  }
  return Crc16(_key.data(), _key.size()) % SLOTS;
}

std::unique_ptr<RedisLink> RedisLink::Open(const RedisOptions& _options, std::string& _error) {
  std::string host;
  int port = 0;
  for (const auto& a : _options.sentinels)
    if (!SplitAddress(a, host, port)) {
      _error = "a Sentinel address must be HOST:PORT, got '" + a + "'";
      return nullptr;
    }
  if (_options.sentinels.empty() && !SplitAddress(_options.address, host, port)) {
    _error = "--redis wants HOST:PORT, got '" + _options.address + "'";
    return nullptr;
  }
  if (!_options.sentinels.empty() && _options.masterName.empty()) {
    _error = "Sentinel needs the primary's name (--redis-master)";
    return nullptr;
  }
  std::unique_ptr<RedisLink> link(new RedisLink(_options));
  // Must precede the first Command, which indexes this table by slot. An empty entry means the
  // node is not known yet.
  if (link->m_options.cluster) link->m_slots.assign(SLOTS, std::string());
  // Has to come before the PING, because with Sentinel the primary's address is empty until
  // Resolve has found it.
  if (!link->m_options.sentinels.empty() && !link->Resolve()) {
    _error = "no Sentinel knows a primary named '" + _options.masterName + "': " + link->LastError();
    return nullptr;
  }
  ReplyPtr pong = link->Command({"PING"});
  if (!pong) {
    _error = "redis " + (link->m_options.sentinels.empty() ? _options.address : link->Primary()) + ": " +
             link->LastError();
    return nullptr;
  }
  return link;
}

// Frees pooled connections only, so no command may still be running when the link is destroyed.
RedisLink::~RedisLink() {
  for (auto& [address, contexts] : m_pool)
    for (redisContext* c : contexts) redisFree(c);
}

// -1 means no failure so far. A later success does not clear the time, so this can be true
// although Redis answers again.
bool RedisLink::FailedWithin(int64_t _ms) const {
  int64_t at = m_failedAtMs.load();
  return at >= 0 && SteadyMs() - at < _ms;
}

std::string RedisLink::LastError() const {
  std::lock_guard lock(m_mutex);
  return m_lastError;
}

// Takes the mutex, which is not recursive, so it must not be called with the lock held.
void RedisLink::SetError(const std::string& _text) {
  std::lock_guard lock(m_mutex);
  m_lastError = _text;
}

std::string RedisLink::Primary() {
  std::lock_guard lock(m_mutex);
  return m_options.sentinels.empty() ? m_options.address : m_primary;
}

// Asks the Sentinels in order and takes the first that names a primary; unreachable or unknowing
// ones only leave an error text. False means none did, and `m_primary` stays as it was.
bool RedisLink::Resolve() {
  for (const auto& sentinel : m_options.sentinels) {
    std::string host;
    int port = 0;
    SplitAddress(sentinel, host, port);
    redisContext* c = redisConnectWithTimeout(host.c_str(), port, Millis(m_options.timeoutMs));
    if (!c || c->err) {
      SetError("Sentinel " + sentinel + ": " + (c ? c->errstr : "cannot connect"));
      if (c) redisFree(c);
      continue;
    }
    redisSetTimeout(c, Millis(m_options.timeoutMs));
    auto* r = static_cast<redisReply*>(redisCommand(c, "SENTINEL get-master-addr-by-name %s", m_options.masterName.c_str()));
    std::string found;
    if (r && r->type == REDIS_REPLY_ARRAY && r->elements == 2)
      found = Text(r->element[0]) + ":" + Text(r->element[1]);
    else
      SetError("Sentinel " + sentinel + " does not know '" + m_options.masterName + "'");
    if (r) freeReplyObject(r);
    redisFree(c);
    if (found.empty()) continue;
    // Idle connections to the former primary are moved out under the lock and closed after it, so
    // other threads do not wait for the closing.
    std::vector<redisContext*> stale;
    {
      std::lock_guard lock(m_mutex);
      if (found != m_primary && !m_primary.empty()) {
        auto it = m_pool.find(m_primary);
        if (it != m_pool.end()) {
          stale.swap(it->second);
          m_pool.erase(it);
        }
      }
      m_primary = found;
    }
    for (redisContext* s : stale) redisFree(s);
    return true;
  }
  return false;
}

// Reuses the most recently returned connection, or opens one outside the lock so that a slow
// connect does not block other threads. The caller must hand a non-null result to Release.
redisContext* RedisLink::Acquire(const std::string& _address) {
  {
    std::lock_guard lock(m_mutex);
    auto it = m_pool.find(_address);
    if (it != m_pool.end() && !it->second.empty()) {
      redisContext* c = it->second.back();
      it->second.pop_back();
      return c;
    }
  }
  std::string host;
  int port = 0;
  if (!SplitAddress(_address, host, port)) {
    SetError("no Redis address known");
    return nullptr;
  }
  redisContext* c = redisConnectWithTimeout(host.c_str(), port, Millis(m_options.timeoutMs));
  if (!c || c->err) {
    SetError("redis " + _address + ": " + (c ? c->errstr : "cannot connect"));
    if (c) redisFree(c);
    return nullptr;
  }
  redisSetTimeout(c, Millis(m_options.timeoutMs));
  return c;
}

void RedisLink::Release(const std::string& _address, redisContext* _ctx) {
  if (_ctx->err) {  // broken or timed out: its stream may hold a late reply
    redisFree(_ctx);
    return;
  }
  std::lock_guard lock(m_mutex);
  m_pool[_address].push_back(_ctx);
}

// Null has two meanings: with `_transportFailed` set, no usable answer came; without it, the
// command ran but too few replicas confirmed it. Command looks for a new primary only in the first
// case.
RedisLink::ReplyPtr RedisLink::Send(const std::string& _address, const std::vector<std::string>& _args, bool _write,
                                    bool _asking, bool& _transportFailed) {
  ReplyPtr none(nullptr, freeReplyObject);
  _transportFailed = false;
  redisContext* c = Acquire(_address);
  if (!c) {
    _transportFailed = true;
    m_failedAtMs = SteadyMs();
    return none;
  }
  std::vector<const char*> argv;
  std::vector<size_t> lens;
  for (const auto& a : _args) {
    argv.push_back(a.data());
    lens.push_back(a.size());
  }
  const bool wait = _write && m_options.replicas > 0;
  // Commands are queued and sent together, and their replies must be read in the same order:
  // ASKING, the command, WAIT. ASKING applies to the next command only, so both must use the same
  // connection.
  if (_asking) redisAppendCommand(c, "ASKING");
  redisAppendCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lens.data());
  if (wait) {
    redisAppendCommand(c, "WAIT %d %d", m_options.replicas, m_options.waitMs);
    // WAIT may block for `waitMs` on the server, so the read deadline grows by that much: 1000 +
    // 500 ms with the defaults.
    redisSetTimeout(c, Millis(m_options.timeoutMs + m_options.waitMs));
  }
  auto next = [&]() -> ReplyPtr {
    void* r = nullptr;
    if (redisGetReply(c, &r) != REDIS_OK) return ReplyPtr(nullptr, freeReplyObject);
    return ReplyPtr(static_cast<redisReply*>(r), freeReplyObject);
  };
  bool ok = true;
  if (_asking) ok = static_cast<bool>(next());
  ReplyPtr reply = ok ? next() : ReplyPtr(nullptr, freeReplyObject);
  ReplyPtr acked = wait && reply ? next() : ReplyPtr(nullptr, freeReplyObject);
  if (!reply || (wait && !acked)) {
    SetError("redis " + _address + ": " + (c->err ? c->errstr : "no reply"));
    _transportFailed = true;
    m_failedAtMs = SteadyMs();
    // A failed read leaves `err` set, so Release closes the connection. That also disposes of the
    // longer timeout, which is reset only on success below.
    Release(_address, c);
    return none;
  }
  if (wait) redisSetTimeout(c, Millis(m_options.timeoutMs));
  Release(_address, c);
  // Error replies skip this check, so that NOSCRIPT, MOVED and READONLY reach Command whatever
  // WAIT returned.
  if (wait && reply->type != REDIS_REPLY_ERROR &&
      (acked->type != REDIS_REPLY_INTEGER || acked->integer < m_options.replicas)) {
    // Written on the primary but not yet on a replica: a fail-over now could lose it.
    SetError("redis " + _address + ": WAIT saw " + std::to_string(acked->type == REDIS_REPLY_INTEGER ? acked->integer : 0) +
             " of " + std::to_string(m_options.replicas) + " replicas");
    return none;
  }
  return reply;
}

// Starts at the node learnt for the slot, or at the configured address when none is known. The
// caller sees an error reply only for NOSCRIPT; others become null with the text in LastError.
RedisLink::ReplyPtr RedisLink::Command(const std::vector<std::string>& _args, const std::string& _slotKey,
                                       bool _write) {
  ReplyPtr none(nullptr, freeReplyObject);
  std::string address;
  int slot = -1;
  if (m_options.cluster && !_slotKey.empty()) {
    slot = RedisKeySlot(_slotKey);
    std::lock_guard lock(m_mutex);
    address = m_slots[static_cast<size_t>(slot)];
  }
  if (address.empty()) address = Primary();
  bool asking = false, resolved = false;
  for (int attempt = 0; attempt <= MAX_REDIRECTS; ++attempt) {
    bool failed = false;
    ReplyPtr reply = Send(address, _args, _write, asking, failed);
    asking = false;
    if (failed || (reply && reply->type == REDIS_REPLY_ERROR && Text(reply.get()).rfind("READONLY", 0) == 0)) {
      // The primary went away or became a replica: Sentinel may know its successor.
      if (m_options.sentinels.empty() || resolved) return none;
      resolved = true;
      std::string before = address;
      if (!Resolve() || Primary() == before) return none;
      address = Primary();
      continue;
    }
    if (!reply) return none;
    if (reply->type != REDIS_REPLY_ERROR) return reply;
    std::string text = Text(reply.get());
    bool moved = text.rfind("MOVED ", 0) == 0, ask = text.rfind("ASK ", 0) == 0;
    if (m_options.cluster && (moved || ask)) {
      // "MOVED 866 node:7001" gives the address after the last space and slot 866 after the first.
      size_t space = text.rfind(' ');
      address = text.substr(space + 1);
      // MOVED is permanent, so the slot table learns it. ASK concerns one command while a slot is
      // being moved, so it is not stored and only sets the ASKING prefix.
      if (moved) {
        int to = std::atoi(text.c_str() + text.find(' ') + 1);
        std::lock_guard lock(m_mutex);
        if (to >= 0 && to < SLOTS) m_slots[static_cast<size_t>(to)] = address;
      }
      asking = ask;
      continue;
    }
    SetError(text);
    if (text.rfind("NOSCRIPT", 0) == 0) return reply;  // Eval loads the script
    return none;
  }
  SetError("too many Cluster redirections");
  return none;
}

RedisLink::ReplyPtr RedisLink::Eval(Script& _script, const std::vector<std::string>& _keys,
                                    const std::vector<std::string>& _args, bool _write) {
  std::vector<std::string> cmd{"EVALSHA", _script.sha, std::to_string(_keys.size())};
  cmd.insert(cmd.end(), _keys.begin(), _keys.end());
  cmd.insert(cmd.end(), _args.begin(), _args.end());
  const std::string slotKey = _keys.empty() ? std::string() : _keys.front();
  ReplyPtr reply = _script.sha.empty() ? ReplyPtr(nullptr, freeReplyObject) : Command(cmd, slotKey, _write);
  // An error here can only be NOSCRIPT, meaning the script did not run, so sending it again is no
  // repeat. EVAL also caches it on that node for the next EVALSHA. A null reply is not retried, as
  // the script may have run.
  if (_script.sha.empty() || (reply && reply->type == REDIS_REPLY_ERROR)) {
    cmd[0] = "EVAL";
    cmd[1] = _script.source;
    reply = Command(cmd, slotKey, _write);
    if (reply && reply->type == REDIS_REPLY_ERROR) return ReplyPtr(nullptr, freeReplyObject);
  }
  return reply;
}

}  // namespace gecko::server
