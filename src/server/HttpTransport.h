#pragma once
// The server's HTTP/1.1 transport: connections are event-driven on a few I/O threads and a request
// reaches the worker pool only once it is whole, so a slow or idle client holds no thread.
#include <httplib.h>

#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace gecko::server {

struct HttpLimits {
  int headerTimeoutMs = 5000;    // from a request's first byte to the end of its headers
  int requestTimeoutMs = 10000;  // from a request's first byte to the end of its body
  int idleTimeoutMs = 30000;     // a kept-alive connection waiting for its next request
  int writeTimeoutMs = 10000;
  size_t connectionsPerAddress = 64;
  size_t workers = 16;
  size_t ioThreads = 2;
  size_t maxHeaderBytes = 16 * 1024;
};

struct HttpHandlers {
  // The largest body the request may carry, from its line and headers.
  std::function<size_t(const httplib::Request&)> bodyLimit;
  // Fills the reply to a request whose body is over that limit (the status is already 413).
  std::function<void(const httplib::Request&, httplib::Response&)> oversize;
  // Answers a whole request; runs on a worker, may block.
  std::function<void(httplib::Request&, httplib::Response&)> handle;
  // Told of each reply the transport makes itself (malformed, timed out, too large).
  std::function<void(const httplib::Request&, const httplib::Response&)> log;
  // Peers exempt from the cap per address: a proxy in front brings many clients over its own.
  std::function<bool(const std::string&)> uncapped;
};

using RequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;

// What a request's line and headers allow before any body is read: 0 to go on, or the status to
// refuse it with and why. Framing a proxy could read another way is refused.
struct HeadVerdict {
  int status = 0;
  std::string message;
};
HeadVerdict CheckHead(const RequestParser& _parser);
// Method, target (path decoded, query split), headers and body, as the route handlers read them.
void FillRequest(const RequestParser::value_type& _message, httplib::Request& _out);
// The whole reading of one request from bytes, as a connection does it; the status it would be
// refused with (0 when whole and accepted, -1 when more bytes are needed). For tests and fuzzing.
int ParseRequestBytes(std::string_view _bytes, size_t _maxBody, httplib::Request& _out);

class HttpTransport {
 public:
  HttpTransport(HttpLimits _limits, HttpHandlers _handlers);
  ~HttpTransport();
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;

  // Binds (port 0: any free port) and returns the port, or -1.
  int Bind(const std::string& _host, int _port);
  // Serves until Stop(); returns once the requests in hand are answered.
  bool Serve();
  void Stop();

 private:
  class Connection;
  struct Impl;
  bool Admit(const std::string& _address);
  void Release(const std::string& _address);
  void Accept();
  void StopWhenQuiet(std::chrono::steady_clock::time_point _until);

  HttpLimits m_limits;
  HttpHandlers m_handlers;
  std::mutex m_addressMutex;
  std::map<std::string, size_t> m_perAddress;
  std::atomic<int> m_busy{0};  // requests read and not yet answered
  std::atomic<bool> m_stopping{false};
  std::unique_ptr<Impl> m_impl;
};

}  // namespace gecko::server
