/*
 * Implements string helpers on 8-bit text: trimming, ASCII-only case mapping, ordinal and
 * case-folding comparison, integer parsing and formatting, replace, split, quoting, control-byte
 * escaping and length-prefixed short strings. The comparisons build on each other: CompareText
 * folds through UpCase, SameText adds a length check, and StartsText, EndsText and PosText compare
 * slices through SameText, which StringReplace uses when ignoring case. Parsing is layered the
 * same way: TryStrToInt64 does all digit work, TryStrToInt narrows its result, and the StrToInt
 * family turns failure into EConvertError or a default.
 */
#include "platform/StrUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/Exception.h"

namespace vesper {

namespace {
// Every byte up to 32 counts as blank, so tabs, line ends and other control bytes are trimmed too;
// the unsigned cast keeps bytes above 0x7F from counting as blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::string Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

std::string TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return std::string(s.substr(0, n));
}

// Shifts by 32, the distance between ASCII upper and lower case letters; bytes outside the letter
// range, including those above 0x7F, pass through unchanged.
char UpCase(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }
char LoCase(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = UpCase(c);
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = LoCase(c);
  return r;
}

// Returns the first byte difference as unsigned values, so 0x80 sorts after 'z'; when one string
// is a prefix of the other the lengths decide, e.g. "ab" against "abc" gives -1.
int CompareStr(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
    if (d) return d;
  }
  return int(a.size()) - int(b.size());
}

int CompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Both sides fold to upper case, so "a" against "_" compares 65 with 95 and gives -30, not the
    // positive result an ordinal comparison would give.
    int d = static_cast<unsigned char>(UpCase(a[i])) - static_cast<unsigned char>(UpCase(b[i]));
    if (d) return d;
  }
  return int(a.size()) - int(b.size());
}

bool SameText(std::string_view a, std::string_view b) {
  // The length test lets strings of different lengths fail without the loop; equal lengths then
  // need every folded byte equal.
  return a.size() == b.size() && CompareText(a, b) == 0;
}

