#include "cli/pause.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "vocabulary/big5.h"

namespace shiheng {
namespace {

void readOneByte(int fd) {
  char byte = 0;
  while (read(fd, &byte, 1) < 0 && errno == EINTR) {
  }
}

// The terminal in raw mode, for the signal handlers: globals, as a handler can reach nothing else.
// Set before the handlers are installed and left alone while they are.
int rawFd = -1;
termios savedMode{};
termios rawMode{};

// Whether the terminal's mode is ours to set: we are its foreground job, or it is not our
// controlling terminal at all. A job sent to the background leaves the mode to the shell.
bool ownsTerminal() {
  const pid_t foreground = tcgetpgrp(rawFd);
  return foreground < 0 || foreground == getpgrp();
}

// Signals whose default action ends the process. Raw mode outlives the process, and not every
// launcher repairs the terminal, so each handler puts the terminal back and then lets the signal
// end the process as it would have, keeping the exit status conventional.
extern "C" void restoreAndEnd(int signal) {
  if (ownsTerminal()) tcsetattr(rawFd, TCSANOW, &savedMode);
  raise(signal);  // SA_RESETHAND has put the default action back, SA_NODEFER lets it through
}

// A stop hands the terminal back in the mode it had; the pause resumes in raw mode once it is in
// the foreground again (in the background, its read brings SIGTTIN and the next stop).
extern "C" void restoreAndStop(int signal) {
  const int savedErrno = errno;
  if (ownsTerminal()) tcsetattr(rawFd, TCSANOW, &savedMode);
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  struct sigaction self {};
  sigaction(signal, &stop, &self);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal);  // stops here until SIGCONT
  sigaction(signal, &self, nullptr);
  if (ownsTerminal()) tcsetattr(rawFd, TCSANOW, &rawMode);
  errno = savedErrno;
}

// What a signal does by default, as far as the terminal cares.
enum class Default { other, end, stop };
Default defaultOf(int signal) {
  switch (signal) {
    case SIGKILL:
    case SIGSTOP: return Default::other;  // cannot be caught
    case SIGCHLD:
    case SIGCONT:
    case SIGURG:
    case SIGWINCH: return Default::other;  // ignored
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU: return Default::stop;
    default: return Default::end;  // the rest ends the process, real-time signals too
  }
}

// Installs the handlers while the terminal is raw and puts the previous ones back afterwards. Only
// signals left at their default action are taken: one that the launcher ignores (nohup's SIGHUP)
// stays ignored, and another handler (a sanitizer's) stays in charge.
class RawModeSignals {
 public:
  RawModeSignals() {
    for (int signal = 1; signal < NSIG; ++signal) {
      const Default action = defaultOf(signal);
      if (action == Default::other) continue;
      struct sigaction& previous = previous_[static_cast<std::size_t>(signal)];
      // The C library's own signals among the real-time numbers refuse this.
      if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL) continue;
      struct sigaction handling {};
      sigemptyset(&handling.sa_mask);
      if (action == Default::end) {
        handling.sa_handler = restoreAndEnd;
        handling.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
      } else {
        handling.sa_handler = restoreAndStop;
        handling.sa_flags = SA_RESTART;
      }
      taken_[static_cast<std::size_t>(signal)] = sigaction(signal, &handling, nullptr) == 0;
    }
  }
  ~RawModeSignals() {
    for (int signal = 1; signal < NSIG; ++signal)
      if (taken_[static_cast<std::size_t>(signal)])
        sigaction(signal, &previous_[static_cast<std::size_t>(signal)], nullptr);
  }
  RawModeSignals(const RawModeSignals&) = delete;
  RawModeSignals& operator=(const RawModeSignals&) = delete;

 private:
  std::array<struct sigaction, NSIG> previous_{};
  std::array<bool, NSIG> taken_{};
};

}  // namespace

void pauseForKey(std::ostream& out, int inputFd, int outputFd) {
  constexpr std::string_view prompt = "請按任意鍵繼續 . . . "_big5;
  termios saved{};
  // No key is awaited, so no prompt is written: a file or a pipe ends with the chart.
  if (!isatty(inputFd) || !isatty(outputFd) || tcgetattr(inputFd, &saved) != 0) return;
  // One key, unechoed, without waiting for Enter. The signal keys stay signals: Ctrl-C ends the
  // program as an interrupt does, Ctrl-Z stops it, and the handlers put the terminal back first.
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  rawFd = inputFd;
  savedMode = saved;
  rawMode = raw;
  {
    const RawModeSignals restoring;
    // Raw, with what was typed before discarded, before the prompt shows: any key pressed once it
    // is visible ends the pause.
    tcsetattr(inputFd, TCSAFLUSH, &raw);
    out << prompt << std::flush;
    readOneByte(inputFd);
    tcsetattr(inputFd, TCSAFLUSH, &saved);
  }
  out << std::endl;
}

}  // namespace shiheng
