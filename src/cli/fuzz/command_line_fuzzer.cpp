// libFuzzer target for the command line: the input, split on NUL, is the argument list of a run
// under a fixed clock, a fixed cast and a pause that only counts. Arguments that parseOptions
// refuses exit 2 with one short, safe line of message and nothing else; any others get their
// whole chart, since every chartable year has its data files, except that the question and the
// journal may end in 1 or 2 with a message. Messages and the usage are in the locale's character
// set, UTF-8 where it has no Chinese. Anything else (another status, stray output, a crash, an
// exception, a sanitizer report) is a fault.
//
// Each run reads the shipped data files through links in a private temporary folder, which is
// also its working directory and the home of anything it may write, so that libFuzzer's working
// directory collects nothing. Crashing inputs are still kept where libFuzzer keeps them by default.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "calendar/local_time.h"
#include "cli/options.h"
#include "cli/run.h"
#include "journal/location.h"
#include "vocabulary/encoding.h"

namespace {

namespace fs = std::filesystem;

fs::path workFolder;
int launchFolder = -1;  // libFuzzer's working directory, open for fchdir

std::vector<std::string> splitOnNul(std::string_view input) {
  std::vector<std::string> args;
  if (input.empty()) return args;
  for (std::size_t start = 0;;) {
    const std::size_t end = input.find('\0', start);
    args.emplace_back(input.substr(start, end - start));
    if (end == std::string_view::npos) return args;
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // libFuzzer writes a crashing input into the working directory of the moment, which is the
  // temporary folder while run() works: the launching directory is made the default instead
  // (a later -artifact_prefix still wins).
  static std::vector<char*> args(*argv, *argv + *argc);
  static std::string prefix = "-artifact_prefix=" + fs::current_path().string() + "/";
  args.insert(args.begin() + 1, prefix.data());
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size() - 1);
  *argv = args.data();

  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/shiheng-cli-fuzz-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) {
    std::perror("command_line_fuzzer: cannot make a working folder");
    std::exit(1);
  }
  workFolder = folder;
  launchFolder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(workFolder, ignored);
  });
  int linked = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(SHIHENG_DATA_DIR, error)) {
    if (entry.path().extension() != ".txt") continue;
    fs::create_symlink(entry.path(), workFolder / entry.path().filename(), error);
    if (!error) ++linked;
  }
  if (launchFolder < 0 || linked == 0) {
    std::cerr << "command_line_fuzzer: cannot link the data files of " SHIHENG_DATA_DIR "\n";
    std::exit(1);
  }
  // A zone without daylight saving: an --at in a skipped hour would be a refusal (exit 2) that
  // parseOptions cannot see.
  setenv("TZ", "UTC", 1);
  tzset();
  setenv("SHIHENG_JOURNAL", (workFolder / "journal").c_str(), 1);
  for (const char* home : {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"})
    setenv(home, workFolder.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace shiheng;
  const std::vector<std::string> args =
      splitOnNul(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto parsed = parseOptions(args);
  const Options* options = std::get_if<Options>(&parsed);

  // Into a pipe under the C locale (the chart in Big5 unless asked otherwise, messages in UTF-8),
  // and onto a terminal whose locale needs iconv.
  for (const char* codeset : {"", "GB18030"}) {
    std::ostringstream out, err;
    int pauses = 0;
    const bool terminal = *codeset != '\0';
    const Environment env{out,
                          err,
                          [] {
                            return instantAtOffset(
                                boost::posix_time::time_from_string("2024-01-06 10:00:30"), 0);
                          },
                          [] { return RollYao{1, 0, 3, 2, 1, 0}; },
                          [&pauses](std::ostream&) { ++pauses; },
                          terminal,
                          [codeset] { return std::string(codeset); },
                          DataPlaces{},
                          journalPath(std::getenv)};

    if (chdir(workFolder.c_str()) != 0) std::abort();
    const int status = run(args, env);
    if (fchdir(launchFolder) != 0) std::abort();

    if (!options) {
      // One short line, whatever bytes the arguments held, and nothing else.
      const std::string message = err.str();
      if (status != 2 || !out.str().empty() || pauses != 0) std::abort();
      if (!message.starts_with("shiheng: ") || message.size() > 512) std::abort();
      for (std::size_t i = 0; i < message.size(); ++i) {
        const auto byte = static_cast<unsigned char>(message[i]);
        if ((byte < 0x20 || byte == 0x7f) && !(byte == '\n' && i + 1 == message.size()))
          std::abort();
      }
      if (message.back() != '\n') std::abort();
      if (!terminal && !isUtf8(message)) std::abort();
      continue;
    }
    if (options->journal || options->save || options->question) {
      // Done (0), refused by the journal (1), or a question the output cannot write (2); whatever
      // it says comes in whole lines, with no escape sequence from a stored or typed text.
      const std::string message = err.str();
      if (status < 0 || status > 2) std::abort();
      if (!message.empty() && message.back() != '\n') std::abort();
      if (message.find('\x1b') != std::string::npos || out.str().find('\x1b') != std::string::npos)
        std::abort();
      if (!options->journal && status == 0 && out.str().empty()) std::abort();
      continue;
    }
    // A name typed in UTF-8 is no text of the terminal's GB18030 locale: refused, in one line.
    if (terminal && status == 2 && out.str().empty() &&
        std::any_of(args.begin(), args.end(), [](const std::string& a) {
          return std::any_of(a.begin(), a.end(), [](char c) { return (c & 0x80) != 0; });
        })) {
      const std::string message = err.str();
      if (!message.starts_with("shiheng: ") || message.back() != '\n' ||
          message.find('\n') + 1 != message.size())
        std::abort();
      continue;
    }
    if (status != 0 || !err.str().empty() || out.str().empty()) std::abort();
    const bool info = options->help || options->version;
    if (!terminal && options->help && !isUtf8(out.str())) std::abort();
    if (!info && options->json && !nlohmann::json::accept(out.str())) std::abort();
    if (pauses != (info || options->json ? 0 : 1)) std::abort();
  }
  return 0;
}
