/*
 * Starts programs as child processes for the tests and follows them through a log file and
 * waitpid. Start forks and sends the output to the log, WaitForLog polls that log and notices an
 * early end, and Signal ends the process and collects its status. m_pid is above zero only while a
 * child is still to be reaped, and the later calls go by it. RunToEnd and the Redis launchers are
 * built on these steps; a launcher that fails leaves its address empty.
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

// Binding to port 0 lets the kernel choose a free port, which getsockname then reads back. The
// port is not reserved after the close, so the caller should use it soon.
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

// mkdtemp replaces the XXXXXX in place, so the pattern has to be a writable string. An empty
// result means that no directory was made.
std::string TempDir(const std::string& _tag) {
  std::string pattern = (std::filesystem::temp_directory_path() / ("gecko-server-" + _tag + "-XXXXXX")).string();
  return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// A file that cannot be opened gives an empty string, which lets WaitForLog poll before the child
// has created its log.
std::string ReadText(const std::string& _path) {
  std::ifstream in(_path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

ChildProcess::~ChildProcess() {
  if (m_pid > 0) Signal(SIGTERM, 5.0);
}

// True means only that the fork worked. A program that cannot be executed shows up later as exit
// code 127.
bool ChildProcess::Start(const std::vector<std::string>& _argv, const std::string& _logPath) {
  m_log = _logPath;
  pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // Append mode keeps the output of an earlier process that used the same log.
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
  return true;
}

bool ChildProcess::WaitForLog(const std::string& _text, double _seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(_seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (ReadText(m_log).find(_text) != std::string::npos) return true;
    int status = 0;
    // A child's status can be collected only once, so it is stored here for a later call to
    // Signal.
    if (m_pid > 0 && ::waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = -1;
      m_exitStatus = status;
    }
    // Reads once more, because the child may have written the text and ended after the read above.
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
    // A negative result means there is no child to wait for, so no status can be given.
    if (r == m_pid || r < 0) {
      m_pid = -1;
      return r < 0 ? -1 : status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(m_pid, SIGKILL);
  ::waitpid(m_pid, &status, 0);
  // The process had to be killed, so the result is -1 and not its status, which keeps a timeout
  // apart from a normal end.
  m_pid = -1;
  return -1;
}

int RunToEnd(const std::vector<std::string>& _argv, std::string* _output, double _seconds) {
  std::string dir = TempDir("run");
  ChildProcess child;
  int status = child.Start(_argv, dir + "/output.log") ? child.Signal(0, _seconds) : -1;  // signal 0: only wait
  if (_output) *_output = ReadText(dir + "/output.log");
  std::filesystem::remove_all(dir);
  // Death by a signal also gives -1, as only a normal exit has an exit code.
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

RedisProcess::RedisProcess(const std::vector<std::string>& _extra) {
  std::string dir = TempDir("redis");
  // Each attempt takes a new port, since another process may grab one between the check and the
  // server's own bind.
  for (int attempt = 0; attempt < 3 && m_address.empty(); ++attempt) {
    int port = FreeLoopbackPort();
    // With --daemonize no the server stays the forked child, so m_process holds the right pid to
    // stop it.
    std::vector<std::string> argv{GECKO_REDIS_SERVER, "--port", std::to_string(port), "--bind", "127.0.0.1", "--save", "",
                                  "--appendonly", "no", "--dir", dir, "--daemonize", "no"};
    argv.insert(argv.end(), _extra.begin(), _extra.end());
    m_process.Start(argv, dir + "/redis.log");
    if (m_process.WaitForLog("Ready to accept connections", 10.0)) {
      m_address = "127.0.0.1:" + std::to_string(port);
      m_port = port;
    } else {
      m_process.Signal(SIGKILL);
    }
  }
}

RedisClusterProcess::RedisClusterProcess() {
  std::vector<std::string> create{GECKO_REDIS_CLI, "--cluster", "create"};
  // All nodes name their file nodes.conf, but each has its own --dir, so the files do not collide.
  for (int i = 0; i < 3; ++i) {
    // The bus port has its own free port: the default (port + 10000) may be taken or too high.
    m_nodes.push_back(std::make_unique<RedisProcess>(
        std::vector<std::string>{"--cluster-enabled", "yes", "--cluster-config-file", "nodes.conf", "--cluster-node-timeout",
                                 "2000", "--cluster-port", std::to_string(FreeLoopbackPort())}));
    if (m_nodes.back()->Address().empty()) return;
    create.push_back(m_nodes.back()->Address());
  }
  // --cluster-yes accepts the proposed layout, as nobody is there to answer the prompt.
  create.insert(create.end(), {"--cluster-replicas", "0", "--cluster-yes"});
  std::string output;
  if (RunToEnd(create, &output, 30.0) != 0) return;
  // Every node must know every slot before the first command.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    // One node that is not ready fails the whole round, and all are asked again after 100 ms.
    bool ok = true;
    for (const auto& n : m_nodes) {
      RunToEnd({GECKO_REDIS_CLI, "-p", std::to_string(n->Port()), "cluster", "info"}, &output, 5.0);
      ok = ok && output.find("cluster_state:ok") != std::string::npos;
    }
    if (ok) {
      m_address = m_nodes.front()->Address();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace gecko::server::test
