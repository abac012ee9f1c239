#pragma once
// Child processes for the server tests: a gecko-server or a redis-server on a free loopback
// port, started and stopped by the test itself.
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace gecko::server::test {

int FreeLoopbackPort();
std::string TempDir(const std::string& _tag);
std::string ReadText(const std::string& _path);

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Runs `_argv` with standard output and error into `_logPath`.
  bool Start(const std::vector<std::string>& _argv, const std::string& _logPath);
  // Waits up to `_seconds` for `_text` to appear in the log.
  bool WaitForLog(const std::string& _text, double _seconds);
  // Sends the signal and waits (killing it after `_seconds`); the exit status as waitpid reports
  // it, or -1.
  // A process that has already ended gives its status without a signal.
  int Signal(int _sig, double _seconds = 10.0);
  pid_t Pid() const { return m_pid; }
  const std::string& LogPath() const { return m_log; }

 private:
  pid_t m_pid = -1;
  int m_exitStatus = -1;
  std::string m_log;
};

// Runs `_argv` to its end (killed after `_seconds`): its exit code, or -1; output in `_output`.
int RunToEnd(const std::vector<std::string>& _argv, std::string* _output = nullptr, double _seconds = 30.0);

// A private redis-server for one test; Address() is empty when it could not start.
class RedisProcess {
 public:
  explicit RedisProcess(const std::vector<std::string>& _extra = {});
  std::string Address() const { return m_address; }
  int Port() const { return m_port; }
  ChildProcess& Process() { return m_process; }

 private:
  ChildProcess m_process;
  std::string m_address;
  int m_port = 0;
};

// A Redis Cluster of three primaries without replicas; Address() is one node's, empty when it
// could not be formed.
class RedisClusterProcess {
 public:
  RedisClusterProcess();
  std::string Address() const { return m_address; }
  const std::vector<std::unique_ptr<RedisProcess>>& Nodes() const { return m_nodes; }

 private:
  std::vector<std::unique_ptr<RedisProcess>> m_nodes;
  std::string m_address;
};

}  // namespace gecko::server::test
