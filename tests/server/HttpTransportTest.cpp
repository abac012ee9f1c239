// The HTTP transport over raw sockets: ill-framed requests, slow and idle clients, crowds from one
// address. Only loopback is used; 127.0.0.2 and 127.0.0.3 stand for other addresses.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include <nlohmann/json.hpp>

#include "ServerTestSupport.h"
#include "server/GameServer.h"
#include "server/HttpTransport.h"
#include "board/MemoryBoardStore.h"

namespace gecko::server::test {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point _start) { return std::chrono::duration<double>(Clock::now() - _start).count(); }

// Runs a GameServer on its own thread for as long as the object lives, so each test gets a fresh
// server and an empty in-memory store. The destructor also runs when an ASSERT leaves a test
// early, so the thread is stopped then too.
class LocalServer {
 public:
  explicit LocalServer(ServerSettings _settings = {}) {
    // The key and secret are set here whatever the caller passes, so a test fills in only the
    // limits it cares about. The tests that send the key "wrong" rely on this one being different.
    _settings.appKey = "transport-app-key-0123456789";
    _settings.secret = "transport-secret-0123456789abcdef0123456789";
    server = std::make_unique<GameServer>(store, _settings);
    // Port 0 asks for a free port, and Bind returns the one taken. This is done before the thread
    // starts, so the port is known by the time the constructor returns.
    port = server->Bind("127.0.0.1", 0);
    thread = std::thread([this] { server->Serve(); });
  }
  ~LocalServer() {
    // Stop has to come before join, as the thread is inside Serve until then. Destroying a thread
    // that is still joinable would end the whole process.
    server->Stop();
    thread.join();
  }
  // Declared ahead of the server so that it is destroyed after it, members being destroyed in
  // reverse order.
  board::MemoryBoardStore store;
  std::unique_ptr<GameServer> server;
  int port = -1;
  std::thread thread;
};

