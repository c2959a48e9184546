#include "tools/vesper/Command.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <iterator>

#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/Files.h"

namespace vesper::cli {

namespace {
std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

std::string& Current() {
  static std::string name = "vesper";
  return name;
}

std::string Prefix() { return Current() == "vesper" ? "vesper: " : "vesper " + Current() + ": "; }

std::string CodePointText(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
  return buf;
}
}  // namespace

void RegisterCommand(const Command& command) {
  auto& r = Registry();
  r.push_back(command);
  std::sort(r.begin(), r.end(), [](const Command& a, const Command& b) { return std::string(a.name) < b.name; });
}

const std::vector<Command>& Commands() { return Registry(); }

const Command* FindCommand(const std::string& name) {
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
  std::fprintf(stderr, "vesper %s: %s\nsee 'vesper %s --help'\n", command.name,
               message.empty() ? "wrong arguments" : message.c_str(), command.name);
  return kExitError;
}

bool WantsHelp(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--") return false;
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

// ---- arguments ----

std::string TArgs::Opt(const std::string& name, const std::string& def) const {
  auto it = opts.find(name);
  return it == opts.end() ? def : it->second;
}

TArgs ParseArgs(const std::vector<std::string>& args, std::initializer_list<TOption> options) {
  TArgs out;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      out.pos.insert(out.pos.end(), args.begin() + std::ptrdiff_t(i) + 1, args.end());
      break;
    }
    bool number = a.size() > 1 && a[1] >= '0' && a[1] <= '9';
    auto option = std::find_if(options.begin(), options.end(), [&](const TOption& o) { return a == o.name; });
    if (a.size() < 2 || a[0] != '-' || (number && option == options.end())) {
      out.pos.push_back(a);
      continue;
    }
    if (option == options.end()) {
      out.error = "unknown option '" + a + "'";
      return out;
    }
    if (!option->takesValue) {
      out.opts[a] = "";
    } else if (i + 1 < args.size()) {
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
  if (missing == 0xFFFD) throw EConvertError("'" + utf8 + "' is not UTF-8 text");
  std::u16string unit;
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
  std::string data(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>{});
  if (std::cin.bad()) throw EReadError("Cannot read standard input");
  return data;
}

void WriteOutput(const std::string& path, std::string_view data) {
  if (path == "-")
    WriteStdout(data);
  else
    SaveFileAtomic(path, data);
}

void WriteStdout(std::string_view data) {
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

std::string JsonString(std::string_view text) {
  // JSON needs UTF-8: bytes that are not UTF-8 are read in the code page.
  std::string utf8 = IsValidUtf8(text) ? std::string(text) : AnsiToUtf8(text);
  if (!IsValidUtf8(utf8)) utf8 = Utf16ToUtf8(Utf8ToUtf16(utf8));
  std::string out = "\"";
  for (unsigned char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += char(c);
        }
    }
  }
  return out + "\"";
}

TJsonLines::~TJsonLines() { Close(); }

void TJsonLines::Add(const std::string& object) {
  std::string line = (open_ ? ",\n" : "[\n") + object;
  open_ = true;
  std::fwrite(line.data(), 1, line.size(), stdout);
}

void TJsonLines::Close() {
  if (closed_) return;
  closed_ = true;
  std::fputs(open_ ? "\n]\n" : "[]\n", stdout);
}

void TJsonObject::Key(const char* key) {
  if (text_.size() > 1) text_ += ',';
  text_ += JsonString(key);
  text_ += ':';
}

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
  text_ += json;
  return *this;
}

}  // namespace vesper::cli
