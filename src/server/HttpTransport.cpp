/*
 * Accepts connections and runs a chain of asynchronous steps for each: wait for a first byte, read
 * and check the headers, read the body, hand the request to the worker pool, write the reply, then
 * wait again or close. A connection lives as long as some pending handler holds its shared_ptr.
 * Failures before the hand-over take a shorter path that answers, or just closes, without using a
 * worker. Bind has to succeed before Serve, which runs until Stop closes the acceptor and the
 * count of busy requests falls to zero or time runs out.
 */
#include "server/HttpTransport.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <array>
#include <chrono>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include "server/ServerReply.h"

namespace gecko::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

// Beast's own default body limit could refuse a large Content-Length while the headers are still
// being parsed; the highest value keeps it out of the way.
constexpr uint64_t NO_LIMIT_YET = std::numeric_limits<uint64_t>::max();

// The status a reading error is answered with (0: the peer left, nothing to answer).
int StatusFor(const beast::error_code& _ec, std::string& _message) {
  // ReadDone makes this error out of a cancelled read; ParseRequestBytes has no timer and does not
  // meet it.
  if (_ec == beast::error::timeout) {
    _message = "request not received in time";
    return 408;
  }
  // An abort that gets this far was not caused by the read deadline, since ReadDone has already
  // turned those into a timeout.
  if (_ec == http::error::end_of_stream || _ec == http::error::partial_message || _ec == asio::error::eof ||
      _ec == asio::error::connection_reset || _ec == asio::error::operation_aborted ||
      _ec == asio::error::broken_pipe)
    return 0;
  if (_ec == http::error::header_limit) {
    _message = "request headers too large";
    return 431;
  }
  // No message is set: Abandon sends a 413 to RefuseOversize, where the oversize handler writes
  // the reply.
  if (_ec == http::error::body_limit) return 413;
  if (_ec == http::error::bad_content_length) {
    _message = "bad or conflicting Content-Length";
    return 400;
  }
  if (_ec == http::error::bad_transfer_encoding) {
    _message = "bad or conflicting Transfer-Encoding";
    return 400;
  }
  _message = "malformed request";
  return 400;
}

void StartParser(RequestParser& _parser, size_t _maxHeader) {
  _parser.header_limit(static_cast<std::uint32_t>(_maxHeader));
  // The real limit depends on the route, known once the headers are in.
  _parser.body_limit(NO_LIMIT_YET);
}

}  // namespace

// Looks at the header fields alone, so it can run before the body is read. The checks run in order
// and the first that fails gives the status: a POST with both a length and an encoding gets 400,
// one with neither gets 411.
HeadVerdict CheckHead(const RequestParser& _parser) {
  const auto& message = _parser.get();
  size_t lengths = 0, encodings = 0;
  bool listedLength = false, plainChunked = true;
  for (const auto& f : message) {
    if (f.name() == http::field::content_length) {
      ++lengths;
      // A field such as "5, 5" counts as one Content-Length, so the comma has to be looked for
      // separately.
      listedLength = listedLength || f.value().find(',') != beast::string_view::npos;
    } else if (f.name() == http::field::transfer_encoding) {
      ++encodings;
      // A value such as "gzip, chunked" fails this comparison and ends as 501, even in a single
      // field.
      plainChunked = plainChunked && beast::iequals(f.value(), "chunked");
    }
  }
  // A proxy in front may pick the other length: refuse rather than guess.
  if (lengths > 1 || listedLength) return {400, "more than one Content-Length"};
  if (lengths && encodings) return {400, "Content-Length with Transfer-Encoding"};
  if (encodings && (encodings > 1 || !plainChunked)) return {501, "only chunked Transfer-Encoding is taken"};
  const auto verb = message.method();
  if ((verb == http::verb::post || verb == http::verb::put || verb == http::verb::patch) && !lengths && !encodings)
    return {411, "Content-Length required"};
  if (message.target().empty() || message.target().front() != '/') return {400, "request target must be a path"};
  return {};
}

