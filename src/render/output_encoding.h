// The character set the chart leaves the program in. The chart is composed in Big5; on its way out
// it becomes UTF-8 for UTF-8 terminals, or the locale's own character set through iconv.
#pragma once

#include <iconv.h>

#include <functional>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "vocabulary/quoted.h"
#include "vocabulary/words.h"

namespace shiheng {

struct OutputEncoding {
  Charset charset = Charset::big5;
  std::string codeset;  // for Charset::other, the iconv name of the locale's character set
  // The program's text is composed in Big5 and turned into this script on its way out; Big5
  // itself carries only the Traditional one.
  Script script = Script::traditional;

  friend bool operator==(const OutputEncoding&, const OutputEncoding&) = default;
};

// The script a locale name (LC_ALL, else LANG) asks for: Simplified for zh_CN and zh_SG,
// Traditional for every other.
Script scriptOfLocale(std::string_view localeName);

// The character set that --gb18030 (Charset::other when forced) writes.
inline constexpr std::string_view kGb18030 = "GB18030";

// The chart goes in its locale's character set (`localeCodeset`, as nl_langinfo(CODESET) names
// it) wherever it goes: UTF-8 as UTF-8, Big5 as Big5, GB18030 for the GB family (GB18030, GBK,
// GB2312), another one through iconv when it can hold every character the program prints in
// `script`. A locale without such a character set (C, POSIX) gets UTF-8 on a terminal and Big5
// into a pipe or a file, as scripts have always seen it. `forced` (--big5, --utf8, --gb18030)
// overrides all. The Simplified script goes as UTF-8 wherever the choice would be Big5, which
// cannot carry it, except when Big5 is forced: then the Traditional script.
OutputEncoding chooseOutputEncoding(std::optional<Charset> forced, bool terminal,
                                    std::string_view localeCodeset,
                                    Script script = Script::traditional);

// Messages and the usage: the locale's character set wherever they go, as other tools write theirs.
// A locale whose character set cannot hold Chinese (the C locale's ASCII, Latin-1) gets UTF-8,
// which is what terminals and logs without a configured locale take nowadays, and what text typed
// in such a locale is read as. Messages take `script` wherever their character set can carry it;
// Big5 and EUC-TW locales keep their own bytes, in the Traditional script.
OutputEncoding messageEncoding(std::string_view localeCodeset, Script script = Script::traditional);

// The UTF-8 of Big5 text as a terminal shows it: characters that UTF-8 terminals draw one cell
// wide (East Asian "ambiguous" width: — … ○ ╳ →) are widened to the two cells they take in Big5,
// so that the chart's columns line up. Pairs outside the program's own table become U+FFFD.
std::string toTerminalUtf8(std::string_view big5, Script script = Script::traditional);

// Big5 in, `encoding` out. Text that is already in the output's character set (a quoted
// argument, a question typed by the user) goes through writeRaw, untouched.
class EncodingStreambuf : public std::streambuf {
 public:
  EncodingStreambuf(std::ostream& target, OutputEncoding encoding);
  // The encoding chosen by `choose` when it is first needed, for a stream that is rarely written.
  EncodingStreambuf(std::ostream& target, std::function<OutputEncoding()> choose);
  ~EncodingStreambuf() override;
  EncodingStreambuf(const EncodingStreambuf&) = delete;
  EncodingStreambuf& operator=(const EncodingStreambuf&) = delete;

  const OutputEncoding& encoding() const;
  std::ostream& target() const { return target_; }
  void writeRaw(std::string_view bytes);

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  void emit(std::string_view big5);
  void emitPending();
  void open(OutputEncoding encoding) const;

  std::ostream& target_;
  mutable std::function<OutputEncoding()> choose_;  // until the encoding is chosen
  mutable OutputEncoding encoding_;
  mutable iconv_t toLocale_ = reinterpret_cast<iconv_t>(-1);
  int lead_ = -1;        // the first byte of a two-byte Big5 character, waiting for its second
  std::string pending_;  // whole characters of the line so far, not yet converted
};

// The character set that `out` writes in: its EncodingStreambuf's, or Big5.
Charset charsetOf(const std::ostream& out);

// An argument as typed in the locale whose character set `encoding` writes (as the messages' is),
// as it may be shown there: each character that the character set holds as it is, the others as
// \u{XXXX}, controls as quoted() has them, at most `maxCharacters`. Valid bytes there whatever was
// typed; bytes that are no text of the locale become \xNN.
std::string quotedArgument(std::string_view raw, const OutputEncoding& encoding,
                           std::size_t maxCharacters = 60);
// The same in the character set that `out` writes.
std::string quotedArgument(std::string_view raw, const std::ostream& out);

// An argument typed in the locale's `typedCodeset`, as it may stand inside a message composed in
// Big5 (which the message's stream turns into its own character set): what Big5 cannot hold as
// \u{XXXX}, bytes that are no text of the locale as \xNN.
std::string quotedArgumentInBig5(std::string_view raw, const char* typedCodeset,
                                 std::size_t maxCharacters = 60);

// Writes bytes that are already in `out`'s output character set, past any conversion.
void writeRaw(std::ostream& out, std::string_view bytes);

}  // namespace shiheng
