#pragma once
// The /v1 JSON API and the board page over one BoardStore.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "server/CountryLookup.h"
#include "server/EventStore.h"
#include "server/RateLimiter.h"
#include "server/TokenSigner.h"
#include "server/WebFiles.h"
#include "server/board/BoardStore.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace gecko::server {

class HttpTransport;

struct BoardRule {
  std::string name;
  int64_t maxValue = 0;
  // Plausibility: a run of t seconds reaches at most slack + perSecond * t.
  double perSecond = 0;
  int64_t slack = 0;
};

std::vector<BoardRule> DefaultBoards();

struct ServerSettings {
  std::string appKey;
  std::string secret;
  bool insecureScores = false;
  int loginPerMinute = 20;   // per address, logins and refreshes
  int writePerMinute = 60;   // per player, runs and submissions
  int readPerMinute = 600;   // per player (per address for the page)
  int sessionSeconds = 3600;
  int refreshSeconds = 30 * 24 * 3600;
  int runSeconds = 6 * 3600;
  size_t threads = 16;  // request handlers (the stores block); connections hold none
  // Deadlines from a request's first byte, the wait of a kept-alive connection, and the open
  // connections one address may hold (more are answered 429 at once).
  int headerTimeoutMs = 5000;
  int requestTimeoutMs = 10000;
  int idleTimeoutMs = 30000;
  size_t connectionsPerAddress = 64;
  std::vector<BoardRule> boards = DefaultBoards();
  std::ostream* accessLog = nullptr;  // one JSON line per request
  // The events collector and the country look-up; each route answers 503 without its part.
  EventStore* events = nullptr;
  std::map<std::string, std::string> eventNames = DefaultEventNames();
  int eventBatchesPerMinute = 120;  // per address
  int statsDays = 30;
  const CountryLookup* countries = nullptr;
  std::vector<std::string> trustedProxies;  // peers whose X-Forwarded-For is believed
  const WebFiles* web = nullptr;  // the browser game at /play/ (--web DIR); none: 404
  // Rate limits counted in this Redis, so they hold across instances; none: in this process.
  std::shared_ptr<RedisLink> sharedLimits;
  std::string limitPrefix = "gecko";
  int retryAfterSeconds = 2;  // what a 503 for an unavailable store asks clients to wait
};

class GameServer {
 public:
  GameServer(board::BoardStore& _store, ServerSettings _settings,
             std::function<int64_t()> _clockMs = nullptr);
  ~GameServer();

  // Binds (port 0: any free port) and returns the port, or -1.
  int Bind(const std::string& _host, int _port);
  // Serves until Stop(); returns when every connection is done.
  bool Serve();
  void Stop();
  // Routes one whole request and logs it; the transport calls it on a worker.
  void Handle(httplib::Request& _req, httplib::Response& _resp);

 private:
  struct Session {
    std::string playerId;
    int64_t expiresAt = 0;
  };
  // What a board read checks first: session, read limit, board, limit; or a reply written.
  struct BoardRead {
    Session session;
    const BoardRule* rule = nullptr;
    int limit = 0;
  };
  std::optional<BoardRead> BeginBoardRead(const httplib::Request& _req, httplib::Response& _resp);
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
  struct Route {
    std::string method;
    std::regex path;
    Handler handler;
  };
  void Routes();
  void WebRoutes(const WebFiles& _web);  // the browser game at /play/
  void On(const std::string& _method, const std::string& _path, Handler _handler);
  int64_t NowMs() const { return m_clockMs(); }
  const BoardRule* FindBoard(const std::string& _name) const;
  // The bearer token; the page alone also takes the session cookie (the API never does, so a
  // page elsewhere cannot act with a visitor's cookie).
  std::optional<Session> Authenticate(const httplib::Request& _req, bool _cookie = false) const;
  bool Limit(RateLimiter& _limiter, const std::string& _key, httplib::Response& _resp);
  // The client's address: the peer, or what a trusted proxy forwarded.
  std::string Client(const httplib::Request& _req) const;
  // 503 with Retry-After: the store did not answer; the client should try again, not log in again.
  void Unavailable(httplib::Response& _resp, const std::string& _message, const std::string& _cause = {});
  nlohmann::json Tokens(const std::string& _playerId, int64_t _generation) const;
  std::string PageHtml(const httplib::Request& _req);
  void AccessLog(const httplib::Request& _req, const httplib::Response& _resp);

  void AuthCustom(const httplib::Request& _req, httplib::Response& _resp);
  void AuthRefresh(const httplib::Request& _req, httplib::Response& _resp);
  void GetSession(const httplib::Request& _req, httplib::Response& _resp);
  void NewRun(const httplib::Request& _req, httplib::Response& _resp);
  void SubmitMe(const httplib::Request& _req, httplib::Response& _resp);
  void GetTop(const httplib::Request& _req, httplib::Response& _resp);
  void GetAround(const httplib::Request& _req, httplib::Response& _resp);
  void PostEvents(const httplib::Request& _req, httplib::Response& _resp);
  void GetStats(const httplib::Request& _req, httplib::Response& _resp, bool _page);
  void GetCountry(const httplib::Request& _req, httplib::Response& _resp);

  board::BoardStore& m_store;
  ServerSettings m_settings;
  std::function<int64_t()> m_clockMs;
  TokenSigner m_signer;
  RateLimiter m_loginLimit;
  RateLimiter m_writeLimit;
  RateLimiter m_readLimit;
  RateLimiter m_eventLimit;
  std::string m_pageScriptHash;
  std::mutex m_logMutex;
  std::vector<Route> m_routes;
  std::atomic<int64_t> m_lastOutageLogMs{0};
  std::unique_ptr<HttpTransport> m_http;
};

// Valid UTF-8 of at most `_maxChars` code points, with no control characters.
bool IsCleanUtf8(const std::string& _text, size_t _maxChars);
// As IsCleanUtf8, and none of the invisible marks that reorder or hide text (bidirectional
// controls, zero-width characters), so one name cannot pass for another.
bool IsCleanDisplayName(const std::string& _text, size_t _maxChars);
// The named cookie's value in a Cookie header, or empty.
std::string CookieValue(const std::string& _header, const std::string& _name);

}  // namespace gecko::server