// A connection to the server from `_from` (any 127/8 address), or -1.
int Connect(int _port, const char* _from = "127.0.0.1") {
  // Close-on-exec keeps this socket out of any program the tests start. An inherited copy would
  // hold the connection open after this side closed it.
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  // The local port stays zero, so the kernel picks one; only the source address is chosen here.
  local.sin_family = AF_INET;
  ::inet_pton(AF_INET, _from, &local.sin_addr);
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(static_cast<uint16_t>(_port));
  ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
  // Binding before connecting is what makes the server see `_from` as the peer address, which its
  // per-address cap counts by. If the bind fails, no connection is tried.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// True only if every byte was taken at once. MSG_NOSIGNAL turns a send to a closed peer into an
// error, where SIGPIPE would kill the test program. An empty string sends nothing and counts as
// success.
bool Send(int _fd, const std::string& _bytes) {
  return ::send(_fd, _bytes.data(), _bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(_bytes.size());
}

// Appends what arrives within `_seconds`; false once the peer has closed (or reset).
bool ReadSome(int _fd, std::string& _into, double _seconds) {
  pollfd p{_fd, POLLIN, 0};
  // A timeout returns true with nothing appended, so callers tell "still open, silent" from
  // "closed" and keep their own deadlines.
  if (::poll(&p, 1, static_cast<int>(_seconds * 1000)) <= 0) return true;
  char buf[8192];
  ssize_t n = ::recv(_fd, buf, sizeof buf, 0);
  // Zero is an orderly close and a negative count an error such as a reset; both end the
  // conversation.
  if (n <= 0) return false;
  _into.append(buf, static_cast<size_t>(n));
  return true;
}

// A status of 0 means no complete reply came in time or before the close, even if the head was
// already filled in. The tests use that 0 for "closed or silent without a word".
struct Reply {
  int status = 0;
  std::string head;
  json body;
};

// One reply off the connection, its body by Content-Length (none after a HEAD).
Reply ReadReply(int _fd, std::string& _pending, double _seconds, bool _head = false) {
  Reply r;
  auto until = Clock::now() + std::chrono::duration<double>(_seconds);
  auto wait = [&] { return std::min(0.05, std::chrono::duration<double>(until - Clock::now()).count()); };
  size_t end;
  // The buffer is searched before the socket is read, so a pipelined reply that arrived along with
  // the one before it is found without waiting.
  while ((end = _pending.find("\r\n\r\n")) == std::string::npos)
    if (Clock::now() >= until || !ReadSome(_fd, _pending, wait())) return r;
  // Keeps the line end of the last header and drops the blank line after it.
  r.head = _pending.substr(0, end + 2);
  size_t length = 0;
  auto at = r.head.find("Content-Length: ");
  // The header name with its colon and space is 16 characters, and stoul stops at the line end
  // after the digits. A HEAD reply states the length of a body it doesn't carry, so waiting for
  // that many bytes would run to the deadline.
  if (at != std::string::npos && !_head) length = std::stoul(r.head.substr(at + 16));
  // The 4 is the blank-line marker found above, so a reply is whole at head, marker and body
  // together.
  while (_pending.size() < end + 4 + length)
    if (Clock::now() >= until || !ReadSome(_fd, _pending, wait())) return r;
  // In "HTTP/1.1 200 OK" the first nine characters are the version and a space, so the three
  // digits start at index 9.
  r.status = std::stoi(r.head.substr(9, 3));
  // With exceptions off, a body that isn't JSON, or is empty as after a HEAD, becomes a discarded
  // value and doesn't throw.
  r.body = json::parse(_pending.substr(end + 4, length), nullptr, false);
  // Removes just this reply; whatever follows stays for the next call, or for ClosesQuietly to
  // find.
  _pending.erase(0, end + 4 + length);
  return r;
}

// Whether the server closes the connection within `_seconds`, nothing more said.
bool ClosesQuietly(int _fd, std::string& _pending, double _seconds) {
  auto until = Clock::now() + std::chrono::duration<double>(_seconds);
  // Bytes already in `_pending` count as something said, so a leftover second reply gives false
  // even when the close comes promptly. Running out of time with the connection open also gives
  // false.
  while (Clock::now() < until)
    if (!ReadSome(_fd, _pending, 0.05)) return _pending.empty();
  return false;
}

// One request on a fresh connection, used to see whether a given address is still served. A failed
// connect or send, or no reply in 5 seconds, shows as status 0.
Reply Health(int _port, const char* _from) {
  int fd = Connect(_port, _from);
  std::string pending;
  Reply r;
  if (fd >= 0 && Send(fd, "GET /v1/health HTTP/1.1\r\nHost: t\r\n\r\n")) r = ReadReply(fd, pending, 5.0);
  if (fd >= 0) ::close(fd);
  return r;
}

TEST(HttpStrictness, AmbiguousOrMissingFramingIsRefusedAtOnceAndTheConnectionClosed) {
  LocalServer local;
  // A well-formed request placed behind the ill-framed ones. A server that guessed where the first
  // body ends and read on would answer this too, and the extra reply would make ClosesQuietly
  // fail.
  const std::string smuggled = "GET /v1/health HTTP/1.1\r\nHost: t\r\n\r\n";
  struct Case {
    const char* name;
    std::string request;
    int status;
    const char* code;
  } cases[] = {
      {"two equal lengths", "POST /v1/runs HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\n{}" + smuggled,
       400, "bad_request"},
      {"a listed length", "POST /v1/runs HTTP/1.1\r\nContent-Length: 2, 2\r\n\r\n{}" + smuggled, 400, "bad_request"},
      {"two different lengths", "POST /v1/runs HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 40\r\n\r\n{}" + smuggled,
       400, "bad_request"},
      {"length then chunked",
       "POST /v1/runs HTTP/1.1\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + smuggled, 400,
       "bad_request"},
      {"chunked then length",
       "POST /v1/runs HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n" + smuggled, 400,
       "bad_request"},
      {"another coding with a length",
       "POST /v1/runs HTTP/1.1\r\nTransfer-Encoding: gzip\r\nContent-Length: 2\r\n\r\n{}" + smuggled, 400, "bad_request"},
      {"a coding other than chunked", "POST /v1/runs HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n{}" + smuggled, 501,
       "not_implemented"},
      {"negative length", "POST /v1/runs HTTP/1.1\r\nContent-Length: -1\r\n\r\n" + smuggled, 400, "bad_request"},
      {"POST with no length", "POST /v1/runs HTTP/1.1\r\nHost: t\r\n\r\n", 411, "length_required"},
      {"PUT with no length", "PUT /v1/boards/x/me HTTP/1.1\r\nHost: t\r\n\r\n", 411, "length_required"},
      {"headers over 16 KB", "GET /v1/health HTTP/1.1\r\nX-Pad: " + std::string(20000, 'p') + "\r\n\r\n", 431,
       "header_too_large"},
      {"not HTTP", "HELLO THERE\r\n\r\n", 400, "bad_request"},
      {"target not a path", "GET http://elsewhere/v1/health HTTP/1.1\r\n\r\n", 400, "bad_request"},
      {"body over 1 KB, refused unread", "PUT /v1/boards/x/me HTTP/1.1\r\nContent-Length: 5000\r\n\r\n", 413,
       "payload_too_large"},
  };
  for (const auto& c : cases) {
    int fd = Connect(local.port);
    ASSERT_GE(fd, 0);
    auto start = Clock::now();
    ASSERT_TRUE(Send(fd, c.request)) << c.name;
    std::string pending;
    // The wait is longer than the 2 seconds allowed below, so a late answer is still read and
    // reported as late, not as missing.
    Reply r = ReadReply(fd, pending, 3.0);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_LT(SecondsSince(start), 2.0) << c.name << ": answered at once, not at a deadline";
    EXPECT_EQ(r.body.value("code", ""), c.code) << c.name << ": " << r.body;
    EXPECT_FALSE(r.body.value("message", "").empty()) << c.name;
    EXPECT_NE(r.head.find("Connection: close"), std::string::npos) << c.name;
    EXPECT_TRUE(ClosesQuietly(fd, pending, 2.0)) << c.name << ": nothing after the refusal is answered: " << pending;
    ::close(fd);
  }
}

TEST(HttpStrictness, WellFramedRequestsStillFlow) {
  LocalServer local;
  int fd = Connect(local.port);
  ASSERT_GE(fd, 0);
  std::string pending;
  // Pipelined on one kept-alive connection: each answered in turn.
  ASSERT_TRUE(Send(fd, "GET /v1/health HTTP/1.1\r\nHost: t\r\n\r\nHEAD /v1/health HTTP/1.1\r\nHost: t\r\n\r\n"
                       "GET /v1/nothing-here HTTP/1.1\r\nHost: t\r\n\r\n"));
  // The three replies are read in the order the requests were sent, all through the same
  // `pending`, since one read may bring in several of them.
  Reply get = ReadReply(fd, pending, 3.0);
  EXPECT_EQ(get.status, 200);
  EXPECT_EQ(get.body.value("status", ""), "ok");
  // The last argument says that no body follows, though the head must still give a length.
  Reply head = ReadReply(fd, pending, 3.0, true);
  EXPECT_EQ(head.status, 200);
  EXPECT_NE(head.head.find("Content-Length: "), std::string::npos);
  Reply missing = ReadReply(fd, pending, 3.0);
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body.value("code", ""), "not_found");
  // HTTP/1.0 keeps the connection only when asked, and is told so.
  ASSERT_TRUE(Send(fd, "GET /v1/health HTTP/1.0\r\nConnection: keep-alive\r\n\r\n"));
  Reply old = ReadReply(fd, pending, 3.0);
  EXPECT_EQ(old.status, 200);
  EXPECT_NE(old.head.find("Connection: keep-alive"), std::string::npos) << old.head;

  // A chunked body is read whole: the route sees the JSON and refuses the key.
  const std::string body = R"({"app_key":"wrong","custom_id":"device-0000000000000001"})";
  char size[16];
  // The body goes out in two chunks, the second being its last ten bytes. Chunk sizes are
  // hexadecimal, hence %zx for the first and the literal "a" for the second.
  std::snprintf(size, sizeof size, "%zx", body.size() - 10);
  ASSERT_TRUE(Send(fd, std::string("POST /v1/auth/custom HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n") +
                           size + "\r\n" + body.substr(0, body.size() - 10) + "\r\na\r\n" + body.substr(body.size() - 10) +
                           "\r\n0\r\n\r\n"));
  Reply chunked = ReadReply(fd, pending, 3.0);
  EXPECT_EQ(chunked.status, 401) << chunked.body;
  EXPECT_EQ(chunked.body.value("message", ""), "wrong app key");

  // curl asks before a large body; the body follows the 100.
  ASSERT_TRUE(Send(fd, "POST /v1/auth/custom HTTP/1.1\r\nHost: t\r\nExpect: 100-continue\r\nContent-Length: " +
                           std::to_string(body.size()) + "\r\n\r\n"));
  // The interim 100 goes through ReadReply like any other reply: without a length its body is
  // taken as empty, and the final answer is left for the next call.
  Reply go = ReadReply(fd, pending, 3.0);
  EXPECT_EQ(go.status, 100);
  ASSERT_TRUE(Send(fd, body));
  EXPECT_EQ(ReadReply(fd, pending, 3.0).status, 401);
  ::close(fd);
}

TEST(HttpTransport, SlowClientsAreCutAtTheirDeadlinesAndHoldNoWorker) {
  ServerSettings s;
  s.headerTimeoutMs = 300;
  s.requestTimeoutMs = 700;
  s.idleTimeoutMs = 400;
  // With a single worker, one slow client holding it would be enough to stall the health check
  // below.
  s.threads = 1;
  LocalServer local(s);
  // Each client trickles a byte every 50 ms for as long as it is let.
  struct Slow {
    const char* name;
    std::string prefix;  // sent at once
    std::string trickle;
    int status;          // 0: closed without a word
    double within;
  } slows[] = {
      {"headers a byte at a time", "", "GET /v1/health HTTP/1.1\r\nX-Slow: " + std::string(200, 's'), 408, 1.5},
      {"body a byte at a time", "POST /v1/runs HTTP/1.1\r\nContent-Length: 400\r\n\r\n", std::string(400, 'b'), 408, 2.0},
      {"silent after connecting", "", "", 0, 1.5},
  };
  // Each slow client runs on a thread of its own. The async policy makes them start now; a
  // deferred one would not start until its result was asked for.
  std::vector<std::future<std::pair<int, double>>> results;
  for (const auto& slow : slows)
    results.push_back(std::async(std::launch::async, [&local, &slow] {
      int fd = Connect(local.port);
      auto start = Clock::now();
      Send(fd, slow.prefix);
      std::string pending;
      for (char c : slow.trickle) {
        // ReadSome's 50 ms wait sets the pace and also watches for an early answer. At that pace
        // the 400-byte body would need about 20 seconds, far past the 700 ms limit, so the server
        // has to be the one to end it.
        if (!Send(fd, std::string(1, c)) || !ReadSome(fd, pending, 0.05) || !pending.empty()) break;
      }
      Reply r = ReadReply(fd, pending, 3.0);
      bool closed = ClosesQuietly(fd, pending, 3.0);
      double took = SecondsSince(start);
      ::close(fd);
      // A connection that stays open is reported as -1, which matches no expected status and can't
      // be mistaken for the 0 of a silent close.
      return std::make_pair(closed ? r.status : -1, took);
    }));
  // While they trickle, the one worker is free for others.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Only 100 ms have passed, less than the shortest deadline of 300 ms, so the slow clients are
  // still connected while this is timed.
  auto start = Clock::now();
  EXPECT_EQ(Health(local.port, "127.0.0.2").status, 200);
  EXPECT_LT(SecondsSince(start), 1.0);
  for (size_t i = 0; i < results.size(); ++i) {
    auto [status, took] = results[i].get();
    EXPECT_EQ(status, slows[i].status) << slows[i].name;
    EXPECT_LT(took, slows[i].within) << slows[i].name;
  }

  // A kept-alive connection is let go once idle past its time, after its answer.
  int fd = Connect(local.port);
  std::string pending;
  ASSERT_TRUE(Send(fd, "GET /v1/health HTTP/1.1\r\nHost: t\r\n\r\n"));
  EXPECT_EQ(ReadReply(fd, pending, 3.0).status, 200);
  auto idle = Clock::now();
  EXPECT_TRUE(ClosesQuietly(fd, pending, 2.0));
  // The limit is 400 ms; the lower bound is looser because the clock here starts only after the
  // reply has been read.
  EXPECT_GT(SecondsSince(idle), 0.3) << "not before its idle time";
  ::close(fd);
}

TEST(HttpTransport, TwoThousandConnectionsFromOneAddressLeaveOthersServed) {
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  // A process may raise its soft limit up to the hard one. The crowd's own ends take 2,000
  // descriptors, and the server in this same process needs more for its side.
  files.rlim_cur = files.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &files);
  if (files.rlim_cur < 2300) GTEST_SKIP() << "needs 2,300 descriptors, the limit is " << files.rlim_cur;

  ServerSettings s;  // 64 connections per address, the default
  s.headerTimeoutMs = 600'000;  // held for the whole test, however slow the machine (a sanitizer build on a busy machine took over 60 s)
  LocalServer local(s);
  constexpr int CROWD = 2000;
  // Not from 127.0.0.1: 2,000 ports taken there could be the very one another test is about to listen on.
  const char* const FROM = "127.0.0.3";
  std::vector<int> crowd;
  for (int i = 0; i < CROWD; ++i) {
    int fd = Connect(local.port, FROM);
    ASSERT_GE(fd, 0) << i;
    crowd.push_back(fd);
  }
  // Those over the cap are answered 429 at once; the rest are held, half idle, half mid-header.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::vector<int> held;
  int refused = 0;
  for (int fd : crowd) {
    std::string pending;
    // Refusals are already waiting after the pause, so 10 ms is enough to read one. Held
    // connections stay silent and cost the full wait, about 0.64 seconds for 64 of them.
    Reply r = ReadReply(fd, pending, 0.01);
    if (r.status == 429) {
      ++refused;
      EXPECT_EQ(r.body.value("code", ""), "rate_limited");
    } else {
      held.push_back(fd);
    }
  }
  EXPECT_EQ(held.size(), 64u);
  EXPECT_EQ(refused, CROWD - 64);
  // Every second held connection, 32 in all, starts a request line and never finishes it.
  for (size_t i = 0; i < held.size(); i += 2) Send(held[i], "GET /v1/hea");

  auto start = Clock::now();
  Reply other = Health(local.port, "127.0.0.2");
  double took = SecondsSince(start);
  EXPECT_EQ(other.status, 200);
  EXPECT_LT(took, 2.0);
  std::cout << "health from another address with 64 held and " << refused << " refused: " << took * 1000 << " ms\n";
  for (int fd : held) {
    pollfd p{fd, POLLIN, 0};
    // Poll with no wait returns 0 only if there is nothing to read; a reply or a close would both
    // make the socket readable.
    EXPECT_EQ(::poll(&p, 1, 0), 0) << "the held connections are still open, unanswered";
  }

  // A connection closed frees its place.
  ::close(held.back());
  held.pop_back();
  // Gives the server time to notice the close. Until it does, the address still stands at 64 and
  // the next connection would be refused.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(Health(local.port, FROM).status, 200);
  for (int fd : crowd) ::close(fd);
}

