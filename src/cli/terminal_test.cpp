// The pause on a real terminal: the built program on the slave side of a pseudo-terminal, started
// as a job-control shell starts a job, and signals sent to it while it waits for a key.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "chart/worked_example.h"
#include "vocabulary/big5.h"

namespace shiheng {
namespace {

using namespace std::chrono_literals;

constexpr auto kPatience = 10s;  // generous: a sanitized build on a busy machine starts slowly

// One letter of /proc/PID/stat: 'T' stopped, 'S' sleeping, and so on.
char processState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

// How the program is started: a signal that its launcher ignores (as nohup ignores SIGHUP), and a
// file for its standard output instead of the terminal.
struct Launch {
  int ignored = 0;
  std::string outputFile{};
};

// The chart with its pause on a fresh pseudo-terminal, started as a job-control shell starts a
// job: a session leader stands for the shell, the program runs in its own foreground process
// group, so that a stop signal really stops it.
class Job {
 public:
  Job() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave_ >= 0) tcgetattr(slave_, &before_);
  }
  ~Job() {
    if (program_ > 0) kill(program_, SIGKILL);
    if (shell_ > 0) waitpid(shell_, nullptr, 0);
    for (const int fd : {master_, slave_, report_[0], report_[1]})
      if (fd >= 0) close(fd);
  }
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  // True once the program waits for a key in raw mode.
  bool start(const Launch& launch = {}) {
    return launched(launch) && waitFor([&] {
             return screen_.find("請按任意鍵繼續"_big5) != std::string::npos && raw();
           });
  }

  // True once the program runs, at once.
  bool launched(const Launch& launch = {}) {
    if (slave_ < 0 || pipe(report_) != 0 || (shell_ = fork()) < 0) return false;
    if (shell_ == 0) {
      close(master_);
      close(report_[0]);
      if (setsid() < 0 || ioctl(slave_, TIOCSCTTY, 0) != 0) _exit(126);
      const pid_t program = fork();
      if (program == 0) runProgram(launch);
      setpgid(program, program);
      int status = 0;
      const bool reported = write(report_[1], &program, sizeof program) == sizeof program &&
                            waitpid(program, &status, 0) == program &&
                            write(report_[1], &status, sizeof status) == sizeof status;
      _exit(reported ? 0 : 125);
    }
    close(report_[1]);
    report_[1] = -1;
    return read(report_[0], &program_, sizeof program_) == sizeof program_;
  }

  // The program's wait status once it has ended; -1 if it does not end.
  int waitStatus() {
    int status = -1;
    const bool ended = waitFor([&] {
      pollfd fd{report_[0], POLLIN, 0};
      return poll(&fd, 1, 0) > 0;
    });
    if (!ended || read(report_[0], &status, sizeof status) != sizeof status) return -1;
    program_ = -1;
    return status;
  }

  // Waits until `done` holds, reading the terminal meanwhile so that the program never blocks on
  // its output. False after kPatience.
  bool waitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, 10) > 0 && (fd.revents & POLLIN)) {
        char buffer[4096];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0) screen_.append(buffer, static_cast<std::size_t>(n));
      }
    }
    return true;
  }

  void press(char key) { ASSERT_EQ(write(master_, &key, 1), 1); }
  tcflag_t lflag() const {
    termios now{};
    tcgetattr(slave_, &now);
    return now.c_lflag;
  }
  bool raw() const { return (lflag() & ICANON) == 0; }
  tcflag_t lflagBefore() const { return before_.c_lflag; }
  pid_t program() const { return program_; }
  bool prompted() const { return screen_.find("請按任意鍵繼續"_big5) != std::string::npos; }
  std::string screen() const { return toUtf8(screen_); }

 private:
  [[noreturn]] void runProgram(const Launch& launch) {
    setpgid(0, 0);
    // Taking the foreground from the background would stop it: SIGTTOU blocked meanwhile.
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, nullptr);
    tcsetpgrp(slave_, getpid());
    sigprocmask(SIG_UNBLOCK, &ttou, nullptr);
    for (int fd = 0; fd < 3; ++fd) dup2(slave_, fd);
    close(slave_);
    if (!launch.outputFile.empty()) {
      const int file = open(launch.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (file < 0 || dup2(file, 1) != 1) _exit(125);
      close(file);
    }
    close(report_[1]);
    const rlimit noCore{0, 0};  // SIGQUIT would dump one
    setrlimit(RLIMIT_CORE, &noCore);
    if (launch.ignored != 0) signal(launch.ignored, SIG_IGN);
    if (chdir(SHIHENG_DATA_DIR) != 0) _exit(126);
    // In Big5 whatever the locale, so that the prompt is known by its bytes.
    execl(SHIHENG_EXE, SHIHENG_EXE, "--big5", "--lines", "877779", "--at", "2024-01-01 00:05",
          static_cast<char*>(nullptr));
    _exit(127);
  }

  int master_ = -1;
  int slave_ = -1;
  int report_[2] = {-1, -1};
  pid_t shell_ = -1;
  pid_t program_ = -1;
  termios before_{};
  std::string screen_;
};