bool StartsText(std::string_view prefix, std::string_view s) {
  return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

bool EndsText(std::string_view suffix, std::string_view s) {
  return s.size() >= suffix.size() && SameText(s.substr(s.size() - suffix.size()), suffix);
}

size_t PosText(std::string_view sub, std::string_view s) {
  if (sub.size() > s.size()) return std::string_view::npos;
  // Tries each start from the left and returns the first match; an empty `sub` matches at 0.
  for (size_t i = 0; i + sub.size() <= s.size(); ++i)
    if (SameText(s.substr(i, sub.size()), sub)) return i;
  return std::string_view::npos;
}

bool TryStrToInt64(std::string_view s, int64_t& value) {
  std::string t = Trim(s);
  size_t i = 0;
  bool neg = false;
  // The sign is taken before the hex prefix, so "-$FF" and "+0x10" parse; "$" is tried before
  // "0x".
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
  int base = 10;
  if (i < t.size() && t[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A blank string, or a sign or prefix with no digits after it, fails here.
  if (i >= t.size()) return false;
  uint64_t acc = 0;
  // Hex may fill all 64 bits, so "$FFFFFFFFFFFFFFFF" gives -1; decimal allows one more when
  // negative so that "-9223372036854775808" fits.
  const uint64_t limit = base == 16 ? std::numeric_limits<uint64_t>::max()
                                    : uint64_t(std::numeric_limits<int64_t>::max()) + (neg ? 1 : 0);
  for (; i < t.size(); ++i) {
    int d;
    char c = t[i];
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    // Checks before multiplying: acc * base + d stays within limit exactly when acc <= (limit - d)
    // / base under integer division.
    if (acc > (limit - d) / base) return false;
    acc = acc * base + d;
  }
  // Negates in unsigned arithmetic, so 2^63 with a minus sign becomes the minimum int64 without
  // signed overflow.
  value = neg ? int64_t(0 - acc) : int64_t(acc);
  return true;
}

bool TryStrToInt(std::string_view s, int32_t& value) {
  int64_t v;
  if (!TryStrToInt64(s, v)) return false;
  std::string t = Trim(s);
  // A hex marker anywhere in the trimmed text lets any value up to 32 bits stand as a bit pattern:
  // "$FFFFFFFF" gives -1 rather than failing the range check.
  bool hex = t.find('$') != std::string::npos || t.find("0x") != std::string::npos ||
             t.find("0X") != std::string::npos;
  if (hex && v >= 0 && v <= 0xFFFFFFFFll) {
    value = int32_t(uint32_t(v));
    return true;
  }
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  value = int32_t(v);
  return true;
}

int32_t StrToInt(std::string_view s) {
  int32_t v;
  if (!TryStrToInt(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
  return v;
}

int64_t StrToInt64(std::string_view s) {
  int64_t v;
  if (!TryStrToInt64(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
  return v;
}

int32_t StrToIntDef(std::string_view s, int32_t def) {
  int32_t v;
  return TryStrToInt(s, v) ? v : def;
}

std::string IntToStr(int64_t v) { return std::to_string(v); }

std::string IntToHex(uint64_t v, int digits) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string r;
  do {
    // Digits are prepended from the lowest nibble up; the do-while makes 0 give "0".
    r.insert(r.begin(), kHex[v & 15]);
    v >>= 4;
  } while (v);
  while (int(r.size()) < digits) r.insert(r.begin(), '0');
  return r;
}

std::string StringReplace(std::string_view s, std::string_view from, std::string_view to, bool all,
                          bool ignoreCase) {
  // An empty pattern would match at every position, so the input comes back unchanged.
  if (from.empty()) return std::string(s);
  std::string r;
  size_t i = 0;
  while (i < s.size()) {
    // Only the unconsumed tail is searched, so inserted `to` text is never matched again; `p` is
    // relative to `i`.
    size_t p = ignoreCase ? PosText(from, s.substr(i)) : s.substr(i).find(from);
    if (p == std::string_view::npos) break;
    r.append(s.substr(i, p));
    r.append(to);
    i += p + from.size();
    if (!all) break;
  }
  // Appends what follows the last replacement, or the whole input when nothing matched.
  r.append(s.substr(std::min(i, s.size())));
  return r;
}

// Each separator closes one item, so "a,,b" gives "a", "", "b" and a trailing separator adds a
// final empty item.
std::vector<std::string> SplitString(std::string_view s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t p = s.find(sep, start);
    if (p == std::string_view::npos) {
      parts.emplace_back(s.substr(start));
      return parts;
    }
    parts.emplace_back(s.substr(start, p - start));
    start = p + 1;
  }
}

std::string QuotedStr(std::string_view s) {
  std::string r = "'";
  for (char c : s) {
    if (c == '\'') r += '\'';
    r += c;
  }
  return r + "'";
}

std::string EscapeControls(std::string_view s, TControlEscape control, bool quote) {
  std::string out;
  // Bytes are read unsigned so those above 0x7F fail the control test below and are copied as they
  // are.
  for (unsigned char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c == '"' && quote) {
          out += "\\\"";
        } else if (c < 0x20 || c == 0x7F) {
          char buf[8];
          // The 8-byte buffer holds the six output characters of either form plus the terminator.
          std::snprintf(buf, sizeof buf, control == TControlEscape::Unicode ? "\\u%04x" : "\\%03o", c);
          out += buf;
        } else {
          out += char(c);
        }
    }
  }
  return out;
}

std::string ShortStringToStd(const unsigned char* buf) {
  // The first byte is the length; `buf` must hold that many bytes after it.
  return std::string(reinterpret_cast<const char*>(buf + 1), buf[0]);
}

void StdToShortString(std::string_view s, unsigned char* buf, size_t maxLen) {
  // The length must fit in one byte, so a 300-byte string with the default maxLen stores 255
  // bytes; `buf` needs n + 1 bytes.
  size_t n = std::min({s.size(), maxLen, size_t(255)});
  buf[0] = static_cast<unsigned char>(n);
  std::memcpy(buf + 1, s.data(), n);
}

}  // namespace vesper
