/*
 * Starts other programs for the tests and follows them through their log files. Start forks and
 * sends the child's output to the log, WaitForLog polls that log for a given text, and Signal ends
 * the process and collects its status. A child can be collected only once, so whichever call sees
 * it end clears m_pid, and WaitForLog keeps the status for a later Signal. RedisProcess runs a
 * redis-server through the same steps.
 */
#include "ServerTestSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace gecko::server::test {

// Binding to port 0 makes the system choose, and getsockname reads the choice back. The socket is
// closed again, so nothing reserves the port for the caller.
int FreeLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

std::string TempDir(const std::string& _tag) {
  std::string pattern = (std::filesystem::temp_directory_path() / ("gecko-server-" + _tag + "-XXXXXX")).string();
  // mkdtemp replaces the X's in the string itself, so pattern is the new path afterwards. A
  // failure gives an empty string.
  return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

std::string ReadText(const std::string& _path) {
  std::ifstream in(_path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

ChildProcess::~ChildProcess() {
  if (m_pid > 0) Signal(SIGTERM, 5.0);
}

bool ChildProcess::Start(const std::vector<std::string>& _argv, const std::string& _logPath) {
  m_log = _logPath;
  pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    int fd = ::open(_logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    std::vector<char*> argv;
    for (const auto& a : _argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  m_pid = pid;
  // True means only that the fork worked. A program that cannot be run shows up later as exit code
  // 127.
  return true;
}

bool ChildProcess::WaitForLog(const std::string& _text, double _seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(_seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (ReadText(m_log).find(_text) != std::string::npos) return true;
    int status = 0;
    if (m_pid > 0 && ::waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = -1;
      m_exitStatus = status;
    }
    // Reads once more, because the process may have written the text after the first look and then
    // ended.
    if (m_pid < 0) return ReadText(m_log).find(_text) != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

int ChildProcess::Signal(int _sig, double _seconds) {
  if (m_pid <= 0) return m_exitStatus;
  ::kill(m_pid, _sig);
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(_seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    pid_t r = ::waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid || r < 0) {
      m_pid = -1;
      return r < 0 ? -1 : status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(m_pid, SIGKILL);
  ::waitpid(m_pid, &status, 0);
  m_pid = -1;
  return -1;
}

RedisProcess::RedisProcess() {
  std::string dir = TempDir("redis");
  // Another program can take the port before redis binds it, so a failed start is tried again with
  // a new port, three attempts at most.
  for (int attempt = 0; attempt < 3 && m_address.empty(); ++attempt) {
    int port = FreeLoopbackPort();
    m_process.Start({GECKO_REDIS_SERVER, "--port", std::to_string(port), "--bind", "127.0.0.1", "--save", "",
                     "--appendonly", "no", "--dir", dir, "--daemonize", "no"},
                    dir + "/redis.log");
    if (m_process.WaitForLog("Ready to accept connections", 10.0)) m_address = "127.0.0.1:" + std::to_string(port);
    else m_process.Signal(SIGKILL);
  }
}

}  // namespace gecko::server::test
