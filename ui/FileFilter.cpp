/*
 * Converts the class library's "description|masks|..." filter strings into a list of description
 * and mask pairs. From that list it builds Qt's "Description (masks)" name filters. Parsing and
 * rendering are separate steps, so the parsed list can be inspected on its own. ClampFilterIndex
 * keeps a 1-based index within the number of filters.
 */
#include "ui/FileFilter.h"

#include <QStringList>

#include "platform/StrUtils.h"
#include "ui/QtText.h"

namespace vesper {

namespace {

std::vector<std::string> SplitMasks(std::string_view text) {
  std::vector<std::string> masks;
  size_t start = 0;
  // The <= bound lets the piece after the last ';' be read. For example, " *.txt ; ;*.log" gives
  // {"*.txt", "*.log"}, with the blank piece dropped.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    std::string mask = Trim(text.substr(start, end - start));
    if (!mask.empty()) masks.push_back(std::move(mask));
    start = end + 1;
  }
  return masks;
}

std::string JoinMasks(const std::vector<std::string>& masks, char separator) {
  std::string out;
  for (const std::string& m : masks) {
    if (!out.empty()) out += separator;
    out += m;
  }
  return out;
}

// The class library's "*.*" matches every file; for Qt that is "*".
QString QtMask(const std::string& mask) {
  return mask == "*.*" ? QStringLiteral("*") : FileNameToQString(mask);
}

// A description that ends with its own list of masks ("Executables (*.exe)")
// loses that list: the one Qt needs is added after it, so it shows once.
std::string WithoutMaskList(const std::string& description) {
  if (description.empty() || description.back() != ')') return description;
  const size_t open = description.rfind('(');
  if (open == std::string::npos) return description;
  // For "Executables (*.exe)" the text inside is "*.exe"; it holds a wildcard, so "Executables" is
  // returned. "Notes (draft)" has none and is kept whole.
  const std::string inside = description.substr(open + 1, description.size() - open - 2);
  if (inside.find('*') == std::string::npos && inside.find('?') == std::string::npos) return description;
  return TrimRight(description.substr(0, open));
}

}  // namespace

std::vector<TFileFilter> ParseFileFilter(std::string_view filter) {
  std::vector<TFileFilter> out;
  size_t pos = 0;
  while (pos < filter.size()) {
    size_t bar = filter.find('|', pos);
    // A trailing description with no '|' after it is dropped. "Text|*.txt|All" yields one filter.
    if (bar == std::string_view::npos) break;  // a description without masks
    size_t end = filter.find('|', bar + 1);
    if (end == std::string_view::npos) end = filter.size();
    TFileFilter f;
    f.description = Trim(filter.substr(pos, bar - pos));
    f.masks = SplitMasks(filter.substr(bar + 1, end - bar - 1));
    // An empty mask part means every file, and an empty description becomes the masks joined by
    // ';'.
    if (f.masks.empty()) f.masks.push_back("*");
    if (f.description.empty()) f.description = JoinMasks(f.masks, ';');
    out.push_back(std::move(f));
    pos = end + 1;
  }
  return out;
}

QStringList ToQtNameFilters(const std::vector<TFileFilter>& filters) {
  QStringList out;
  for (const TFileFilter& f : filters) {
    QStringList masks;
    for (const std::string& m : f.masks) masks << QtMask(m);
    const std::string description = WithoutMaskList(f.description);
    // An empty description gives "(*.txt)" with no leading space.
    out << ToQString(description) + (description.empty() ? QStringLiteral("(") : QStringLiteral(" (")) +
               masks.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  if (out.isEmpty()) out << QStringLiteral("All files (*)");
  return out;
}

int ClampFilterIndex(int index, size_t count) {
  // An index outside 1..count becomes 1. With two filters, both 0 and 3 give 1.
  return index >= 1 && static_cast<size_t>(index) <= count ? index : 1;
}

}  // namespace vesper
