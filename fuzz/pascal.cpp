// Pascal units: the routine finder over every option set, and the bare
// token scanner's conversions, on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "wizards/funcproc/core/LexAnalyser.h"
#include "wizards/funcproc/core/RoutineFinder.h"

namespace {

// Throws the routines away but traps on a line number below 1, so every line the finder reports
// must start at 1.
class TNullSink : public vesper::funcproc::IRoutineSink {
 public:
  void ClearLists() override {}
  void AddRoutine(vesper::funcproc::TRoutineList, const std::string& text, int line) override {
    if (line < 1) __builtin_trap();
  }
};

// A parser error is an allowed outcome; any other exception or a trap ends the run as a failure.
void Scan(const std::string& data, const vesper::funcproc::TFuncProcOptions& options) {
  TNullSink sink;
  vesper::funcproc::TRoutineFinder finder(sink, options);
  vesper::TMemoryStream stream(data);
  try {
    finder.Scan(stream);
  } catch (const vesper::funcproc::EParserError&) {
  }
}

void Tokens(const std::string& data) {
  vesper::TMemoryStream stream(data);
  try {
    vesper::funcproc::TLexAnalyser lex(stream);
    for (int guard = 0; lex.Token() != vesper::funcproc::toEOF; lex.NextToken()) {
      // An input of n bytes allows n + 1 tokens before EOF.
      if (++guard > int(data.size()) + 1) __builtin_trap();  // every token consumes a byte
      (void)lex.SourcePos();
      try {
        // Conversion errors are caught here, so the token walk goes on past a bad number.
        if (lex.Token() == vesper::funcproc::toInteger) lex.TokenInt();
        if (lex.Token() == vesper::funcproc::toFloat) lex.TokenFloat();
      } catch (const vesper::EConvertError&) {
      }
      // A '{' token is decoded as hex into a stream that is then thrown away.
      if (lex.Token() == '{') {
        vesper::TMemoryStream bytes;
        lex.HexToBinary(bytes);
      }
    }
  } catch (const vesper::funcproc::EParserError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the options.
  uint8_t o = data[0];
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  vesper::funcproc::TFuncProcOptions options;
  // Bits 0 to 3 set the flags; the top four bits give 0 to 15, and % 3 turns them into a section
  // filter. For example, 0x35 sets HideParams and SingleList, and 3 % 3 gives section 0.
  options.HideParams = o & 1;
  options.ByClass = o & 2;
  options.SingleList = o & 4;
  options.FpPrefix = o & 8;
  options.Section = vesper::funcproc::TSectionFilter((o >> 4) % 3);
  Scan(text, options);
  // The same text goes through both readers, each with its own stream.
  Tokens(text);
  return 0;
}