// OnHead calls this before the body is read, so the body copied there is empty and Dispatch moves
// the real one in later. Params and headers are cleared first because both containers accept
// duplicates and a reused request would keep its old entries.
void FillRequest(const RequestParser::value_type& _message, httplib::Request& _out) {
  _out.method = std::string(_message.method_string());
  _out.target = std::string(_message.target());
  _out.version = _message.version() == 10 ? "HTTP/1.0" : "HTTP/1.1";
  size_t query = _out.target.find('?');
  // For "/a%20b?x=1" the '?' is at index 6: the path becomes "/a b" and "x=1" goes to the query
  // parser. Without a '?' the index is npos and the whole target is the path. The false leaves a
  // '+' in the path as it is.
  _out.path = httplib::detail::decode_url(_out.target.substr(0, query), false);
  _out.params.clear();
  if (query != std::string::npos) httplib::detail::parse_query_text(_out.target.substr(query + 1), _out.params);
  _out.headers.clear();
  for (const auto& f : _message) _out.headers.emplace(std::string(f.name_string()), std::string(f.value()));
  _out.body = _message.body();
}

int ParseRequestBytes(std::string_view _bytes, size_t _maxBody, httplib::Request& _out) {
  RequestParser parser;
  StartParser(parser, HttpLimits{}.maxHeaderBytes);
  parser.eager(false);  // headers first, checked before any body, as a connection does
  beast::error_code ec;
  std::string message;
  while (!parser.is_header_done()) {
    size_t used = parser.put(asio::buffer(_bytes.data(), _bytes.size()), ec);
    _bytes.remove_prefix(used);
    if (ec == http::error::need_more) return -1;
    if (ec) return StatusFor(ec, message);
  }
  if (HeadVerdict v = CheckHead(parser); v.status) return v.status;
  // Catches a declared length before any body byte is parsed. A chunked body declares none, so the
  // parser's own limit, set next, stops it as it grows.
  if (parser.content_length() && *parser.content_length() > _maxBody) return 413;
  parser.body_limit(_maxBody);
  // With eager off, put stops at the end of the headers; from here it should run on through the
  // body.
  parser.eager(true);
  while (!parser.is_done()) {
    size_t used = parser.put(asio::buffer(_bytes.data(), _bytes.size()), ec);
    _bytes.remove_prefix(used);
    if (ec == http::error::need_more) return -1;
    if (ec) return StatusFor(ec, message);
    // Nothing consumed and no error means the input has run out; without this exit the loop would
    // spin for ever.
    if (used == 0) return -1;
  }
  FillRequest(parser.get(), _out);
  return 0;
}

// Declaration order matters: the strand is built from io, and the acceptor and timers from the
// strand. Members are destroyed in reverse, so io outlives everything that refers to it.
struct HttpTransport::Impl {
  explicit Impl(size_t _workers) : workers(_workers) {}
  asio::io_context io;
  // The acceptor and its timers on one strand: Stop() may come from any thread.
  asio::strand<asio::io_context::executor_type> control{asio::make_strand(io)};
  tcp::acceptor acceptor{control};
  asio::steady_timer retry{control};
  asio::steady_timer quiet{control};
  asio::thread_pool workers;
};

