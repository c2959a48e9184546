/*
 * Converts filer values to and from their tagged byte form. TValueReader walks a byte view with a
 * position: each read takes a one-byte value tag, then a little-endian payload. Any mismatch or
 * short data raises EReadError naming the offset. TValueWriter appends the same encodings to an
 * output string, choosing the narrowest integer tag and the short or long string form by length.
 * Extended floats travel as their raw 10-byte x87 image, and FilerFloatToStr formats with '.' as
 * the separator whatever the locale.
 */
#include "platform/filer/FilerValues.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/ByteReader.h"
#include "platform/CodePage.h"
#include "platform/Format.h"
#include "platform/StrUtils.h"

namespace vesper {

// long double is the x87 80-bit format here, so the 10 bytes are its
// little-endian image and a copy keeps every bit (NaN payloads included).
static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && sizeof(long double) >= 10,
              "the filer needs the x87 extended format as long double");

// Copies only the first 10 bytes of the value; any padding beyond them in the long double is not
// written.
void ExtendedToBytes(long double value, uint8_t out[10]) { std::memcpy(out, &value, 10); }

long double BytesToExtended(const uint8_t in[10]) {
  // Zero-initialized so the padding bytes past the 10 copied ones hold a defined value.
  long double v = 0;
  std::memcpy(&v, in, 10);
  return v;
}

std::string FilerFloatToStr(long double value) {
  // The text form always uses '.', whatever the locale settings say.
  struct SeparatorScope {
    // The separator is saved on construction and restored by the destructor, so an exception out
    // of FloatToStr still puts it back.
    char saved = DecimalSeparator;
    SeparatorScope() { DecimalSeparator = '.'; }
    ~SeparatorScope() { DecimalSeparator = saved; }
  } scope;
  return FloatToStr(value);
}

// ---------------------------------------------------------------- reader

std::string ReadStreamRest(TStream& stream) {
  // A position at or past the end gives zero or less, which yields an empty string without
  // touching the stream.
  int64_t left = stream.Size() - stream.Position();
  return left > 0 ? stream.ReadString(size_t(left)) : std::string();
}

void TValueReader::Error(const std::string& what) const { ErrorAt(pos_, what); }

void TValueReader::ErrorAt(size_t position, const std::string& what) const {
  // The offset in the message is base_ plus the reader-relative position, so it counts from base_
  // rather than from the start of the view.
  throw EReadError("Stream read error at offset " + std::to_string(base_ + position) + ": " + what);
}

TValueType TValueReader::NextValue() const {
  if (AtEnd()) Error("value expected, the stream ends");
  // Peeks without consuming; the byte is cast straight to TValueType, so an unknown tag is
  // rejected only by the caller's switch.
  return TValueType(uint8_t(data_[pos_]));
}

TValueType TValueReader::ReadValue() {
  TValueType v = NextValue();
  ++pos_;
  return v;
}

void TValueReader::CheckValue(TValueType expected) {
  // Records the position before reading, so the error names the offset of the tag itself, not the
  // byte after it.
  size_t at = pos_;
  TValueType v = ReadValue();
  if (v != expected)
    ErrorAt(at, "value type " + std::to_string(expected) + " expected, found " + std::to_string(v));
}

uint8_t TValueReader::ReadByte(const char* what) {
  if (AtEnd()) Error(std::string(what) + " expected, the stream ends");
  return uint8_t(data_[pos_++]);
}

std::string TValueReader::ReadBytes(size_t count, const char* what) {
  // Checked before consuming anything: for bytes 6 05 'a', the length is read at offset 1, and at
  // offset 2 only one byte remains, giving "offset 2: string of 5 bytes runs past the end".
  if (count > Remaining())
    Error(std::string(what) + " of " + std::to_string(count) + " bytes runs past the end");
  std::string s(data_.substr(pos_, count));
  pos_ += count;
  return s;
}

size_t TValueReader::CheckedCount(uint64_t count, size_t unit, const char* what) {
  // Divides the remaining size by the unit instead of multiplying the count, so a huge 32-bit
  // count cannot overflow: a wide count of 3 with 2 bytes left fails because 3 > 2/2.
  if (count > Remaining() / unit)
    Error(std::string(what) + " of " + std::to_string(count) + " units runs past the end");
  return size_t(count);
}

template <class T>
T TValueReader::ReadLE(const char* what) {
  using U = std::conditional_t<
      sizeof(T) == 1, uint8_t,
      std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
  const U u = LoadLE<U>(ReadBytes(sizeof(T), what).data());
  T result;
  std::memcpy(&result, &u, sizeof(T));
  return result;
}

std::string TValueReader::ReadStr(const char* what) {
  // Short form: a single length byte, so at most 255 bytes.
  uint8_t len = ReadByte(what);
  return ReadBytes(len, what);
}

void TValueReader::ReadSignature() {
  // The length check comes first, so substr is never compared against a shorter tail.
  if (Remaining() < 4 || data_.substr(pos_, 4) != "TPF0") Error("signature \"TPF0\" expected");
  pos_ += 4;
}

