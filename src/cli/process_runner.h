// Test support: runs a built program as a user runs it, in a chosen folder, zone and environment,
// and collects what it writes and how it ends.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace shiheng::testing {

struct ProcessResult {
  int status = -1;  // the exit status, or 128 + the signal
  std::string out;
  std::string err;
};

struct Process {
  std::vector<std::string> argv{};
  std::filesystem::path dir{};  // the working directory
  // Set (or, without a value, removed) on top of this process's environment. TZ is Asia/Taipei,
  // the locale C (LC_ALL: the chart into a pipe in Big5, messages in UTF-8) and SHIHENG_DATA unset
  // unless given here.
  std::vector<std::pair<std::string, std::optional<std::string>>> env{};
  bool asNobody = false;  // drop root, so that permissions count
  std::optional<rlim_t> addressSpace{};
  std::function<void()> setUp{};  // runs in the child just before the program starts

  ProcessResult run() const;
};

// Reads both pipes to their ends together, so that neither fills while the other is read.
inline void readBoth(int outFd, int errFd, std::string& out, std::string& err) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* texts[2] = {&out, &err};
  for (int remaining = 2; remaining > 0;) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --remaining;
      }
    }
  }
}

inline ProcessResult Process::run() const {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (const int fd : {out[0], out[1], err[0], err[1], devNull}) close(fd);
    setenv("TZ", "Asia/Taipei", 1);
    setenv("LC_ALL", "C", 1);
    unsetenv("SHIHENG_DATA");
    // libfaketime is preloaded ahead of the sanitizer runtime of a sanitized build.
    setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
    for (const auto& [name, value] : env)
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    if (asNobody && getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(125);
    if (addressSpace) {
      const rlimit limit{*addressSpace, *addressSpace};
      setrlimit(RLIMIT_AS, &limit);
    }
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (setUp) setUp();
    std::vector<std::string> args = argv;
    std::vector<char*> pointers;
    for (std::string& a : args) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    execvp(pointers[0], pointers.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  ProcessResult result;
  readBoth(out[0], err[0], result.out, result.err);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace shiheng::testing