// One accepted socket and the request it is working on. Completion handlers run on the strand the
// socket was accepted with, one at a time; only the lambda posted by Dispatch runs on a worker,
// and it leaves the stream and parser alone. Must be created by make_shared, as Start already
// calls shared_from_this.
class HttpTransport::Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(HttpTransport& _owner, tcp::socket _socket, std::string _address, int _port)
      : m_owner(_owner),
        m_stream(std::move(_socket)),
        m_timer(m_stream.get_executor()),
        m_address(std::move(_address)),
        m_port(_port) {}
  // Gives back the place Admit counted, once the last handler has let go of the connection.
  ~Connection() { m_owner.Release(m_address); }

  void Start() { WaitForRequest(true); }

 private:
  const HttpLimits& Limits() const { return m_owner.m_limits; }

  // Reads run against their own timer, not the stream's, which would close the socket before a
  // 408 could be said.
  void Deadline(Clock::time_point _at) {
    // Clears the expiry a preceding write left on the stream, which would otherwise still be
    // running during this read.
    m_stream.expires_never();
    m_timedOut = false;
    m_timer.expires_at(_at);
    m_timer.async_wait([self = shared_from_this()](beast::error_code _ec) {
      // ReadDone or a newer deadline cancels the wait, which then arrives here with an error and
      // must not touch the current read.
      if (_ec) return;
      self->m_timedOut = true;
      beast::error_code ignored;
      // Cancelling ends the pending read with operation_aborted but leaves the socket open for the
      // reply.
      self->m_stream.socket().cancel(ignored);
    });
  }

  // Each timed read passes its result through here first, to stop the timer and to tell a missed
  // deadline from any other abort.
  beast::error_code ReadDone(beast::error_code _ec) {
    m_timer.cancel();
    return _ec == asio::error::operation_aborted && m_timedOut ? beast::error::timeout : _ec;
  }

  // A fresh connection gets the header deadline for its first byte; a kept-alive one the idle time.
  void WaitForRequest(bool _fresh) {
    if (m_owner.m_stopping) return Close();
    // The last read may have brought the start of the next request along; those bytes are used
    // before the socket is asked for more.
    if (m_buffer.size() > 0) return ReadHead();
    Deadline(Clock::now() + Ms(_fresh ? Limits().headerTimeoutMs : Limits().idleTimeoutMs));
    m_stream.async_read_some(m_buffer.prepare(4096), [self = shared_from_this()](beast::error_code _ec, size_t _n) {
      if (self->ReadDone(_ec)) return self->Close();  // nothing begun, nothing to answer
      self->m_buffer.commit(_n);
      self->ReadHead();
    });
  }

  // Both deadlines run from the request's first byte, however slowly the rest trickles in.
  void ReadHead() {
    m_started = Clock::now();
    // A Beast parser takes one message only, so each request needs a new one.
    m_parser.emplace();
    StartParser(*m_parser, Limits().maxHeaderBytes);
    // Reset before reading, so that a refusal of unreadable headers is not logged with the
    // previous request's details. The version falls back to 1.1 for the same case.
    m_head = httplib::Request();
    m_version = 11;
    m_head.remote_addr = m_address;
    m_head.remote_port = m_port;
    Deadline(m_started + Ms(Limits().headerTimeoutMs));
    http::async_read_header(m_stream, m_buffer, *m_parser, [self = shared_from_this()](beast::error_code _ec, size_t) {
      self->OnHead(self->ReadDone(_ec));
    });
  }

  void OnHead(beast::error_code _ec) {
    if (_ec) return Abandon(_ec);
    m_version = m_parser->get().version();
    // Filled before the check so that a refused request is logged with its method and path.
    FillRequest(m_parser->get(), m_head);
    if (HeadVerdict v = CheckHead(*m_parser); v.status) return Refuse(v.status, v.message);
    // Runs on an I/O thread, unlike the handle callback, so it must not block.
    size_t limit = m_owner.m_handlers.bodyLimit(m_head);
    if (m_parser->content_length() && *m_parser->content_length() > limit) return RefuseOversize();
    m_parser->body_limit(limit);
    // A request without a body, such as a plain GET, is complete once its headers are.
    if (m_parser->is_done()) return Dispatch();
    if (beast::iequals(m_parser->get()[http::field::expect], "100-continue")) {
      m_stream.expires_after(Ms(Limits().writeTimeoutMs));
      // Static because the asynchronous write reads it after this function has returned; the size
      // less one leaves out the terminating zero.
      static const char CONTINUE[] = "HTTP/1.1 100 Continue\r\n\r\n";
      asio::async_write(m_stream, asio::buffer(CONTINUE, sizeof CONTINUE - 1),
                        [self = shared_from_this()](beast::error_code _ec, size_t) {
                          if (_ec) return self->Close();
                          self->ReadBody();
                        });
      return;
    }
    ReadBody();
  }

  void ReadBody() {
    // Counted from the first byte, not from now: with the default limits, headers that took 4
    // seconds leave 6 of the 10 for the body.
    Deadline(m_started + Ms(Limits().requestTimeoutMs));
    http::async_read(m_stream, m_buffer, *m_parser, [self = shared_from_this()](beast::error_code _ec, size_t) {
      if ((_ec = self->ReadDone(_ec))) return self->Abandon(_ec);
      self->Dispatch();
    });
  }

  void Abandon(beast::error_code _ec) {
    std::string message;
    int status = StatusFor(_ec, message);
    if (status == 0) return Close();
    if (status == 413) return RefuseOversize();
    Refuse(status, message);
  }

  void Refuse(int _status, const std::string& _message) {
    httplib::Response resp;
    Fail(resp, _status, _message);
    Finish(resp);
  }

  void RefuseOversize() {
    httplib::Response resp;
    resp.status = 413;
    m_owner.m_handlers.oversize(m_head, resp);
    Finish(resp);
  }

  // A refused request's framing cannot be trusted: answer and close.
  void Finish(const httplib::Response& _resp) {
    // Optional, as uncapped is; the other callbacks are called without a test and have to be set.
    if (m_owner.m_handlers.log) m_owner.m_handlers.log(m_head, _resp);
    Write(_resp, false, false);
  }

  // Hands the request over and starts no further read until the reply is written, so pipelined
  // requests are answered in order.
  void Dispatch() {
    auto request = std::make_shared<httplib::Request>(std::move(m_head));
    request->body = std::move(m_parser->get().body());
    // Both flags come from the parser, which is dropped two lines further on.
    bool keepAlive = m_parser->get().keep_alive();
    bool head = m_parser->get().method() == http::verb::head;
    m_parser.reset();
    // Raised before the post and lowered in OnWritten, so StopWhenQuiet also waits for requests
    // still queued for a worker and for replies still being sent.
    ++m_owner.m_busy;
    m_busy = true;
    asio::post(m_owner.m_impl->workers, [self = shared_from_this(), request, keepAlive, head] {
      auto resp = std::make_shared<httplib::Response>();
      // An exception that escaped a pool thread would end the process.
      try {
        self->m_owner.m_handlers.handle(*request, *resp);
      } catch (...) {
        Fail(*resp, 500, "internal error");
      }
      // The stream may only be used from its strand, so the worker posts the reply back instead of
      // writing it.
      asio::post(self->m_stream.get_executor(), [self, resp, keepAlive, head] { self->Write(*resp, keepAlive, head); });
    });
  }

  void Write(const httplib::Response& _resp, bool _keepAlive, bool _head) {
    if (beast::iequals(_resp.get_header_value("Connection"), "close") || m_owner.m_stopping) _keepAlive = false;
    m_keepAlive = _keepAlive;
    // Kept in a member because the asynchronous write refers to it until OnWritten.
    m_reply = std::make_unique<http::response<http::string_body>>();
    m_reply->version(m_version);  // an HTTP/1.0 client is told "keep-alive" in its own terms
    m_reply->result(static_cast<unsigned>(_resp.status));
    // Connection and Content-Length are left to keep_alive and prepare_payload, which set them
    // from what is really sent. Insert, unlike set, keeps repeated headers such as Set-Cookie.
    for (const auto& [name, value] : _resp.headers)
      if (!beast::iequals(name, "Connection") && !beast::iequals(name, "Content-Length")) m_reply->insert(name, value);
    m_reply->keep_alive(_keepAlive);
    m_reply->body() = _resp.body;
    // Has to come before the body is cleared: a HEAD for a 120-byte page then says Content-Length:
    // 120 and sends no body.
    m_reply->prepare_payload();
    if (_head) m_reply->body().clear();  // the length stays, as for the GET
    m_stream.expires_after(Ms(Limits().writeTimeoutMs));
    http::async_write(m_stream, *m_reply, [self = shared_from_this()](beast::error_code _ec, size_t) {
      self->OnWritten(_ec);
    });
  }

  void OnWritten(beast::error_code _ec) {
    // Only dispatched requests were counted; a refusal arrives here with the flag unset and must
    // not lower the count.
    if (m_busy) {
      m_busy = false;
      --m_owner.m_busy;
    }
    m_reply.reset();
    if (_ec) return Close();
    if (m_keepAlive) return WaitForRequest(false);
    // Closing on unread bytes would reset the connection before the client reads the answer.
    beast::error_code ignored;
    m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    // Set once for the whole drain and not renewed for each read, so a client that keeps sending
    // is cut off after a second.
    m_stream.expires_after(Ms(1000));
    Drain();
  }

  void Drain() {
    m_stream.async_read_some(asio::buffer(m_drain), [self = shared_from_this()](beast::error_code _ec, size_t) {
      if (_ec) return self->Close();
      self->Drain();
    });
  }

  // Starts no new operation, so the connection is destroyed when the handlers still holding it are
  // gone. Errors are ignored because the peer may have left already.
  void Close() {
    beast::error_code ignored;
    m_stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    m_stream.close();
  }

  HttpTransport& m_owner;
  beast::tcp_stream m_stream;
  asio::steady_timer m_timer;
  bool m_timedOut = false;
  std::string m_address;
  int m_port;
  // Outlives the single request: bytes read past the end of one are the start of the next.
  beast::flat_buffer m_buffer;
  std::optional<RequestParser> m_parser;
  httplib::Request m_head;
  Clock::time_point m_started;
  std::unique_ptr<http::response<http::string_body>> m_reply;
  bool m_keepAlive = false;
  unsigned m_version = 11;
  bool m_busy = false;
  std::array<char, 4096> m_drain{};
};

