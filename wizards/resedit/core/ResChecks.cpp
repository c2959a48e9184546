/*
 * Builds the refusal messages and the checks that the item and history editors run before changing
 * a list. Each check returns an empty TResCheck when the input passes, or a Refuse that carries
 * the message. DecodeEscapes turns a string text's escape sequences into the bytes a compiled
 * string holds.
 */
#include "wizards/resedit/core/ResChecks.h"

#include "platform/Format.h"

namespace vesper::resedit {

std::string IdExistsMessage(int64_t id) { return Format("Resource Id of %d already exists", {id}); }

std::string NameExistsMessage(std::string_view n) {
  return Format("Resource Name of \"%s\" already exists", {n});
}

TResCheck CheckEntryFields(const TEntryFields& f) {
  // A blank field is reported before the range check, so an id of 0 or below gets the blank-fields
  // message rather than the range message.
  if (Trim(f.Name).empty() || (f.NeedsFile && Trim(f.FileName).empty()) ||
      (f.NeedsText && Trim(f.Text).empty()) || f.Id < 1)
    return TResCheck::Refuse(kNoBlankFields);
  if (f.Id > 65535) return TResCheck::Refuse(kIdRange, true);
  return {};
}

TResCheck CheckHistoryAdd(std::string_view comments) {
  if (Trim(comments).empty()) return TResCheck::Refuse("No point in adding nothing");
  return {};
}

TResCheck CheckHistoryUpdate(std::string_view comments) {
  if (Trim(comments).empty()) return TResCheck::Refuse("No point in updating with nothing");
  return {};
}

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string DecodeEscapes(std::string_view t) {
  std::string out;
  out.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    // A backslash that is the very last byte has nothing after it to decode, so it is copied
    // unchanged.
    if (t[i] != '\\' || i + 1 >= t.size()) {
      out += t[i];
      continue;
    }
    char c = t[i + 1];
    char decoded = 0;
    switch (c) {
      case 'n': decoded = 10; break;
      case 'r': decoded = 13; break;
      case 't': decoded = 9; break;
      case '\\': decoded = '\\'; break;
      case 'a': decoded = 8; break;
      case '"': decoded = '"'; break;
      default:
        // For example, \101 gives 1*64 + 0*8 + 1 = 65. The & 0xFF keeps larger sums to one byte,
        // so \777 gives 511 & 255 = 255.
        if (i + 3 < t.size() && IsDigit(c) && IsDigit(t[i + 2]) && IsDigit(t[i + 3])) {
          out += char(((c - '0') * 64 + (t[i + 2] - '0') * 8 + (t[i + 3] - '0')) & 0xFF);
          // This step and the loop's own increment together move past the backslash and all three
          // digits.
          i += 3;
        } else {
          out += '\\';  // kept as it is
        }
        continue;
    }
    out += decoded;
    ++i;
  }
  return out;
}

}  // namespace vesper::resedit
