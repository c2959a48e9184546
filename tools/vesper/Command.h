// Subcommands of the `vesper` program. A command's source registers it with
// VESPER_COMMAND; main() dispatches on the first argument.
//
// Conventions shared by every command:
// - options may stand anywhere before "--", which ends them; "-" names
//   standard input or output wherever a file is taken;
// - standard output is UTF-8 with LF line ends; texts given as arguments are
//   UTF-8 and converted to the ANSI code page;
// - errors go to stderr as "vesper CMD: FILE: problem"; a usage error prints
//   one line and "see 'vesper CMD --help'";
// - exit 0 on success, 1 when a check found nothing or refused a change, 2 on
//   a usage error or any other error.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vesper::cli {

enum ExitCode { kExitOk = 0, kExitNotFound = 1, kExitError = 2 };

struct Command {
  const char* name;
  const char* summary;  // one line for `vesper help`
  const char* usage;    // full text for `vesper <command> --help`
  // Arguments after the command name.
  int (*run)(const std::vector<std::string>& args);
};

void RegisterCommand(const Command& command);
const std::vector<Command>& Commands();
const Command* FindCommand(const std::string& name);
// The program's help: usage, conventions and one line per command.
void PrintOverview(std::FILE* out);

// The name of the command being run ("vesper" before one is chosen); main()
// sets it, the error texts below name it.
const std::string& CurrentCommand();
void SetCurrentCommand(const std::string& name);

// Prints "vesper CMD: <problem>" to stderr and returns kExitError.
int Fail(const std::string& problem);
// Prints "vesper CMD: <file>: <problem>" to stderr and returns kExitError.
int FileFail(const std::string& file, const std::string& problem);
// Prints "vesper CMD: <text>" to stderr.
void Warn(const std::string& text);
// Prints "vesper CMD: <message>" and "see 'vesper CMD --help'" to stderr and
// returns kExitError.
int UsageError(const Command& command, const std::string& message = "");
// True when an argument before "--" is "--help" or "-h".
bool WantsHelp(const std::vector<std::string>& args);

// ---- arguments ----

struct TOption {
  const char* name;         // "--files", "-i"
  bool takesValue = false;  // the next argument is its value
};

// A command line split into options and positional arguments.
struct TArgs {
  std::vector<std::string> pos;
  std::map<std::string, std::string> opts;  // the last value given wins
  std::string error;                        // set when parsing failed

  bool Has(const std::string& name) const { return opts.count(name) > 0; }
  std::string Opt(const std::string& name, const std::string& def = "") const;
};

// Splits `args`: an argument that starts with "-" (other than "-" and
// negative numbers) is an option of `options`, anywhere before "--";
// everything after "--" is positional. An unknown option or a missing value
// sets `error`.
TArgs ParseArgs(const std::vector<std::string>& args, std::initializer_list<TOption> options);

// A text argument (UTF-8) in the ANSI code page; raises EConvertError naming
// the first character the code page cannot hold.
std::string ArgText(const std::string& utf8);

// ---- input and output ----

// How messages and listings name standard input.
inline constexpr char kStdinName[] = "(standard input)";

// The bytes of `path`, or of standard input for "-".
std::string ReadInput(const std::string& path);

// A FILE argument as a path a reader can open: the file itself, or for "-" a
// temporary copy of standard input, removed with this object.
class TInputFile {
 public:
  // `suffixFor` gives the copy's name its extension from the data, for
  // readers that go by the extension.
  explicit TInputFile(const std::string& arg, std::string (*suffixFor)(std::string_view data) = nullptr);
  ~TInputFile();
  TInputFile(const TInputFile&) = delete;
  TInputFile& operator=(const TInputFile&) = delete;

  const std::string& Path() const { return path_; }
  bool IsCopy() const { return copy_; }
  // The argument, or kStdinName for the copy.
  std::string Shown() const;
  // `text` with the copy's path replaced by kStdinName.
  std::string Named(std::string text) const;

 private:
  std::string path_;
  bool copy_ = false;
};
// Writes `data` to `path` atomically, or to standard output for "-".
void WriteOutput(const std::string& path, std::string_view data);
// Writes `data` to standard output; raises EWriteError when that fails.
void WriteStdout(std::string_view data);
// `text` with its CR LF line ends made LF, for standard output.
std::string LfLines(std::string text);
// An 8-bit text of the ANSI code page as UTF-8, for standard output.
std::string OutText(std::string_view ansi);
// The terminal columns a UTF-8 text takes: East Asian wide characters two,
// combining marks none, anything else one.
int DisplayWidth(std::string_view utf8);
// A UTF-8 text padded with blanks to `width` columns, for text columns.
std::string PadRight(std::string_view utf8, int width);

// A JSON string literal of a text: UTF-8 as it is, other bytes read in the
// ANSI code page; control characters escaped.
std::string JsonString(std::string_view text);

// Writes one JSON array to standard output, one object per line, as the
// objects come: "[", then the objects separated by ",", then "]". An
// inactive writer writes nothing.
class TJsonLines {
 public:
  explicit TJsonLines(bool active = true) : closed_(!active) {}
  ~TJsonLines();
  TJsonLines(const TJsonLines&) = delete;
  TJsonLines& operator=(const TJsonLines&) = delete;
  // `object` is a complete JSON object text.
  void Add(const std::string& object);
  // Ends the array (the destructor does it when not called).
  void Close();

 private:
  bool open_ = false, closed_ = false;
};

// Builds one JSON object: {"key":value,...}.
class TJsonObject {
 public:
  TJsonObject& Str(const char* key, std::string_view utf8);
  TJsonObject& Num(const char* key, long long value);
  TJsonObject& Bool(const char* key, bool value);
  TJsonObject& Raw(const char* key, const std::string& json);  // a nested value
  std::string Text() const { return text_ + "}"; }

 private:
  void Key(const char* key);
  std::string text_ = "{";
};

struct Registrar {
  explicit Registrar(const Command& c) { RegisterCommand(c); }
};

}  // namespace vesper::cli

#define VESPER_CONCAT2(a, b) a##b
#define VESPER_CONCAT(a, b) VESPER_CONCAT2(a, b)
#define VESPER_COMMAND(...) \
  static ::vesper::cli::Registrar VESPER_CONCAT(vesperCommand_, __LINE__)(::vesper::cli::Command{__VA_ARGS__})