// At least one worker, since a pool of none would never run a handler.
HttpTransport::HttpTransport(HttpLimits _limits, HttpHandlers _handlers)
    : m_limits(_limits), m_handlers(std::move(_handlers)), m_impl(std::make_unique<Impl>(std::max<size_t>(1, _limits.workers))) {}

// Waits for handlers that still use this object. m_impl is declared last and so destroyed first:
// connections dropped with its pending handlers can still call Release on the address table.
HttpTransport::~HttpTransport() {
  m_impl->workers.join();
}

int HttpTransport::Bind(const std::string& _host, int _port) {
  beast::error_code ec;
  tcp::resolver resolver(m_impl->io);
  auto found = resolver.resolve(_host, std::to_string(_port), tcp::resolver::passive | tcp::resolver::numeric_service, ec);
  if (ec || found.empty()) return -1;
  // Only the first address found is tried.
  tcp::endpoint at = *found.begin();
  tcp::acceptor& acceptor = m_impl->acceptor;
  acceptor.open(at.protocol(), ec);
  // Must precede bind to have effect; it allows a restart while connections of the previous run
  // linger.
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(at, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    // Leaves the acceptor closed, which makes Serve return false.
    acceptor.close(ec);
    return -1;
  }
  // Read back from the socket, as port 0 lets the system choose.
  return acceptor.local_endpoint().port();
}

