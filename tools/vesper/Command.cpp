/*
 * Shared machinery of the vesper subcommands. It keeps a name-sorted command registry filled by
 * static Registrar objects, with lookup and the help overview, and a current-command name that
 * starts every Warn and Fail line. It also holds an argument splitter and input and output
 * helpers: they read a file or standard input, copy standard input to a temporary file for readers
 * that need a path, write files atomically, turn CR LF into LF, measure and pad terminal columns
 * and build JSON. The registry and the current name are function-local statics, so registrations
 * made from other files' static initializers find them already constructed. A command typically
 * calls ParseArgs, then ReadInput or TInputFile, then WriteOutput, and reports problems through
 * Fail, FileFail or UsageError, which all return kExitError.
 */
#include "tools/vesper/Command.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <iterator>

#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/StrUtils.h"

namespace vesper::cli {

namespace {
// Built on first call, which may come from a Registrar in another file during static
// initialization; a namespace-scope vector might not be constructed yet at that point.
std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

std::string& Current() {
  static std::string name = "vesper";
  return name;
}

// With the current command "dfm" the prefix is "vesper dfm: "; before any command is set it is
// just "vesper: ".
std::string Prefix() { return Current() == "vesper" ? "vesper: " : "vesper " + Current() + ": "; }

std::string CodePointText(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
  return buf;
}

// The code point of the UTF-8 sequence at `i`, advancing `i`; a byte that
// starts no complete sequence counts alone.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  // Lead bytes F0–F4 open four-byte sequences, E0–EF three-byte ones and C2–DF two-byte ones;
  // ASCII, continuation bytes and all other values are taken as one byte.
  const size_t extra = lead >= 0xF0 && lead <= 0xF4   ? 3
                       : lead >= 0xE0 && lead < 0xF0  ? 2
                       : lead >= 0xC2 && lead < 0xE0  ? 1
                                                      : 0;
  // Masking drops the lead's length marker: "é" is C3 A9, so 0xC3 & 0x3F = 3, then (3 << 6) |
  // (0xA9 & 0x3F) = 0xE9.
  char32_t c = extra ? lead & (0x7F >> extra) : lead;
  for (size_t k = 1; k <= extra; ++k) {
    // A truncated sequence or a missing continuation byte yields the lead byte itself and advances
    // by one, so invalid input still moves forward and counts one column.
    if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return lead;
    }
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  i += extra + 1;
  return c;
}

struct TRange {
  char32_t first, last;
};

bool InRanges(char32_t c, std::initializer_list<TRange> ranges) {
  return std::any_of(ranges.begin(), ranges.end(), [c](const TRange& r) { return c >= r.first && c <= r.last; });
}

// Zero for combining marks, zero-width characters and variation selectors, two for wide East Asian
// and pictograph blocks, one for everything else including control characters: U+0301 gives 0,
// U+4E2D gives 2, 'A' gives 1.
int CharWidth(char32_t c) {
  if (InRanges(c, {{0x0300, 0x036F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x20D0, 0x20FF},
                   {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}}))
    return 0;
  if (InRanges(c, {{0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
                   {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFF60},
                   {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD}}))
    return 2;
  return 1;
}
}  // namespace

void RegisterCommand(const Command& command) {
  auto& r = Registry();
  r.push_back(command);
  // Re-sorted by name contents after every push, comparing strings and not pointers, so Commands()
  // and the overview list commands alphabetically whatever order files register in. A duplicate
  // name is kept as well, and FindCommand returns the first. Pushing can move the elements, so
  // pointers from FindCommand are stable only once all registration is done.
  std::sort(r.begin(), r.end(), [](const Command& a, const Command& b) { return std::string(a.name) < b.name; });
}

const std::vector<Command>& Commands() { return Registry(); }

const Command* FindCommand(const std::string& name) {
  // Exact, case-sensitive match; nullptr for an unknown name.
  for (auto& c : Registry())
    if (name == c.name) return &c;
  return nullptr;
}

void PrintOverview(std::FILE* out) {
  std::fprintf(out,
               "Usage: vesper <command> [arguments]\n"
               "       vesper --version\n"
               "\n"
               "Runs Vesper's engines from the command line.\n"
               "\n"
               "Commands:\n");
  // Names are left-aligned in ten columns; a longer name pushes its summary to the right.
  for (auto& c : Commands()) std::fprintf(out, "  %-10s %s\n", c.name, c.summary);
  std::fprintf(out,
               "\n"
               "Options may stand anywhere before \"--\", which ends them. A FILE \"-\" is\n"
               "standard input or output. Texts given as arguments are UTF-8; standard\n"
               "output is UTF-8 with LF line ends, while files keep the line ends their\n"
               "format needs (CR LF in .RC, .reg and constants files, listings).\n"
               "Errors read \"vesper COMMAND: FILE: problem\" on stderr. Exit status: 0 done,\n"
               "1 nothing found or a change refused, 2 a usage or other error.\n"
               "\n"
               "'vesper <command> --help' describes a command.\n");
}

const std::string& CurrentCommand() { return Current(); }
void SetCurrentCommand(const std::string& name) { Current() = name; }

void Warn(const std::string& text) {
  // Flushing stdout first keeps its pending output ahead of the message when both streams go to
  // one terminal.
  std::fflush(stdout);
  std::string line = Prefix() + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

int Fail(const std::string& problem) {
  Warn(problem);
  return kExitError;
}

int FileFail(const std::string& file, const std::string& problem) {
  return Fail(file + ": " + problem);
}

int UsageError(const Command& command, const std::string& message) {
  // Names the command passed in, not the current one; an empty message reads "wrong arguments".
  std::fprintf(stderr, "vesper %s: %s\nsee 'vesper %s --help'\n", command.name,
               message.empty() ? "wrong arguments" : message.c_str(), command.name);
  return kExitError;
}

bool WantsHelp(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    // A "--help" after "--" is a positional argument, not a request for help.
    if (a == "--") return false;
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

// ---- arguments ----

std::string TArgs::Opt(const std::string& name, const std::string& def) const {
  auto it = opts.find(name);
  // A flag is stored with an empty value, so Opt returns "" for it, not `def`.
  return it == opts.end() ? def : it->second;
}

TArgs ParseArgs(const std::vector<std::string>& args, std::initializer_list<TOption> options) {
  TArgs out;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      // Everything after "--" is positional, dashes included, and parsing ends.
      out.pos.insert(out.pos.end(), args.begin() + std::ptrdiff_t(i) + 1, args.end());
      break;
    }
    // Arguments such as "-5" count as negative numbers and stay positional unless declared as
    // option names; "-" and "" are positional by the size check.
    bool number = a.size() > 1 && a[1] >= '0' && a[1] <= '9';
    auto option = std::find_if(options.begin(), options.end(), [&](const TOption& o) { return a == o.name; });
    if (a.size() < 2 || a[0] != '-' || (number && option == options.end())) {
      out.pos.push_back(a);
      continue;
    }
    // Matches only two-character option names that take a value: with {"-j", true}, "-j4" stores
    // opts["-j"] = "4". Arguments starting "--" never take this path.
    if (option == options.end() && a.size() > 2 && a[1] != '-') {
      // A short option with its value attached, as in "-j4".
      auto shortOption = std::find_if(options.begin(), options.end(),
                                      [&](const TOption& o) { return o.takesValue && std::string_view(o.name) == std::string_view(a).substr(0, 2); });
      if (shortOption != options.end()) {
        out.opts[shortOption->name] = a.substr(2);
        continue;
      }
    }
    if (option == options.end()) {
      // Parsing stops at the first error; `pos` and `opts` keep what came before it.
      out.error = "unknown option '" + a + "'";
      return out;
    }
    if (!option->takesValue) {
      // Repeating an option leaves one entry, the last value winning.
      out.opts[a] = "";
    } else if (i + 1 < args.size()) {
      // The next argument is taken as the value whatever it looks like, so "-o -" gives "-".
      out.opts[a] = args[++i];
    } else {
      out.error = "option '" + a + "' needs a value";
      return out;
    }
  }
  return out;
}

std::string ArgText(const std::string& utf8) {
  std::string ansi;
  char32_t missing = 0;
  if (TryUtf8ToAnsi(utf8, ansi, missing)) return ansi;
  // A replacement-character result means the input is not UTF-8; any other code point is the first
  // one the code page lacks.
  if (missing == 0xFFFD) throw EConvertError("'" + utf8 + "' is not UTF-8 text");
  std::u16string unit;
  // Characters above U+FFFF become a surrogate pair for Utf16ToUtf8: U+1F600 minus 0x10000 is
  // 0xF600, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
  if (missing >= 0x10000)
    unit = {char16_t(0xD800 + ((missing - 0x10000) >> 10)), char16_t(0xDC00 + ((missing - 0x10000) & 0x3FF))};
  else
    unit = {char16_t(missing)};
  throw EConvertError("the character '" + Utf16ToUtf8(unit) + "' (" + CodePointText(missing) +
                      ") is not in the code page " + std::to_string(GetACP()));
}

// ---- input and output ----

std::string ReadInput(const std::string& path) {
  if (path != "-") return ReadFileBytes(path);
  std::cin >> std::noskipws;
  // Reads standard input to end of file through its stream buffer, keeping whitespace and binary
  // bytes; empty input gives an empty string.
  std::string data(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>{});
  if (std::cin.bad()) throw EReadError("Cannot read standard input");
  return data;
}

TInputFile::TInputFile(const std::string& arg, std::string (*suffixFor)(std::string_view data)) : path_(arg) {
  // A real path is only remembered; nothing is opened or checked here.
  if (arg != "-") return;
  std::string data = ReadInput(arg);
  path_ = CreateTempFile("vesper-stdin-", "", suffixFor ? suffixFor(data) : "");
  copy_ = true;
  // A throwing constructor runs no destructor, so the half-written copy is removed here before the
  // exception goes on.
  try {
    SaveFileAtomic(path_, data);
  } catch (...) {
    ::unlink(path_.c_str());
    throw;
  }
}

TInputFile::~TInputFile() {
  // Removes only the temporary copy, never a file named by the user.
  if (copy_) ::unlink(path_.c_str());
}

std::string TInputFile::Shown() const { return copy_ ? kStdinName : path_; }

std::string TInputFile::Named(std::string text) const {
  if (!copy_) return text;
  // Each search resumes after the inserted kStdinName (its sizeof less the terminating NUL), so
  // the new text is not scanned again while every occurrence of the copy's path is replaced.
  for (size_t at = text.find(path_); at != std::string::npos; at = text.find(path_, at + sizeof kStdinName - 1))
    text.replace(at, path_.size(), kStdinName);
  return text;
}

void WriteOutput(const std::string& path, std::string_view data) {
  if (path == "-")
    WriteStdout(data);
  else
    SaveFileAtomic(path, data);
}

void WriteStdout(std::string_view data) {
  // Checking both the byte count and the flush makes a full disk or closed pipe raise here.
  if (std::fwrite(data.data(), 1, data.size(), stdout) != data.size() || std::fflush(stdout) != 0)
    throw EWriteError("Cannot write to standard output");
}

std::string LfLines(std::string text) {
  size_t w = 0;
  for (size_t r = 0; r < text.size(); ++r)
    if (!(text[r] == '\r' && r + 1 < text.size() && text[r + 1] == '\n')) text[w++] = text[r];
  text.resize(w);
  return text;
}

std::string OutText(std::string_view ansi) { return AnsiToUtf8(ansi); }

int DisplayWidth(std::string_view utf8) {
  int width = 0;
  // Each step advances one to four bytes: "中a" is 2 + 1 = 3 columns.
  for (size_t i = 0; i < utf8.size();) width += CharWidth(NextCodePoint(utf8, i));
  return width;
}

std::string PadRight(std::string_view utf8, int width) {
  std::string out(utf8);
  // Text already wider than `width` comes back unpadded and is never cut.
  out.append(static_cast<size_t>(std::max(0, width - DisplayWidth(utf8))), ' ');
  return out;
}

std::string JsonString(std::string_view text) {
  // JSON needs UTF-8: bytes that are not UTF-8 are read in the code page.
  std::string utf8 = IsValidUtf8(text) ? std::string(text) : AnsiToUtf8(text);
  if (!IsValidUtf8(utf8)) utf8 = Utf16ToUtf8(Utf8ToUtf16(utf8));
  return "\"" + EscapeControls(utf8, TControlEscape::Unicode, true) + "\"";
}

TJsonLines::~TJsonLines() { Close(); }

void TJsonLines::Add(const std::string& object) {
  // The first object opens the array and later ones get a comma first; no newline follows an
  // object, so the next separator or Close ends its line. Two objects give "[\n{…},\n{…}\n]\n";
  // none gives "[]\n".
  std::string line = (open_ ? ",\n" : "[\n") + object;
  open_ = true;
  std::fwrite(line.data(), 1, line.size(), stdout);
}

void TJsonLines::Close() {
  // Keeps the end from being written twice when Close is called and the destructor runs; an
  // inactive writer starts closed.
  if (closed_) return;
  closed_ = true;
  std::fputs(open_ ? "\n]\n" : "[]\n", stdout);
}

void TJsonObject::Key(const char* key) {
  // text_ starts as "{", so a size above one means a member exists and a comma must precede the
  // next key.
  if (text_.size() > 1) text_ += ',';
  text_ += JsonString(key);
  text_ += ':';
}

// Each adder returns the object for chaining; Text appends "}" to a copy, so more members can
// follow it.
TJsonObject& TJsonObject::Str(const char* key, std::string_view utf8) {
  Key(key);
  text_ += JsonString(utf8);
  return *this;
}

TJsonObject& TJsonObject::Num(const char* key, long long value) {
  Key(key);
  text_ += std::to_string(value);
  return *this;
}

TJsonObject& TJsonObject::Bool(const char* key, bool value) {
  Key(key);
  text_ += value ? "true" : "false";
  return *this;
}

TJsonObject& TJsonObject::Raw(const char* key, const std::string& json) {
  Key(key);
  // Inserted verbatim, such as another TJsonObject's Text(); it must already be valid JSON.
  text_ += json;
  return *this;
}

}  // namespace vesper::cli