TEST(HttpTransport, ATrustedProxyIsNotCappedButOthersAre) {
  ServerSettings s;
  s.connectionsPerAddress = 2;
  s.trustedProxies = {"127.0.0.4"};
  LocalServer local(s);
  std::vector<int> proxied, direct;
  // The two addresses take turns connecting and all eight sockets stay open, so both are well over
  // the cap of 2 when the replies are read.
  for (int i = 0; i < 4; ++i) {
    proxied.push_back(Connect(local.port, "127.0.0.4"));
    direct.push_back(Connect(local.port, "127.0.0.5"));
  }
  int served = 0, refused = 0;
  for (int fd : proxied) {
    std::string pending;
    Send(fd, "GET /v1/health HTTP/1.1\r\nHost: t\r\n\r\n");
    served += ReadReply(fd, pending, 3.0).status == 200;
  }
  for (int fd : direct) {
    std::string pending;
    // No request is sent here, as a refusal comes unasked. The two connections within the cap say
    // nothing, run out their 0.3 seconds and count as 0.
    refused += ReadReply(fd, pending, 0.3).status == 429;
  }
  EXPECT_EQ(served, 4) << "the proxy carries many clients";
  EXPECT_EQ(refused, 2);
  for (int fd : proxied) ::close(fd);
  for (int fd : direct) ::close(fd);
}