// True obliges the caller to create a Connection, whose destructor gives the place back. With a
// cap of 64, the 64th connection finds 63 open and passes; the 65th finds 64 and is refused.
bool HttpTransport::Admit(const std::string& _address) {
  if (m_handlers.uncapped && m_handlers.uncapped(_address)) return true;
  std::lock_guard lock(m_addressMutex);
  size_t& open = m_perAddress[_address];
  if (open >= m_limits.connectionsPerAddress) {
    // The lookup above inserts a zero for a new address; with a cap of 0 it would stay behind
    // after the refusal.
    if (open == 0) m_perAddress.erase(_address);
    return false;
  }
  ++open;
  return true;
}

void HttpTransport::Release(const std::string& _address) {
  std::lock_guard lock(m_addressMutex);
  auto it = m_perAddress.find(_address);  // none for an uncapped peer
  // Dropping entries at zero keeps the table to addresses with open connections.
  if (it != m_perAddress.end() && --it->second == 0) m_perAddress.erase(it);
}

// Keeps one accept pending and starts the next when it completes. The handler runs on the control
// strand, so it cannot overlap with the close in Stop, while each new socket gets a strand of its
// own.
void HttpTransport::Accept() {
  m_impl->acceptor.async_accept(asio::make_strand(m_impl->io), [this](beast::error_code _ec, tcp::socket _socket) {
    if (_ec == asio::error::operation_aborted || !m_impl->acceptor.is_open()) return;
    if (_ec) {
      // Out of descriptors, most likely: wait for some to close rather than spin.
      m_impl->retry.expires_after(Ms(100));
      m_impl->retry.async_wait([this](beast::error_code _waitEc) {
        if (!_waitEc) Accept();
      });
      return;
    }
    beast::error_code ec;
    tcp::endpoint peer = _socket.remote_endpoint(ec);
    // Fails when the peer has already gone; the socket is then dropped and accepting goes on.
    if (!ec) {
      _socket.set_option(tcp::no_delay(true), ec);  // headers and body go out as two writes
      std::string address = peer.address().to_string();
      if (Admit(address)) {
        std::make_shared<Connection>(*this, std::move(_socket), address, peer.port())->Start();
      } else {
        // Answered at once and never read: the socket buffer takes this whole.
        static const std::string BODY = R"({"code":"rate_limited","message":"too many connections from this address"})";
        static const std::string REPLY = "HTTP/1.1 429 Too Many Requests\r\nContent-Type: application/json\r\n"
                                         "Retry-After: 1\r\nConnection: close\r\nContent-Length: " +
                                         std::to_string(BODY.size()) + "\r\n\r\n" + BODY;
        // A blocking write here could hold up the control strand, and with it all accepting.
        _socket.non_blocking(true, ec);
        _socket.write_some(asio::buffer(REPLY), ec);
        _socket.shutdown(tcp::socket::shutdown_both, ec);
        _socket.close(ec);
      }
    }
    Accept();
  });
}