// Every signal whose default action ends the program, whoever sends it.
TEST(PauseOnATerminal, ASignalThatEndsTheProgramFirstRestoresTheTerminal) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE,
                           SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGRTMIN, SIGRTMAX}) {
    SCOPED_TRACE(strsignal(signal));
    Job job;
    ASSERT_TRUE(job.start()) << job.screen();
    kill(job.program(), signal);
    const int status = job.waitStatus();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(job.lflag(), job.lflagBefore());
  }
}

// The terminal's own signal keys are signals, not the key that ends the pause: Ctrl-C ends the
// program as an interrupt does, so that a loop around it can be stopped there.
TEST(PauseOnATerminal, TheInterruptAndQuitKeysEndTheProgramBySignal) {
  const struct {
    char key;
    int signal;
  } cases[] = {{'\x03', SIGINT}, {'\x1c', SIGQUIT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    Job job;
    ASSERT_TRUE(job.start()) << job.screen();
    job.press(c.key);
    const int status = job.waitStatus();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    EXPECT_EQ(job.lflag(), job.lflagBefore());
  }
}

// A stop, by the suspend key or by any stop signal, hands the terminal back as it was; continued,
// the pause is raw again and takes a key.
TEST(PauseOnATerminal, AStopRestoresTheTerminalAndTheContinuedPauseTakesAKey) {
  const struct {
    const char* what;
    std::function<void(Job&)> stop;
  } cases[] = {
      {"Ctrl-Z", [](Job& job) { job.press('\x1a'); }},
      {"SIGTSTP", [](Job& job) { kill(job.program(), SIGTSTP); }},
      {"SIGTTIN", [](Job& job) { kill(job.program(), SIGTTIN); }},
      {"SIGTTOU", [](Job& job) { kill(job.program(), SIGTTOU); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Job job;
    ASSERT_TRUE(job.start()) << job.screen();
    c.stop(job);
    ASSERT_TRUE(job.waitFor([&] { return processState(job.program()) == 'T'; }));
    EXPECT_EQ(job.lflag(), job.lflagBefore());

    kill(job.program(), SIGCONT);
    ASSERT_TRUE(job.waitFor([&] { return job.raw(); }));
    job.press('x');
    const int status = job.waitStatus();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(job.lflag(), job.lflagBefore());
  }
}

TEST(PauseOnATerminal, AnIgnoredSignalStaysIgnored) {
  for (const int signal : {SIGHUP, SIGUSR1}) {
    SCOPED_TRACE(strsignal(signal));
    Job job;
    ASSERT_TRUE(job.start({.ignored = signal})) << job.screen();
    kill(job.program(), signal);
    std::this_thread::sleep_for(200ms);  // time enough to end the program, were it not ignored
    EXPECT_TRUE(job.raw());
    job.press('x');
    const int status = job.waitStatus();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(job.lflag(), job.lflagBefore());
  }
}

// A key sent the instant the prompt shows ends the pause: the terminal is raw before the prompt
// is written, so the key is never flushed away with earlier type-ahead. Many times over, since the
// window it once fell through was narrow.
TEST(PauseOnATerminal, AKeyPressedAsSoonAsThePromptShowsEndsThePause) {
  for (int run = 0; run < 200; ++run) {
    SCOPED_TRACE(run);
    Job job;
    ASSERT_TRUE(job.launched());
    ASSERT_TRUE(job.waitFor([&] { return job.prompted(); })) << job.screen();
    job.press('x');
    const int status = job.waitStatus();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_EQ(job.lflag(), job.lflagBefore());
  }
}

// With standard output in a file the program waits for nothing, though the keyboard is there,
// and the file holds what a pipe gets: the chart alone, without a prompt for a key not awaited.
TEST(PauseOnATerminal, OutputIntoAFileDoesNotWaitForAKey) {
  const std::string file = ::testing::TempDir() + "shiheng-terminal-" + std::to_string(getpid());
  Job job;
  ASSERT_TRUE(job.launched({.outputFile = file}));
  const int status = job.waitStatus();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(job.lflag(), job.lflagBefore());
  std::ostringstream written;
  written << std::ifstream(file, std::ios::binary).rdbuf();
  const std::string chart = written.str();
  std::remove(file.c_str());
  EXPECT_EQ(chart, testing::kWorkedExampleChart) << toUtf8(chart);
}

}  // namespace
}  // namespace shiheng
