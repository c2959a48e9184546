// The exported C interface of librxscan32 and its process-wide state.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "grep-engine/FileSearch.h"
#include "grep-engine/LineMatcher.h"
#include "grep-engine/LineReader.h"
#include "grep-engine/rxscan32.h"

using namespace vesper::rx;

namespace {

// Hands each matching line to the match callback, with the text cut to
// the engine's 1024-byte copy and the offset counted as the interface says.
struct CallbackSink final : LineSink {
  RxMatchCallback callback = nullptr;
  bool wantLine = false;
  bool unixOffsets = false;
  char lineText[1024] = {};

  void Matched(const LineMatch& line) override {
    const char* text = nullptr;
    if (wantLine) {
      size_t len = line.text.size() > 1023 ? 1023 : line.text.size();
      std::memcpy(lineText, line.text.data(), len);
      lineText[len] = '\0';
      text = lineText;
    }
    int64_t offset = line.textOffset + (unixOffsets ? 0 : line.number - 1);
    if (callback) callback(static_cast<int>(static_cast<uint32_t>(offset)), static_cast<int>(line.number), text);
  }
};

// State shared by every exported function; the file search, the line matcher and the line reader
// work apart, each driven by its own calls.
struct Engine {
  int fold = 0;
  CallbackSink sink;
  char lastError[1024] = {};
  int lineCount = 0;
  FileSearch search;

  LineMatcher lineMatcher;
  LineReader reader;
  char* lineBuffer = nullptr;
};

// Built on first use and kept for the process, so settings such as folding last until changed.
Engine& E() {
  static Engine engine;
  return engine;
}

void SetError(const std::string& message) {
  std::snprintf(E().lastError, sizeof E().lastError, "%s", message.c_str());
}

// Compiles into the engine's search; false with the last error text set on
// failure, leaving the previous matcher in force.
bool Compile(const char* pattern) {
  Engine& e = E();
  if (!pattern) {
    SetError("Invalid argument");
    return false;
  }
  try {
    std::string regexError = e.search.Compile(pattern, e.fold != 0);
    if (regexError.empty()) return true;
    SetError(regexError);
  } catch (const MatchError& err) {
    SetError(err.what());
  } catch (const std::bad_alloc&) {
    SetError("Memory exhausted");
  }
  return false;
}

// A null name is searched as the empty name. An open error is returned as it stands and keeps the
// previous line count; otherwise the match count is returned and the lines read are kept for
// GetLineCount.
int Search(const char* fileName) {
  Engine& e = E();
  if (!e.search.Compiled()) {
    SetError("No expression compiled");
    return -1;
  }
  try {
    SearchResult r = e.search.Search(fileName ? fileName : "", e.sink);
    if (r.openError) return r.openError;
    e.lineCount = static_cast<int>(r.linesRead);
    return static_cast<int>(r.matches);
  } catch (const MatchError& err) {
    SetError(err.what());
  } catch (const std::bad_alloc&) {
    SetError("Memory exhausted");
  }
  return -1;
}

}  // namespace

extern "C" {

// Folding is read only when a pattern compiles, so it must be set before ThreadCompileRegEx or
// ThreadFileGrep.
int SetCase(int fold) { return E().fold = fold; }
RxMatchCallback SetBoyerMoore(RxMatchCallback callback) { return E().sink.callback = callback; }
int WantLine(int flag) {
  E().sink.wantLine = flag != 0;
  return flag;
}
int FileIsUnix(int flag) {
  E().sink.unixOffsets = flag != 0;
  return flag;
}

// Returns 0 or 1, while ThreadFileGrep gives -1 for a pattern that fails.
int ThreadCompileRegEx(const char* pattern) { return Compile(pattern) ? 0 : 1; }

int ThreadFileGrep(const char* pattern, const char* fileName) {
  if (!Compile(pattern)) return -1;
  return Search(fileName);
}

int ThreadQuickGrep(const char* fileName) { return Search(fileName); }

int GetLineCount(void) { return E().lineCount; }
const char* GetLastGrepError(void) { return E().lastError; }

// These return -1 and change nothing.
int InitGrepThread(void) { return -1; }
int LatchGrepThread(int) { return -1; }
int HookGrepToDelphiThread(int) { return -1; }
int CaptureGrepThread(int) { return -1; }
int TerminateGrepThread(int) { return -1; }

int InitGrep(const char* pattern) { return E().lineMatcher.Init(pattern); }
int GrepLine(const char* text, int* result) { return E().lineMatcher.Match(text, result); }
int GetError(char* destination) { return E().lineMatcher.GetError(destination); }

int OpenGrepFile(const char* fileName) { return E().reader.Open(fileName) ? 1 : 0; }
// Reads into the buffer last given to SetGrepBuffer, null until then.
char* ReadGrepLine(void) { return E().reader.ReadLine(E().lineBuffer); }
int GetLastPos(void) { return E().reader.LastPos(); }
int EofGrepFile(void) { return E().reader.Eof() ? 1 : 0; }
int CloseGrepFile(void) { return E().reader.Close(); }
char* SetGrepBuffer(char* buffer) { return E().lineBuffer = buffer; }

}  // extern "C"
