/*
 * Out-of-line parts of the bounds-checked cursor: moves, byte spans, zero-terminated strings and
 * the error raised for a read past the end. Offsets in messages are shifted by the base so they
 * count from the start of the whole input.
 */
#include "platform/ByteReader.h"

namespace vesper {

void TByteReader::Seek(uint64_t position, std::string_view what) {
  if (position > data_.size()) Fail(position, what);
  pos_ = position;
}

void TByteReader::Align(uint64_t unit) {
  // Rounds up from the start of the data, so position 5 with unit 4 gives 8; past the end it stops
  // at the end instead of raising.
  const uint64_t aligned = (pos_ + unit - 1) / unit * unit;
  pos_ = aligned < data_.size() ? aligned : data_.size();
}

std::string_view TByteReader::Bytes(uint64_t count, std::string_view what) {
  std::string_view bytes = BytesAt(pos_, count, what);
  pos_ += count;
  return bytes;
}

std::string_view TByteReader::CStringAt(uint64_t at, std::string_view what) const {
  if (at >= data_.size()) Fail(at, what);
  std::string_view rest = data_.substr(at);
  // With no zero, find gives npos and substr takes everything to the end.
  return rest.substr(0, rest.find('\0'));
}

std::string_view TByteReader::CString(std::string_view what) {
  const size_t end = pos_ < data_.size() ? data_.find('\0', pos_) : std::string_view::npos;
  if (end == std::string_view::npos) Fail(pos_, what);
  std::string_view text = data_.substr(pos_, end - pos_);
  pos_ = end + 1;
  return text;
}

void TByteReader::Fail(uint64_t at, std::string_view what) const {
  const uint64_t offset = base_ + at;
  std::string message = "Cannot read " + std::string(what) + " at offset " + std::to_string(offset);
  if (!fileName_.empty()) message += " of " + fileName_;
  message += ": the data end at offset " + std::to_string(base_ + data_.size());
  throw EByteReadError(std::move(message), std::string(what), offset);
}

}  // namespace vesper
