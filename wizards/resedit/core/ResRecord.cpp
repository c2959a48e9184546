/*
 * Writes records of a compiled resource file in the 32-bit or 16-bit layout chosen at
 * construction, and maps memory options to header flags.
 */
#include "wizards/resedit/core/ResRecord.h"

#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "wizards/resedit/core/MemOptions.h"

namespace vesper::resedit {

uint16_t ResMemoryFlags(uint16_t options) {
  // 0x20 is always set; for example, moPreload with moDiscardable gives 0x1060.
  uint16_t flags = 0x20;
  if (options & moPreload) flags |= 0x40;
  if (options & moMoveable) flags |= 0x10;
  if (options & moDiscardable) flags |= 0x1000;
  return flags;
}

void TResRecordWriter::WriteFileStart() {
  if (!is32_) return;
  // With two numeric names this header is 32 bytes: two sizes, two 4-byte names, data version,
  // flags, language, version and characteristics. That matches StartSize.
  WriteHeader(TResName::Number(0), TResName::Number(0), 0, 0, 0);
}

void TResRecordWriter::WriteName32(const TResName& n) {
  if (n.IsId) {
    out_.WriteWord(0xFFFF);
    out_.WriteWord(n.Id);
    return;
  }
  // String names are cut to 255 ANSI characters, converted to UTF-16 and zero-terminated; numbers
  // are written as 0xFFFF followed by the id.
  for (char16_t c : AnsiToUtf16(n.Name.substr(0, 255))) out_.WriteWord(uint16_t(c));
  out_.WriteWord(0);
}

void TResRecordWriter::WriteName16(const TResName& n) {
  if (n.IsId) {
    out_.WriteByte(0xFF);
    out_.WriteWord(n.Id);
    return;
  }
  out_.WriteString(n.Name.substr(0, 255));
  out_.WriteByte(0);
}

void TResRecordWriter::WriteHeader(const TResName& type, const TResName& name, uint16_t memFlags,
                                   uint16_t language, uint32_t dataSize) {
  if (!is32_) {
    WriteName16(type);
    WriteName16(name);
    out_.WriteWord(memFlags);
    out_.WriteDWord(dataSize);
    return;
  }
  int64_t start = out_.Position();
  out_.WriteDWord(dataSize);
  // The header size depends on the name lengths, so it is written after them by seeking back to
  // start + 4 and then returning to the end.
  out_.WriteDWord(0);  // header size, patched below
  WriteName32(type);
  WriteName32(name);
  out_.PadToDWord();
  out_.WriteDWord(0);  // data version
  out_.WriteWord(memFlags);
  out_.WriteWord(language);
  out_.WriteDWord(0);  // version
  out_.WriteDWord(0);  // characteristics
  int64_t end = out_.Position();
  out_.SetPosition(start + 4);
  out_.WriteDWord(uint32_t(end - start));
  out_.SetPosition(end);
}

void TResRecordWriter::WriteRecord(const TResName& type, const TResName& name, uint16_t memFlags,
                                   uint16_t language, const std::string& data) {
  // Checked before the header is written, so an oversized record writes nothing.
  if (data.size() > 0xFFFFFFFFu) throw EWriteError("Resource data too large");
  WriteHeader(type, name, memFlags, language, uint32_t(data.size()));
  out_.WriteString(data);
  Align();
}

void TResRecordWriter::Align() {
  if (is32_) out_.PadToDWord();
}

}  // namespace vesper::resedit
