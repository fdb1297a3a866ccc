#pragma once
// A program of this build run as a child process: its standard output read
// line by line without blocking, its standard input held open until Close.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace Demo {

class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args) {
    int out[2], in[2];
    if (pipe(out) != 0 || pipe(in) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(in[0]);
    _out = out[0];
    _in = in[1];
    fcntl(_out, F_SETFL, fcntl(_out, F_GETFL) | O_NONBLOCK);
  }
  ~ChildProcess() {
    Close();
    if (_pid > 0 && !_exited) {
      kill(_pid, SIGTERM);
      Wait();
    }
    if (_out >= 0) close(_out);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return _pid > 0; }
  // The complete lines that arrived since the last call.
  std::vector<std::string> ReadLines() {
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(_out, buffer, sizeof buffer);
      if (n <= 0) break;
      _pending.append(buffer, static_cast<std::size_t>(n));
    }
    std::vector<std::string> lines;
    for (std::size_t at; (at = _pending.find('\n')) != std::string::npos;) {
      lines.push_back(_pending.substr(0, at));
      _pending.erase(0, at + 1);
    }
    return lines;
  }
  // Writes a line to its standard input (nothing once closed).
  void WriteLine(const std::string& line) {
    if (_in < 0) return;
    const std::string text = line + "\n";
    std::size_t written = 0;
    while (written < text.size()) {
      const ssize_t n = write(_in, text.data() + written, text.size() - written);
      if (n <= 0) return;
      written += static_cast<std::size_t>(n);
    }
  }
  // Closes its standard input (it then ends).
  void Close() {
    if (_in >= 0) close(_in);
    _in = -1;
  }
  // The exit code once it has ended (none while it runs).
  std::optional<int> Poll() {
    if (_pid <= 0) return -1;
    if (_exited) return _code;
    int status = 0;
    if (waitpid(_pid, &status, WNOHANG) == _pid) {
      _exited = true;
      _code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return _code;
    }
    return std::nullopt;
  }
  void Wait() {
    if (_pid <= 0 || _exited) return;
    int status = 0;
    waitpid(_pid, &status, 0);
    _exited = true;
    _code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  void Terminate() {
    if (_pid > 0 && !_exited) kill(_pid, SIGTERM);
  }

 private:
  pid_t _pid = -1;
  int _out = -1;
  int _in = -1;
  bool _exited = false;
  int _code = 0;
  std::string _pending;
};

}  // namespace Demo