void TValueReader::ReadPrefix(uint8_t& flags, int32_t& position) {
  flags = 0;
  position = -1;
  // A prefix byte has 0xF in its high nibble and the flags in its low nibble; with no prefix,
  // flags stay 0, position stays -1 and nothing is consumed.
  if (AtEnd() || (uint8_t(data_[pos_]) & 0xF0) != 0xF0) return;
  flags = uint8_t(data_[pos_++]) & 0x0F;
  if (flags & ffChildPos) {
    size_t at = pos_;
    int64_t p = ReadInteger();
    // ReadInteger can return any 64-bit value, so the child position is range-checked against 32
    // bits here.
    if (p < INT32_MIN || p > INT32_MAX) ErrorAt(at, "child position out of range");
    position = int32_t(p);
  }
}

int64_t TValueReader::ReadInteger() {
  size_t at = pos_;
  // Each tag's payload width matches the range WriteInteger used for it, so every written int64
  // reads back unchanged.
  switch (ReadValue()) {
    case vaInt8: return ReadLE<int8_t>("integer");
    case vaInt16: return ReadLE<int16_t>("integer");
    case vaInt32: return ReadLE<int32_t>("integer");
    case vaInt64: return ReadLE<int64_t>("integer");
    // ErrorAt always throws, so control never reaches the end of the function without a value.
    default: ErrorAt(at, "integer value expected");
  }
}

long double TValueReader::ReadFloat() {
  // Peeks rather than consuming, because ReadSingle, ReadDate and ReadInteger check the tag
  // themselves; only the extended and double cases step past it here, and integer tags are widened
  // to a float.
  switch (NextValue()) {
    case vaExtended: {
      ++pos_;
      std::string b = ReadBytes(10, "float");
      return BytesToExtended(reinterpret_cast<const uint8_t*>(b.data()));
    }
    case vaSingle: return ReadSingle();
    case vaDouble: ++pos_; return ReadLE<double>("float");
    case vaDate: return ReadDate();
    case vaInt8: case vaInt16: case vaInt32: case vaInt64: return (long double)ReadInteger();
    default: Error("float value expected");
  }
}

float TValueReader::ReadSingle() {
  CheckValue(vaSingle);
  return ReadLE<float>("single");
}

int64_t TValueReader::ReadCurrency() {
  CheckValue(vaCurrency);
  return ReadLE<int64_t>("currency");
}

double TValueReader::ReadDate() {
  CheckValue(vaDate);
  return ReadLE<double>("date");
}

std::string TValueReader::ReadString() {
  switch (NextValue()) {
    case vaString: ++pos_; return ReadStr("string");
    case vaLString: {
      ++pos_;
      // The 32-bit length is bounded by the remaining bytes before any allocation.
      size_t n = CheckedCount(ReadLE<uint32_t>("string length"), 1, "string");
      return ReadBytes(n, "string");
    }
    // ReadWideString consumes the tag itself, then the UTF-16 result is narrowed to ANSI.
    case vaWString: return Utf16ToAnsi(ReadWideString());
    case vaUTF8String: {
      ++pos_;
      size_t n = CheckedCount(ReadLE<uint32_t>("string length"), 1, "string");
      return Utf8ToAnsi(ReadBytes(n, "string"));
    }
    default: Error("string value expected");
  }
}

std::u16string TValueReader::ReadWideString() {
  switch (NextValue()) {
    case vaWString: {
      ++pos_;
      size_t n = CheckedCount(ReadLE<uint32_t>("string length"), 2, "wide string");
      // n * 2 cannot overflow, since CheckedCount already bounded n by half the remaining bytes.
      std::string b = ReadBytes(n * 2, "wide string");
      std::u16string s(n, u'\0');
      // Each code unit is decoded little-endian from its own byte pair.
      for (size_t i = 0; i < n; ++i) s[i] = LoadLE<uint16_t>(b.data() + 2 * i);
      return s;
    }
    case vaUTF8String: {
      ++pos_;
      size_t n = CheckedCount(ReadLE<uint32_t>("string length"), 1, "string");
      return Utf8ToUtf16(ReadBytes(n, "string"));
    }
    // Any other tag goes through ReadString, which reads the short and long ANSI forms and raises
    // on anything that is not a string; the text is then widened.
    default: return AnsiToUtf16(ReadString());
  }
}

bool TValueReader::ReadBoolean() {
  size_t at = pos_;
  TValueType v = ReadValue();
  // Only the two Boolean tags are accepted; an identifier spelled True is not.
  if (v != vaFalse && v != vaTrue) ErrorAt(at, "Boolean value expected");
  return v == vaTrue;
}

std::string TValueReader::ReadIdent() {
  size_t at = pos_;
  switch (ReadValue()) {
    // The four constant tags carry no payload and come back in one fixed spelling, whatever case
    // WriteIdent was given.
    case vaIdent: return ReadStr("identifier");
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    case vaNull: return "Null";
    default: ErrorAt(at, "identifier expected");
  }
}

std::string TValueReader::ReadBinary() {
  CheckValue(vaBinary);
  size_t n = CheckedCount(ReadLE<uint32_t>("binary length"), 1, "binary data");
  return ReadBytes(n, "binary data");
}

