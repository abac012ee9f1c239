/*
 * Serves a JSON API for log-ins, runs, score submissions and board reads, plus an HTML board page,
 * over one board store. The constructor fills the route table and hands the transport its
 * callbacks; a request then enters through Handle, which runs the first matching route and logs
 * the answer. A failed check writes its own reply and ends the handler at once. Log-in gives out a
 * signed session and refresh pair; the session opens the player routes, and a run token taken at
 * the start of a run vouches for the score sent later. A store that stops answering throws, and
 * the guard macro turns that into a 503.
 */
#include "server/GameServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <ctime>

#include "server/BoardPage.h"
#include "server/HttpTransport.h"
#include "server/ServerReply.h"

// A route body whose store stops answering answers 503 (see Unavailable).
#define GECKO_STORE_GUARD \
  catch (const board::StoreUnavailable& _e) { Unavailable(_resp, "store unavailable", _e.what()); }

namespace gecko::server {
namespace {

using nlohmann::json;

constexpr size_t MAX_BODY = 1024;
// Used both as a route pattern and as the exact path that earns the larger body limit, so it must
// hold no characters special to a regex.
const char* const EVENTS_PATH = "/v1/events";
// ParseCount alone would let a start through up to 9,999,999,999; GetTop narrows it to this.
constexpr int64_t MAX_START = 1'000'000'000;
const char* const SESSION_COOKIE = "gecko_session";

int64_t SystemMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The body as a JSON object, or a 400 already written.
std::optional<json> ReadObject(const httplib::Request& _req, httplib::Response& _resp) {
  if (_req.body.size() > MAX_BODY) {
    Fail(_resp, 413, "body over 1 KB");
    return std::nullopt;
  }
  // With exceptions turned off, a syntax error comes back as a discarded value, so bad input gets
  // the 400 below and not the 500 of Handle's catch-all.
  json body = json::parse(_req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    Fail(_resp, 400, "body must be a JSON object");
    return std::nullopt;
  }
  return body;
}

// A whole non-negative decimal number of at most 10 digits, or none.
std::optional<int64_t> ParseCount(const std::string& _text) {
  // Ten digits reach at most 9,999,999,999, which fits an int64_t, so the loop below cannot
  // overflow.
  if (_text.empty() || _text.size() > 10) return std::nullopt;
  int64_t v = 0;
  for (char c : _text) {
    // Signs, spaces and decimal points are refused here, while leading zeros pass: "007" gives 7.
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// The query's limit (1-100, `_default` when absent), or a 400 already written.
std::optional<int> ReadLimit(const httplib::Request& _req, httplib::Response& _resp, int _default) {
  // Only an absent limit takes the default; one that is present but empty fails in ParseCount and
  // gets the 400.
  if (!_req.has_param("limit")) return _default;
  auto v = ParseCount(_req.get_param_value("limit"));
  if (!v || *v < 1 || *v > 100) {
    Fail(_resp, 400, "limit must be a whole number from 1 to 100");
    return std::nullopt;
  }
  return static_cast<int>(*v);
}

json EntriesJson(const std::vector<board::BoardEntry>& _entries) {
  // Starts as an array, so an empty board gives [] in the reply and not null.
  json out = json::array();
  for (const auto& e : _entries)
    out.push_back({{"position", e.position}, {"player_id", e.player_id}, {"display_name", e.display_name},
                   {"value", e.value}});
  return out;
}

// Set when routing starts; a request the transport refuses before routing has none.
thread_local std::optional<std::chrono::steady_clock::time_point> t_requestStart;

}  // namespace

// The fields are name, maxValue, perSecond and slack. A 60-second run may thus claim up to 20 + 10
// * 60 = 620 on the first board and 2000 + 2000 * 60 = 122,000 on the second.
std::vector<BoardRule> DefaultBoards() {
  // A landing takes well over a tenth of a second; a landing's score is a countdown of a few
  // hundred at most.
  return {BoardRule{"Distance Leaderboard", 1'000'000, 10.0, 20},
          BoardRule{"Score Leaderboard", 100'000'000, 2000.0, 2000}};
}

// Decodes one code point per turn: the lead byte gives the length and the top bits, and each
// further byte adds six bits. Empty text passes, so a caller that needs content must check for it.
bool IsCleanUtf8(const std::string& _text, size_t _maxChars) {
  size_t chars = 0;
  for (size_t i = 0; i < _text.size();) {
    unsigned char c = static_cast<unsigned char>(_text[i]);
    uint32_t cp;
    size_t len;
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
    else return false;
    // A sequence cut off by the end of the text is refused here, before the loop below would read
    // past it.
    if (i + len > _text.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(_text[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      // For the bytes C3 A9, cp starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Indexed by sequence length: the smallest code point that needs that many bytes. It refuses
    // overlong forms, such as C0 AF, which decodes to 0x2F though two bytes must give at least
    // 0x80.
    static const uint32_t MIN_FOR_LEN[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < MIN_FOR_LEN[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    // Tab and line breaks fall under 0x20 and are refused too, as are DEL and the range 0x80 to
    // 0x9F.
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return false;
    i += len;
    // Counts code points, not bytes; a text of exactly _maxChars still passes.
    if (++chars > _maxChars) return false;
  }
  return true;
}

// Walks the parts between semicolons and returns the first match. In "a=1; gecko_session=xyz",
// "a=1" does not match, the second part loses its leading space, and "xyz" comes back. A missing
// cookie and one with no value look the same to the caller.
std::string CookieValue(const std::string& _header, const std::string& _name) {
  size_t pos = 0;
  while (pos < _header.size()) {
    size_t end = _header.find(';', pos);
    if (end == std::string::npos) end = _header.size();
    std::string part = _header.substr(pos, end - pos);
    size_t first = part.find_first_not_of(' ');
    if (first != std::string::npos) part = part.substr(first);
    // The "=" belongs to the prefix, so a cookie whose name merely begins with _name does not
    // match.
    if (part.rfind(_name + "=", 0) == 0) return part.substr(_name.size() + 1);
    pos = end + 1;
  }
  return {};
}

bool IsCleanDisplayName(const std::string& _text, size_t _maxChars) {
  if (!IsCleanUtf8(_text, _maxChars)) return false;
  // Clean UTF-8 by now: every mark below is three bytes, E2 80 8B-8D / AA-AE, E2 81 A6-A9, EF BB BF.
  for (size_t i = 0; i + 2 < _text.size(); ++i) {
    // Each offset is tried, yet a match can only begin at a character: in valid UTF-8, E2 and EF
    // are lead bytes and cannot occur inside a sequence.
    auto b0 = static_cast<unsigned char>(_text[i]), b1 = static_cast<unsigned char>(_text[i + 1]),
         b2 = static_cast<unsigned char>(_text[i + 2]);
    if (b0 == 0xE2 && b1 == 0x80 && ((b2 >= 0x8B && b2 <= 0x8D) || (b2 >= 0xAA && b2 <= 0xAE))) return false;
    if (b0 == 0xE2 && b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9) return false;
    if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF) return false;
  }
  return true;
}

// _settings is moved from, so the later initializers read m_settings. That works because members
// are initialized in the order of their declaration; m_settings must stay declared ahead of the
// signer and the limiters.
GameServer::GameServer(board::BoardStore& _store, ServerSettings _settings, std::function<int64_t()> _clockMs)
    : m_store(_store),
      m_settings(std::move(_settings)),
      m_clockMs(_clockMs ? std::move(_clockMs) : SystemMs),
      m_signer(m_settings.secret),
      m_loginLimit(m_settings.loginPerMinute),
      m_writeLimit(m_settings.writePerMinute),
      m_readLimit(m_settings.readPerMinute),
      m_eventLimit(m_settings.eventBatchesPerMinute),
      m_pageScriptHash(Sha256Base64(BoardPageScript())) {
  if (m_settings.sharedLimits) {
    // The login and read limiters both take "ip:" keys, so each limiter is given a name of its own
    // beside the common prefix.
    m_loginLimit.Share(m_settings.sharedLimits, m_settings.limitPrefix, "login");
    m_writeLimit.Share(m_settings.sharedLimits, m_settings.limitPrefix, "write");
    m_readLimit.Share(m_settings.sharedLimits, m_settings.limitPrefix, "read");
    m_eventLimit.Share(m_settings.sharedLimits, m_settings.limitPrefix, "events");
  }
  // The table is complete before the transport exists, because Handle reads it from the workers
  // without a lock.
  Routes();
  HttpLimits limits;
  limits.headerTimeoutMs = m_settings.headerTimeoutMs;
  limits.requestTimeoutMs = m_settings.requestTimeoutMs;
  limits.idleTimeoutMs = m_settings.idleTimeoutMs;
  limits.connectionsPerAddress = m_settings.connectionsPerAddress;
  limits.workers = m_settings.threads;
  HttpHandlers handlers;
  // Only a batch of events may be large: any other body is refused before it is read.
  handlers.bodyLimit = [](const httplib::Request& _req) { return _req.path == EVENTS_PATH ? MAX_BATCH_BYTES : MAX_BODY; };
  handlers.oversize = [](const httplib::Request& _req, httplib::Response& _resp) {
    Fail(_resp, 413, _req.path == EVENTS_PATH ? "body over 256 KB" : "body over 1 KB");
  };
  handlers.handle = [this](httplib::Request& _req, httplib::Response& _resp) { Handle(_req, _resp); };
  handlers.log = [this](const httplib::Request& _req, const httplib::Response& _resp) { AccessLog(_req, _resp); };
  // Many clients can arrive through one proxy, so a listed proxy is told apart from an ordinary
  // peer. Only the peer's address is put in canonical form here, so the entries in trustedProxies
  // must already be in that form to match.
  handlers.uncapped = [this](const std::string& _peer) {
    const auto& proxies = m_settings.trustedProxies;
    return !proxies.empty() && std::find(proxies.begin(), proxies.end(), CanonicalAddress(_peer)) != proxies.end();
  };
  // The callbacks capture this. m_http is the last member declared and so the first destroyed,
  // while the routes, settings and log mutex they use still exist.
  m_http = std::make_unique<HttpTransport>(limits, std::move(handlers));
}

// Defined here because the header only forward-declares HttpTransport, and the unique_ptr needs
// the whole type to delete it.
GameServer::~GameServer() = default;

int GameServer::Bind(const std::string& _host, int _port) { return m_http->Bind(_host, _port); }

bool GameServer::Serve() { return m_http->Serve(); }

void GameServer::Stop() { m_http->Stop(); }

// The pattern is compiled once, at start-up, and a malformed one throws out of the constructor.
// Order of registration matters, since Handle takes the first match.
void GameServer::On(const std::string& _method, const std::string& _path, Handler _handler) {
  m_routes.push_back(Route{_method, std::regex(_path), std::move(_handler)});
}

void GameServer::Handle(httplib::Request& _req, httplib::Response& _resp) {
  t_requestStart = std::chrono::steady_clock::now();
  // HEAD is answered as GET; the transport leaves the body out.
  const std::string method = _req.method == "HEAD" ? "GET" : _req.method;
  const Route* found = nullptr;
  // regex_match must cover the whole path, and it fills _req.matches, where the board handlers
  // find the name as matches[1]. The loop stops at the first hit because a later failed match
  // would empty those results. A known path with the wrong method also ends as 404.
  for (const auto& route : m_routes)
    if (route.method == method && std::regex_match(_req.path, _req.matches, route.path)) {
      found = &route;
      break;
    }
  try {
    if (found) found->handler(_req, _resp);
    else _resp.status = 404;
  } catch (...) {
    // Starts from a fresh response, so headers or a body the handler had already set do not go out
    // with the 500.
    _resp = httplib::Response();
    Fail(_resp, 500, "internal error");
  }
  // httplib leaves the status at -1 until someone sets it; a handler that only sets content, as
  // the board page does, means 200.
  if (_resp.status == -1) _resp.status = 200;
  if (_resp.status >= 400 && _resp.body.empty())
    Fail(_resp, _resp.status, _resp.status == 404 ? "no such resource" : "request refused");
  AccessLog(_req, _resp);
}

// The name must match exactly. The pointer aims into m_settings.boards and holds only while that
// list is unchanged.
const BoardRule* GameServer::FindBoard(const std::string& _name) const {
  for (const auto& b : m_settings.boards)
    if (b.name == _name) return &b;
  return nullptr;
}

// A bearer header wins over the cookie: if its token turns out bad, the cookie is not tried.
std::optional<GameServer::Session> GameServer::Authenticate(const httplib::Request& _req, bool _cookie) const {
  std::string header = _req.get_header_value("Authorization");
  const std::string bearer = "Bearer ";
  std::string token = header.rfind(bearer, 0) == 0 ? header.substr(bearer.size())
                      : _cookie                    ? CookieValue(_req.get_header_value("Cookie"), SESSION_COOKIE)
                                                   : std::string();
  if (token.empty()) return std::nullopt;
  // The clock runs in milliseconds but token expiry is counted in seconds, hence the division. The
  // purpose "session" is the one Tokens signs with.
  auto claims = m_signer.Verify(token, "session", NowMs() / 1000);
  if (!claims || !claims->contains("pid") || !(*claims)["pid"].is_string()) return std::nullopt;
  return Session{(*claims)["pid"].get<std::string>(), (*claims)["exp"].get<int64_t>()};
}

// On false the 429 is already written and the caller must simply return.
bool GameServer::Limit(RateLimiter& _limiter, const std::string& _key, httplib::Response& _resp) {
  int64_t wait = _limiter.Take(_key, NowMs());
  if (wait == 0) return true;
  _resp.set_header("Retry-After", std::to_string(wait));
  Fail(_resp, 429, "too many requests");
  return false;
}

std::string GameServer::Client(const httplib::Request& _req) const {
  return ClientAddress(_req.remote_addr, _req.get_header_value("X-Forwarded-For"), m_settings.trustedProxies);
}

void GameServer::Unavailable(httplib::Response& _resp, const std::string& _message, const std::string& _cause) {
  _resp.set_header("Retry-After", std::to_string(m_settings.retryAfterSeconds));
  Fail(_resp, 503, _message);
  // An outage fails every request: one line a second says so without flooding the log.
  int64_t now = SystemMs(), last = m_lastOutageLogMs.load();
  if (now - last < 1000 || !m_lastOutageLogMs.compare_exchange_strong(last, now)) return;
  // A caller that gives no cause gets the shared limiter link's last error, when there is such a
  // link.
  std::string cause = _cause.empty() && m_settings.sharedLimits ? m_settings.sharedLimits->LastError() : _cause;
  std::cerr << "gecko-server: " << _message << (cause.empty() ? "" : ": " + cause) << std::endl;
}

// Only the refresh token carries the generation, which AuthRefresh hands back to the store. With
// the default lifetimes and now = 1000, the session ends at 4600 and the refresh token at
// 2,593,000; expires_at is the session's end, in seconds.
json GameServer::Tokens(const std::string& _playerId, int64_t _generation) const {
  int64_t now = NowMs() / 1000;
  return {{"session", m_signer.Sign({{"pid", _playerId}}, "session", now + m_settings.sessionSeconds)},
          {"refresh", m_signer.Sign({{"pid", _playerId}, {"gen", _generation}}, "refresh", now + m_settings.refreshSeconds)},
          {"player_id", _playerId},
          {"expires_at", now + m_settings.sessionSeconds}};
}

void GameServer::Routes() {
  On("GET", "/v1/health", [this](const httplib::Request&, httplib::Response& _resp) {
    Reply(_resp, 200, {{"status", "ok"}, {"time_ms", NowMs()}});
  });
  On("POST", "/v1/auth/custom", [this](const auto& _q, auto& _s) { AuthCustom(_q, _s); });
  On("POST", "/v1/auth/refresh", [this](const auto& _q, auto& _s) { AuthRefresh(_q, _s); });
  On("GET", "/v1/session", [this](const auto& _q, auto& _s) { GetSession(_q, _s); });
  On("POST", "/v1/runs", [this](const auto& _q, auto& _s) { NewRun(_q, _s); });
  // The group [^/]+ keeps the board name within one path segment, and SubmitMe looks it up as
  // matches[1].
  On("PUT", R"(/v1/boards/([^/]+)/me)", [this](const auto& _q, auto& _s) { SubmitMe(_q, _s); });
  On("GET", R"(/v1/boards/([^/]+)/top)", [this](const auto& _q, auto& _s) { GetTop(_q, _s); });
  On("GET", R"(/v1/boards/([^/]+)/around/me)", [this](const auto& _q, auto& _s) { GetAround(_q, _s); });
  On("POST", EVENTS_PATH, [this](const auto& _q, auto& _s) { PostEvents(_q, _s); });
  On("GET", "/v1/stats", [this](const auto& _q, auto& _s) { GetStats(_q, _s, false); });
  On("GET", "/stats", [this](const auto& _q, auto& _s) { GetStats(_q, _s, true); });
  On("GET", "/json", [this](const auto& _q, auto& _s) { GetCountry(_q, _s); });
  if (m_settings.web) WebRoutes(*m_settings.web);
  On("GET", "/", [this](const httplib::Request& _req, httplib::Response& _resp) {
    // Keyed by address because a visitor to the page may have no session.
    if (!Limit(m_readLimit, "ip:" + Client(_req), _resp)) return;
    // The hash was taken from BoardPageScript() in the constructor. The browser runs the inline
    // script only if its text in the page is byte for byte the same, so the two must not drift
    // apart.
    _resp.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; script-src 'sha256-" +
                                                    m_pageScriptHash + "'; frame-ancestors 'none'");
    // Never framed: a page over it could steer a visitor's clicks.
    _resp.set_header("X-Frame-Options", "DENY");
    _resp.set_header("X-Content-Type-Options", "nosniff");
    _resp.set_header("Referrer-Policy", "no-referrer");
    _resp.set_header("Cache-Control", "no-store");
    // The other handlers guard their whole body with a function try block, which a lambda cannot
    // have.
    try {
      _resp.set_content(PageHtml(_req), "text/html; charset=utf-8");
    } GECKO_STORE_GUARD
  });
}

void GameServer::AuthCustom(const httplib::Request& _req, httplib::Response& _resp) try {
  // Charged before the body is read, so attempts with a wrong key use up the address's allowance
  // too.
  if (!Limit(m_loginLimit, "ip:" + Client(_req), _resp)) return;
  auto body = ReadObject(_req, _resp);
  if (!body) return;
  // b is const, and reading a missing key through a const json object is undefined, so each lookup
  // below needs its contains() test first.
  const json& b = *body;
  if (!b.contains("app_key") || !b["app_key"].is_string() ||
      !ConstantTimeEquals(b["app_key"].get<std::string>(), m_settings.appKey))
    return Fail(_resp, 401, "wrong app key");
  if (!b.contains("custom_id") || !b["custom_id"].is_string()) return Fail(_resp, 400, "custom_id must be a string");
  std::string customId = b["custom_id"];
  // At most 128 bytes can never exceed 128 characters, so IsCleanUtf8 matters here only for its
  // encoding and control character checks.
  if (customId.size() < 16 || customId.size() > 128 || !IsCleanUtf8(customId, 128))
    return Fail(_resp, 400, "custom_id must be 16 to 128 bytes of text");
  bool create = false;
  if (b.contains("create")) {
    if (!b["create"].is_boolean()) return Fail(_resp, 400, "create must be true or false");
    create = b["create"];
  }
  // Drawn before it is known whether the account exists. After the store call only the id and name
  // in the returned player are used. An id beginning 3fa9c1 gives the name Player_3fa9c1.
  std::string playerId = RandomHex(16);
  std::string name = "Player_" + playerId.substr(0, 6);
  if (b.contains("display_name")) {
    // The empty name needs its own test because IsCleanDisplayName accepts it.
    if (!b["display_name"].is_string() || !IsCleanDisplayName(b["display_name"], 32) || b["display_name"].get<std::string>().empty())
      return Fail(_resp, 400, "display_name must be 1 to 32 characters of UTF-8");
    name = b["display_name"];
  }
  auto player = m_store.FindOrCreatePlayer(customId, create, playerId, name);
  // Without create, no player means an unknown id and a 401; with create, the store should have
  // made one, so it counts as an outage.
  if (!player) return create ? Unavailable(_resp, "account could not be created") : Fail(_resp, 401, "no such account");
  // A log-in has no earlier token to compare, so -1 stands where AuthRefresh passes the token's
  // generation.
  auto generation = m_store.RotateRefresh(player->player_id, -1);
  if (!generation) return Unavailable(_resp, "account store unavailable");
  json out = Tokens(player->player_id, *generation);
  out["created"] = player->created;
  out["display_name"] = player->display_name;
  Reply(_resp, 200, out);
} GECKO_STORE_GUARD

void GameServer::AuthRefresh(const httplib::Request& _req, httplib::Response& _resp) try {
  // Draws on the same allowance per address as log-ins.
  if (!Limit(m_loginLimit, "ip:" + Client(_req), _resp)) return;
  auto body = ReadObject(_req, _resp);
  if (!body) return;
  if (!body->contains("refresh") || !(*body)["refresh"].is_string()) return Fail(_resp, 400, "refresh must be a string");
  auto claims = m_signer.Verify((*body)["refresh"], "refresh", NowMs() / 1000);
  // The claims are not const, so a missing key reads as null and fails its type test, ending in
  // the 401.
  if (!claims || !(*claims)["pid"].is_string() || !(*claims)["gen"].is_number_integer())
    return Fail(_resp, 401, "bad or expired refresh token");
  std::string playerId = (*claims)["pid"];
  // Each refresh token works once: a replayed one finds the generation moved on.
  auto generation = m_store.RotateRefresh(playerId, (*claims)["gen"].get<int64_t>());
  if (!generation) return Fail(_resp, 401, "refresh token already used");
  json out = Tokens(playerId, *generation);
  out["created"] = false;
  Reply(_resp, 200, out);
} GECKO_STORE_GUARD

void GameServer::GetSession(const httplib::Request& _req, httplib::Response& _resp) try {
  // The session comes before the limiter because the player id is the limiter's key.
  auto session = Authenticate(_req);
  if (!session) return Fail(_resp, 401, "no valid session");
  if (!Limit(m_readLimit, session->playerId, _resp)) return;
  // The session token can outlive what the store holds, so a valid token alone is not enough here.
  auto player = m_store.GetPlayer(session->playerId);
  if (!player) return Fail(_resp, 401, "no such player");
  Reply(_resp, 200, {{"player_id", player->player_id}, {"display_name", player->display_name},
                    {"expires_at", session->expiresAt}});
} GECKO_STORE_GUARD

void GameServer::NewRun(const httplib::Request& _req, httplib::Response& _resp) try {
  auto session = Authenticate(_req);
  if (!session) return Fail(_resp, 401, "no valid session");
  if (!Limit(m_writeLimit, session->playerId, _resp)) return;
  auto body = ReadObject(_req, _resp);
  if (!body) return;
  if (!body->contains("board") || !(*body)["board"].is_string() || !FindBoard((*body)["board"]))
    return Fail(_resp, 400, "unknown board");
  int64_t now = NowMs();
  // The token itself carries the run's player, board and start, which SubmitMe compares later. iat
  // is in milliseconds, the expiry in seconds: now = 1,000,000 with the default six hours expires
  // at 1000 + 21,600 = 22,600.
  std::string token = m_signer.Sign({{"pid", session->playerId}, {"board", (*body)["board"]}, {"iat", now},
                                     {"nonce", RandomHex(12)}},
                                    "run", now / 1000 + m_settings.runSeconds);
  Reply(_resp, 200, {{"run_token", token}, {"started_ms", now}});
} GECKO_STORE_GUARD

void GameServer::SubmitMe(const httplib::Request& _req, httplib::Response& _resp) try {
  auto session = Authenticate(_req);
  if (!session) return Fail(_resp, 401, "no valid session");
  if (!Limit(m_writeLimit, session->playerId, _resp)) return;
  const BoardRule* rule = FindBoard(_req.matches[1]);
  if (!rule) return Fail(_resp, 400, "unknown board");
  auto body = ReadObject(_req, _resp);
  if (!body) return;
  const json& b = *body;
  // Rests on the JSON number's type, so 5.0 is refused although it is whole.
  if (!b.contains("value") || !b["value"].is_number_integer()) return Fail(_resp, 400, "value must be a whole number");
  // The parser keeps non-negative integers as unsigned. 18446744073709551615 read as int64_t would
  // turn into -1, so such values are compared unsigned before the conversion below.
  if (b["value"].is_number_unsigned() ? b["value"].get<uint64_t>() > static_cast<uint64_t>(rule->maxValue)
                                      : (b["value"].get<int64_t>() < 0 || b["value"].get<int64_t>() > rule->maxValue))
    return Fail(_resp, 400, "value out of bounds");
  int64_t value = b["value"].get<int64_t>();
  int64_t now = NowMs();

  std::string runKey;
  // An explicit null counts as no token.
  bool hasToken = b.contains("run_token") && !b["run_token"].is_null();
  if (hasToken && !b["run_token"].is_string()) return Fail(_resp, 400, "run_token must be a string");
  if (!hasToken && !m_settings.insecureScores) return Fail(_resp, 400, "run_token required");
  if (hasToken) {
    auto run = m_signer.Verify(b["run_token"], "run", now / 1000);
    // The token must name this player and this board; one taken for another board is refused even
    // while it is still valid.
    if (!run || (*run)["pid"] != session->playerId || (*run)["board"] != rule->name ||
        !(*run)["iat"].is_number_integer() || !(*run)["nonce"].is_string())
      return Fail(_resp, 400, "bad or expired run token");
    // insecureScores drops the time check, but a token that was sent must still pass the checks
    // above.
    if (!m_settings.insecureScores) {
      double seconds = static_cast<double>(now - (*run)["iat"].get<int64_t>()) / 1000.0;
      // On the first default board, 30.5 seconds allow 20 + 10 * 30.5 = 325, so 325 passes and 326
      // is refused. If the clock stepped back, the time counts as zero and only the slack is left.
      if (static_cast<double>(value) > static_cast<double>(rule->slack) + rule->perSecond * std::max(0.0, seconds))
        return Fail(_resp, 400, "value not plausible for the run's time");
    }
    runKey = (*run)["nonce"].get<std::string>();
  }
  if (!m_store.GetPlayer(session->playerId)) return Fail(_resp, 401, "no such player");
  board::SubmitResult result = m_store.Submit(rule->name, session->playerId, value, now, runKey);
  // Told apart from the other failures, which answer 503 and ask the client to try again.
  if (result.status == board::SubmitStatus::RunTokenConflict)
    return Fail(_resp, 409, "run token already used with another value");
  if (result.status != board::SubmitStatus::Ok) return Unavailable(_resp, "board store unavailable");
  Reply(_resp, 200, {{"improved", result.improved}, {"position", result.position}});
} GECKO_STORE_GUARD

std::optional<GameServer::BoardRead> GameServer::BeginBoardRead(const httplib::Request& _req,
                                                                httplib::Response& _resp) {
  // When this returns none the reply is already written and the caller only returns. An unknown
  // board or a bad limit still costs the player one read.
  auto session = Authenticate(_req);
  if (!session) {
    Fail(_resp, 401, "no valid session");
    return std::nullopt;
  }
  if (!Limit(m_readLimit, session->playerId, _resp)) return std::nullopt;
  const BoardRule* rule = FindBoard(_req.matches[1]);
  if (!rule) {
    Fail(_resp, 400, "unknown board");
    return std::nullopt;
  }
  auto limit = ReadLimit(_req, _resp, 10);
  if (!limit) return std::nullopt;
  return BoardRead{std::move(*session), rule, *limit};
}

void GameServer::GetTop(const httplib::Request& _req, httplib::Response& _resp) try {
  auto read = BeginBoardRead(_req, _resp);
  if (!read) return;
  int64_t start = 0;
  if (_req.has_param("start")) {
    auto s = ParseCount(_req.get_param_value("start"));
    if (!s || *s > MAX_START) return Fail(_resp, 400, "start must be a whole number from 0");
    start = *s;
  }
  auto entries = m_store.Top(read->rule->name, start, read->limit);
  // "ranked" tells whether the player is on the board at all, as in the around answer.
  bool ranked = false;
  for (const auto& e : entries) ranked = ranked || e.player_id == read->session.playerId;
  // The store is asked again only when the player is not among the entries just read, which may be
  // ranked above or below that slice.
  if (!ranked) ranked = m_store.Around(read->rule->name, read->session.playerId, 1).ranked;
  Reply(_resp, 200, {{"entries", EntriesJson(entries)}, {"ranked", ranked}});
} GECKO_STORE_GUARD

void GameServer::GetAround(const httplib::Request& _req, httplib::Response& _resp) try {
  auto read = BeginBoardRead(_req, _resp);
  if (!read) return;
  auto around = m_store.Around(read->rule->name, read->session.playerId, read->limit);
  Reply(_resp, 200, {{"entries", EntriesJson(around.entries)}, {"ranked", around.ranked}});
} GECKO_STORE_GUARD

std::string GameServer::PageHtml(const httplib::Request& _req) {
  // Having no session is no error here: the visitor gets the boards without a row of their own.
  auto session = Authenticate(_req, true);
  std::vector<PageBoard> boards;
  for (const auto& rule : m_settings.boards) {
    PageBoard page;
    page.name = rule.name;
    page.top = m_store.Top(rule.name, 0, 100);
    if (session) {
      page.playerId = session->playerId;
      // Asks for a single entry around the player and takes it as the player's own row; with no
      // entries, page.own stays unset.
      auto own = m_store.Around(rule.name, session->playerId, 1);
      if (!own.entries.empty()) page.own = own.entries.front();
    }
    boards.push_back(std::move(page));
  }
  return RenderBoardPage(boards, m_settings.web != nullptr);
}

void GameServer::AccessLog(const httplib::Request& _req, const httplib::Response& _resp) {
  if (!m_settings.accessLog) return;
  json took = nullptr;
  if (t_requestStart) {
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - *t_requestStart).count();
    // Cuts to three decimals without rounding: 12.34567 ms becomes 12345 and then 12.345.
    took = static_cast<double>(static_cast<int64_t>(ms * 1000)) / 1000.0;
    // Cleared so that a request refused before routing on this same thread logs null and not a
    // time measured from an older start.
    t_requestStart.reset();
  }
  int64_t now = NowMs();
  std::time_t secs = static_cast<std::time_t>(now / 1000);
  std::tm utc{};
  // gmtime would share one static buffer between the workers, so the result goes into a local one.
  gmtime_r(&secs, &utc);
  char ts[64];
  std::snprintf(ts, sizeof ts, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(now % 1000));
  // Path only: tokens travel in headers and bodies, never in what is logged.
  json line = {{"ts", ts},           {"ip", Client(_req)}, {"method", _req.method}, {"path", _req.path},
               {"status", _resp.status}, {"ms", took},
               {"bytes", _resp.body.size()}};
  // Replaces invalid UTF-8, for instance in a path, because the default handling would throw, and
  // this runs outside Handle's try block.
  std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
  // Taken only once the text is built, so workers wait for the write alone and lines do not mix.
  std::lock_guard lock(m_logMutex);
  *m_settings.accessLog << text << std::flush;
}

}  // namespace gecko::server