bool HttpTransport::Serve() {
  if (!m_impl->acceptor.is_open()) return false;
  // Must come before run, which returns at once when there is no work pending.
  Accept();
  std::vector<std::thread> threads;
  // Starts at 1 because the calling thread is an I/O thread too: a setting of 2 adds one thread.
  for (size_t i = 1; i < std::max<size_t>(1, m_limits.ioThreads); ++i)
    threads.emplace_back([this] { m_impl->io.run(); });
  m_impl->io.run();
  for (auto& t : threads) t.join();
  m_impl->workers.join();
  return true;
}

void HttpTransport::Stop() {
  // Set before the acceptor closes, so replies written from now on end their connections instead
  // of waiting for another request.
  m_stopping = true;
  asio::post(m_impl->control, [this] {
    beast::error_code ec;
    m_impl->acceptor.close(ec);
    // Requests in hand get their answers, for a few seconds at most.
    StopWhenQuiet(Clock::now() + Ms(5000));
  });
}

void HttpTransport::StopWhenQuiet(std::chrono::steady_clock::time_point _until) {
  // Idle connections are not counted and do not delay the stop. Stopping io makes run return in
  // each thread and leaves the remaining handlers uncalled; otherwise the count is looked at again
  // in 10 ms.
  if (m_busy == 0 || Clock::now() >= _until) return m_impl->io.stop();
  m_impl->quiet.expires_after(Ms(10));
  m_impl->quiet.async_wait([this, _until](beast::error_code) { StopWhenQuiet(_until); });
}

}  // namespace gecko::server
