/*
 * Implements the byte helpers that the resource editor adds to the memory stream: whole-file
 * loading, atomic saving, 32-bit length-prefixed strings, CR LF lines, short strings capped at 255
 * bytes and zero padding for alignment.
 */
#include "wizards/resedit/core/ResStream.h"

#include "platform/Exception.h"
#include "platform/Files.h"

namespace vesper::resedit {

TResStream TResStream::OpenRead(const std::string& fileName) {
  return TResStream(ReadFileBytes(fileName));
}

void TResStream::SaveAtomic(const std::string& fileName) const {
  SaveFileAtomic(fileName, DataString());
}

int64_t TResStream::Remaining() { return Size() - Position(); }

void TResStream::WriteLString(std::string_view s) {
  WriteDWord(uint32_t(s.size()));
  WriteString(s);
}

std::string TResStream::ReadLString() {
  uint32_t count = ReadDWord();
  // The count is checked against the bytes left before any characters are read, so a corrupt count
  // raises EReadError.
  if (int64_t(count) > Remaining()) throw EReadError("Stream read error");
  return ReadString(count);
}

void TResStream::WriteLine(std::string_view s) {
  WriteString(s);
  WriteString("\r\n");
}

std::string TResStream::ReadShortString(size_t length) {
  // A length above 255 reads only 255 bytes and leaves the rest for the next read.
  return ReadString(length > 255 ? 255 : length);
}

void TResStream::PadToDWord() {
  while (Position() % 4 != 0) WriteByte(0);
}

void TResStream::PadWord() {
  // Exactly one zero word is written, so only a position of 2 modulo 4 reaches the boundary: 6
  // becomes 8, but 5 becomes 7.
  if (Position() % 4 != 0) WriteWord(0);
}

}  // namespace vesper::resedit
