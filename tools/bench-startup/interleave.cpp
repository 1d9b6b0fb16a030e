// Runs two commands by turns, each with standard input from /dev/null and standard output into a
// pipe that is read to the end. Prints the median wall-clock time of each and their ratio, then
// the median processor time (user and system, which waiting on a busy machine does not inflate)
// and its ratio:
//   WALL-A WALL-B RATIO CPU-A CPU-B RATIO  (milliseconds)
//   interleave RUNS COMMAND-A... -- COMMAND-B...
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Times {
  double wall;  // seconds from the spawn to the reaping
  double cpu;   // seconds of user and system time
};

double seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// One run; exits when it fails.
Times timeRun(const std::vector<char*>& argv) {
  int out[2];
  if (pipe(out) != 0) {
    std::perror("interleave: pipe");
    std::exit(1);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (error != 0) {
    std::fprintf(stderr, "interleave: %s: %s\n", argv[0], std::strerror(error));
    std::exit(1);
  }
  std::array<char, 65536> buffer;
  while (read(out[0], buffer.data(), buffer.size()) > 0) {
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  const auto end = std::chrono::steady_clock::now();
  close(out[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "interleave: %s failed\n", argv[0]);
    std::exit(1);
  }
  return {std::chrono::duration<double>(end - start).count(),
          seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

double median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const auto separator = std::find(argv + 2, argv + argc, std::string_view("--"));
  const int runs = argc > 1 ? std::atoi(argv[1]) : 0;
  if (runs <= 0 || separator == argv + 2 || separator == argv + argc ||
      separator + 1 == argv + argc) {
    std::fprintf(stderr, "usage: interleave RUNS COMMAND-A... -- COMMAND-B...\n");
    return 2;
  }
  std::vector<char*> a(argv + 2, separator);
  std::vector<char*> b(separator + 1, argv + argc);
  a.push_back(nullptr);
  b.push_back(nullptr);
  // One of each first, unmeasured, so that both start from a warm page cache.
  timeRun(a);
  timeRun(b);
  std::vector<double> wallA, wallB, cpuA, cpuB;
  for (int i = 0; i < runs; ++i) {
    const Times ta = timeRun(a);
    const Times tb = timeRun(b);
    wallA.push_back(ta.wall);
    wallB.push_back(tb.wall);
    cpuA.push_back(ta.cpu);
    cpuB.push_back(tb.cpu);
  }
  const double wa = median(wallA), wb = median(wallB), ca = median(cpuA), cb = median(cpuB);
  std::printf("%.3f %.3f %.3f %.3f %.3f %.3f\n", wa * 1e3, wb * 1e3, wa / wb, ca * 1e3, cb * 1e3,
              cb > 0 ? ca / cb : 0.0);
  return 0;
}
