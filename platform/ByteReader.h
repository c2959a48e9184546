// Little-endian binary data: the one decoder of stored numbers, and a
// bounds-checked cursor over a byte span. A read that would leave the span
// raises EByteReadError naming what was read, the offset and, when known,
// the file.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/Exception.h"

namespace vesper {

// The unsigned little-endian number of sizeof(T) bytes at `p` (unchecked).
template <class T>
T LoadLE(const void* p) {
  static_assert(std::is_unsigned_v<T>);
  const auto* b = static_cast<const unsigned char*>(p);
  T v = 0;
  for (size_t i = sizeof(T); i-- > 0;) v = T((v << 8) | b[i]);
  return v;
}

// Appends `v` as sizeof(T) little-endian bytes.
template <class T>
void AppendLE(std::string& out, T v) {
  static_assert(std::is_unsigned_v<T>);
  for (size_t i = 0; i < sizeof(T); ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

class EByteReadError : public EReadError {
 public:
  EByteReadError(std::string message, std::string what, uint64_t offset)
      : EReadError(std::move(message)), What(std::move(what)), Offset(offset) {}
  std::string What;  // what was being read
  uint64_t Offset;   // where the failed read started, counted in the whole input
};

class TByteReader {
 public:
  // `base` is the offset of `data` in the whole input (the file), for
  // messages; `fileName` names the file in them when not empty.
  explicit TByteReader(std::string_view data, std::string fileName = {}, uint64_t base = 0)
      : data_(data), fileName_(std::move(fileName)), base_(base) {}

  std::string_view Data() const { return data_; }
  const std::string& FileName() const { return fileName_; }
  uint64_t Size() const { return data_.size(); }
  uint64_t Position() const { return pos_; }
  uint64_t Remaining() const { return data_.size() - pos_; }
  bool AtEnd() const { return pos_ >= data_.size(); }
  // True when [offset, offset + count) lies inside the data.
  bool Has(uint64_t offset, uint64_t count) const {
    return offset <= data_.size() && count <= data_.size() - offset;
  }

  // Moves the cursor; `what` names the place for the error past the end.
  void Seek(uint64_t position, std::string_view what);
  void Skip(uint64_t count, std::string_view what) { Seek(Checked(pos_, count, what) + count, what); }
  // Moves the cursor to the next multiple of `unit` from the start of the
  // data (at most to its end).
  void Align(uint64_t unit);

  // Reads at the cursor and moves past what was read.
  uint8_t U8(std::string_view what) { return Next<uint8_t>(what); }
  uint16_t U16(std::string_view what) { return Next<uint16_t>(what); }
  uint32_t U32(std::string_view what) { return Next<uint32_t>(what); }
  uint64_t U64(std::string_view what) { return Next<uint64_t>(what); }
  std::string_view Bytes(uint64_t count, std::string_view what);
  // Reads the fields of a record in turn, each as wide as its type; all or none.
  template <class... T>
  void Fields(std::string_view what, T&... fields) {
    Checked(pos_, (sizeof(T) + ... + 0), what);
    ((fields = Next<T>(what)), ...);
  }
  // A zero-terminated 8-bit string; the cursor moves past the zero. Raises
  // when the data end before the zero.
  std::string_view CString(std::string_view what);

  // Reads at an offset of the data; the cursor stays.
  uint8_t U8At(uint64_t at, std::string_view what) const { return At<uint8_t>(at, what); }
  uint16_t U16At(uint64_t at, std::string_view what) const { return At<uint16_t>(at, what); }
  uint32_t U32At(uint64_t at, std::string_view what) const { return At<uint32_t>(at, what); }
  uint64_t U64At(uint64_t at, std::string_view what) const { return At<uint64_t>(at, what); }
  std::string_view BytesAt(uint64_t at, uint64_t count, std::string_view what) const {
    return data_.substr(Checked(at, count, what), count);
  }
  // A zero-terminated 8-bit string at `at`, up to the end of the data.
  std::string_view CStringAt(uint64_t at, std::string_view what) const;

  // "Cannot read <what> at offset N of FILE: the data end at offset M",
  // offsets counted in the whole input ("of FILE" when the file is known).
  [[noreturn]] void Fail(uint64_t at, std::string_view what) const;

 private:
  uint64_t Checked(uint64_t at, uint64_t count, std::string_view what) const {
    if (!Has(at, count)) Fail(at, what);
    return at;
  }
  template <class T>
  T At(uint64_t at, std::string_view what) const {
    return LoadLE<T>(data_.data() + Checked(at, sizeof(T), what));
  }
  template <class T>
  T Next(std::string_view what) {
    T v = At<T>(pos_, what);
    pos_ += sizeof(T);
    return v;
  }

  std::string_view data_;
  std::string fileName_;
  uint64_t base_;
  uint64_t pos_ = 0;
};

}  // namespace vesper
