#pragma once
// Child processes for the server tests: a gecko-server or a redis-server on a free loopback
// port, started and stopped by the test itself.
#include <sys/types.h>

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
  // Sends the signal and waits; the exit status as waitpid reports it, or -1.
  // A process that has already ended gives its status without a signal.
  int Signal(int _sig, double _seconds = 10.0);
  pid_t Pid() const { return m_pid; }
  const std::string& LogPath() const { return m_log; }

 private:
  pid_t m_pid = -1;
  int m_exitStatus = -1;
  std::string m_log;
};

// A private redis-server for one test; Address() is empty when it could not start.
class RedisProcess {
 public:
  RedisProcess();
  std::string Address() const { return m_address; }

 private:
  ChildProcess m_process;
  std::string m_address;
};

}  // namespace gecko::server::test