// Starts the real server program, so the command-line options themselves are tested and not just
// the settings they fill in.
TEST(HttpTransport, TheServersOptionsSetTheDeadlinesAndTheCap) {
  std::string dir = TempDir("transport");
  // The port goes on the command line, so it has to be picked before the server starts.
  int port = FreeLoopbackPort();
  ChildProcess server;
  ASSERT_TRUE(server.Start({GECKO_SERVER_BIN, "--db", dir + "/boards.db", "--port", std::to_string(port),
                            "--header-timeout", "0.3", "--connections-per-address", "2", "--access-log", "off"},
                           dir + "/server.log"));
  // Connecting before the server listens would be refused, so the test waits for its log line and
  // shows the log if it never comes.
  ASSERT_TRUE(server.WaitForLog("listening on", 20.0)) << ReadText(dir + "/server.log");
  // The three are opened in the order written, so with a cap of 2 it is the third that gets the
  // 429.
  int slow = Connect(port, "127.0.0.6"), silent = Connect(port, "127.0.0.6"), third = Connect(port, "127.0.0.6");
  std::string pending;
  EXPECT_EQ(ReadReply(third, pending, 2.0).status, 429);
  auto start = Clock::now();
  Send(slow, "GET /v1/health HTTP/1.1\r\nX-Slow: ");
  pending.clear();
  // Both remaining clients meet the 0.3 second header limit. The one that began a request is told
  // 408, while the silent one is closed without a reply.
  EXPECT_EQ(ReadReply(slow, pending, 3.0).status, 408);
  EXPECT_LT(SecondsSince(start), 1.5);
  pending.clear();
  EXPECT_TRUE(ClosesQuietly(silent, pending, 1.5));
  for (int fd : {slow, silent, third}) ::close(fd);
  // The result is a wait status, so the checks below tell a normal exit with code 0 from a death
  // by the signal.
  int status = server.Signal(SIGTERM);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The reader the fuzz target drives, on the cases a connection meets.
TEST(HttpStrictness, ParseRequestBytesReadsAsAConnectionDoes) {
  // Reused by every call below, so the last check also shows that a new parse fills in the body
  // afresh.
  httplib::Request req;
  EXPECT_EQ(ParseRequestBytes("GET /v1/boards/Distance%20Leaderboard/top?limit=5&x=a+b HTTP/1.1\r\nHost: t\r\n"
                              "Cookie: a=1\r\n\r\n",
                              1024, req),
            0);
  // Escapes such as %20 are decoded in the path, while a plus sign becomes a space in the query.
  EXPECT_EQ(req.path, "/v1/boards/Distance Leaderboard/top");
  EXPECT_EQ(req.get_param_value("limit"), "5");
  EXPECT_EQ(req.get_param_value("x"), "a b");
  EXPECT_EQ(req.get_header_value("cookie"), "a=1") << "header names match in any case";
  // Four bytes are promised and two given, so the result is -1, for input that ends too soon, and
  // not an HTTP status.
  EXPECT_EQ(ParseRequestBytes("POST /v1/runs HTTP/1.1\r\nContent-Length: 4\r\n\r\n{}", 1024, req), -1) << "body short";
  // The stated 2,000 bytes exceed the 1,024 allowed, so the answer is 413 from the header alone,
  // although the body is absent too.
  EXPECT_EQ(ParseRequestBytes("POST /v1/runs HTTP/1.1\r\nContent-Length: 2000\r\n\r\n", 1024, req), 413);
  // A chunk size of 800 is hexadecimal for 2,048, twice the limit. Chunked requests state no
  // total, so the limit has to be applied to the chunks.
  EXPECT_EQ(ParseRequestBytes("POST /v1/runs HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n800\r\n" +
                                  std::string(2048, 'x') + "\r\n0\r\n\r\n",
                              1024, req),
            413)
      << "a chunked body over the limit";
  EXPECT_EQ(ParseRequestBytes("POST /v1/runs HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}", 1024, req), 0);
  EXPECT_EQ(req.body, "{}");
}

}  // namespace
}  // namespace gecko::server::test