// ---------------------------------------------------------------- writer

void TValueWriter::WriteLE(uint64_t v, int bytes) {
  // Emits the low `bytes` bytes, least significant first; higher bytes are dropped, so callers
  // must pass a width that holds the value.
  for (int i = 0; i < bytes; ++i) out_.push_back(char(uint8_t(v >> (8 * i))));
}

void TValueWriter::WriteLength(size_t n) {
  // Lengths are stored in 4 bytes; anything over UINT32_MAX raises EWriteError before a single
  // byte is appended.
  if (n > UINT32_MAX) throw EWriteError("Value too large to store: " + std::to_string(n) + " bytes");
  WriteLE(n, 4);
}

void TValueWriter::WritePrefix(uint8_t flags, int32_t position) {
  // No flags means no prefix byte at all, which ReadPrefix recognizes by the missing 0xF high
  // nibble.
  if (flags == 0) return;
  out_.push_back(char(0xF0 | (flags & 0x0F)));
  if (flags & ffChildPos) WriteInteger(position);
}

void TValueWriter::WriteStr(std::string_view s) {
  // Only the first 40 characters go into the message.
  if (s.size() > 255) throw EWriteError("Name too long to store: " + std::string(s.substr(0, 40)) + "...");
  out_.push_back(char(uint8_t(s.size())));
  out_ += s;
}

void TValueWriter::WriteHeaderNames(std::string_view className, std::string_view objectName) {
  // The class-name limit is checked first, and WriteStr then applies its own limit of 255 to both
  // names.
  if (className.size() > kMaxClassNameLength)
    throw EWriteError("Class name longer than " + std::to_string(kMaxClassNameLength) + " characters");
  WriteStr(className);
  WriteStr(objectName);
}

void TValueWriter::WriteInteger(int64_t v) {
  // Picks the narrowest tag that holds the value: 127 fits one byte, 128 needs the 16-bit form (80
  // 00), and 2147483648 needs the 64-bit form.
  if (v >= INT8_MIN && v <= INT8_MAX) {
    WriteValue(vaInt8);
    // WriteLE keeps the low bytes of the two's-complement image, so -129 is written as 7F FF.
    WriteLE(uint64_t(v), 1);
  } else if (v >= INT16_MIN && v <= INT16_MAX) {
    WriteValue(vaInt16);
    WriteLE(uint64_t(v), 2);
  } else if (v >= INT32_MIN && v <= INT32_MAX) {
    WriteValue(vaInt32);
    WriteLE(uint64_t(v), 4);
  } else {
    WriteValue(vaInt64);
    WriteLE(uint64_t(v), 8);
  }
}

void TValueWriter::WriteFloat(long double v) {
  // Tag plus the ten raw bytes, 11 in all.
  WriteValue(vaExtended);
  uint8_t b[10];
  ExtendedToBytes(v, b);
  out_.append(reinterpret_cast<const char*>(b), 10);
}

void TValueWriter::WriteSingle(float v) {
  WriteValue(vaSingle);
  uint32_t u;
  // The bits are copied into an integer so that WriteLE can emit them little-endian.
  std::memcpy(&u, &v, 4);
  WriteLE(u, 4);
}

void TValueWriter::WriteCurrency(int64_t scaled) {
  WriteValue(vaCurrency);
  WriteLE(uint64_t(scaled), 8);
}

void TValueWriter::WriteDate(double v) {
  WriteValue(vaDate);
  uint64_t u;
  std::memcpy(&u, &v, 8);
  WriteLE(u, 8);
}

void TValueWriter::WriteString(std::string_view s) {
  // Up to 255 bytes uses the short form with a one-byte length; a 256-byte text gets the long tag
  // followed by 00 01 00 00.
  if (s.size() <= 255) {
    WriteValue(vaString);
    out_.push_back(char(uint8_t(s.size())));
  } else {
    WriteValue(vaLString);
    WriteLength(s.size());
  }
  out_ += s;
}

void TValueWriter::WriteWideString(std::u16string_view s) {
  WriteValue(vaWString);
  WriteLength(s.size());
  // The length counts code units, not bytes; each unit becomes two little-endian bytes.
  for (char16_t c : s) WriteLE(c, 2);
}

void TValueWriter::WriteIdent(std::string_view ident) {
  // The comparison ignores case, so "false" and "TRUE" become constant tags, and such an
  // identifier cannot be stored as an ordinary identifier.
  if (SameText(ident, "False")) {
    WriteValue(vaFalse);
  } else if (SameText(ident, "True")) {
    WriteValue(vaTrue);
  } else if (SameText(ident, "nil")) {
    WriteValue(vaNil);
  } else if (SameText(ident, "Null")) {
    WriteValue(vaNull);
  } else {
    WriteValue(vaIdent);
    WriteStr(ident);
  }
}

void TValueWriter::WriteBinary(std::string_view bytes) {
  WriteValue(vaBinary);
  // The 4-byte length limit comes from WriteLength.
  WriteLength(bytes.size());
  out_ += bytes;
}

}  // namespace vesper
