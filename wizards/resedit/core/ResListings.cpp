/*
 * Builds the plain-text string and history listings, the HTML history page, and the item editors'
 * snippet and clipboard texts. Each listing returns no lines for an empty collection and otherwise
 * walks entries in list order, which is ascending id for strings. The unnamed-namespace helpers
 * supply version text, headings, escaping and CR LF splitting.
 */
#include "wizards/resedit/core/ResListings.h"

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/StrUtils.h"
#include "wizards/resedit/core/Resources.h"

namespace vesper::resedit {

namespace {

std::string VersionOf(uint32_t packed) { return VersionText(UnpackVersion(packed)); }

// "FileVer : ... Author : " + author, blanks up to 12 characters of author.
std::string HistoryHeading(const THistoryEntry& e) {
  return "FileVer : " + VersionOf(e.FileVersion) + " ProdVer : " + VersionOf(e.ProductVersion) +
         " Dated : " + DateTimeToStr(e.Date) + " Author : " + e.Author + PadTo(e.Author, 12);
}

bool SameHeading(const THistoryEntry& a, const THistoryEntry& b) {
  // Author is not compared, so consecutive entries with equal versions and equal date text share
  // one heading even when their authors differ.
  return a.FileVersion == b.FileVersion && a.ProductVersion == b.ProductVersion &&
         DateTimeToStr(a.Date) == DateTimeToStr(b.Date);
}

// A text as it may stand in the page.
std::string Html(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The rest after the last CR LF is always pushed: "" gives one empty line, and "a\r\nb\r\n"
  // gives "a", "b" and "".
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

TTextLines StringListingLines(const TResources& res) {
  if (res.Strings.Empty()) return {};
  // Each row holds the name padded and cut to 32 characters, the id in a 5-wide field, and the
  // stored text as is.
  TTextLines out = {"Strings in : " + ExtractFileName(res.FileName()), "",
                    Format("%-32.32s %5.5s %s", {"String Name", "ID", "String"}), ""};
  for (auto& e : res.Strings.Items()) out.push_back(Format("%-32.32s %5.5d %s", {e->Name, e->Id, e->Text}));
  return out;
}

TTextLines HistoryListingLines(const TResources& res) {
  if (res.History.Empty()) return {};
  TTextLines out = {"History for : " + ExtractFileName(res.FileName()), ""};
  const THistoryEntry* previous = nullptr;
  for (auto& e : res.History.Items()) {
    if (!previous || !SameHeading(*previous, *e)) out.push_back(HistoryHeading(*e));
    previous = e.get();
    std::vector<std::string> lines = SplitCrLf(e->Comments);
    // The first comment line is prefixed " = " and later ones get three blanks to line up under
    // it; an empty comment still gives one " = " line.
    for (size_t i = 0; i < lines.size(); ++i) out.push_back((i == 0 ? " = " : "   ") + lines[i]);
  }
  out.push_back("");
  return out;
}

std::string HistoryHtmlName(const TResources& res) { return ChangeFileExt(res.FileName(), ".htm"); }

TTextLines HistoryHtmlLines(const TResources& res, const std::string& charset) {
  if (res.History.Empty()) return {};
  std::string encoding = !charset.empty() ? charset : GetACP() == 65001 ? "utf-8" : "windows-1252";
  // Escaped once and used as both the window title and the centred heading.
  const std::string title = Html(res.Version.ProductName);
  TTextLines out = {"<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">",
                    "<html>",
                    "<head>",
                    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + encoding + "\">",
                    Format("<title>%s</title>", {title}),
                    "</head>",
                    "<body bgcolor=\"#FFFFFF\">",
                    Format("<p align=\"center\"><font size=\"5\"><b>%s</b></font></p>", {title}),
                    "<table border=\"1\">",
                    "<tr>",
                    "<td width=\"15%\"><b>Version/Build</b></td>",
                    "<td width=\"20%\"><b>Date</b></td>",
                    "<td><b>History</b></td>",
                    "</tr>"};
  for (auto& e : res.History.Items()) {
    out.push_back("<tr>");
    out.push_back("<td width=\"15%\">" + Html(VersionOf(e->FileVersion) + " - " + VersionOf(e->ProductVersion)) +
                  "</td>");
    out.push_back("<td width=\"20%\">" + Html(FormatDateTime("dd mmm yyyy", e->Date)) + "</td>");
    // CR LF in comments stays in the cell text, and unlike the text listing every entry gets its
    // own version and date.
    out.push_back("<td>" + Html(e->Comments) + "</td>");
    out.push_back("</tr>");
  }
  out.insert(out.end(), {"</table>", "</body>", "</html>"});
  return out;
}

std::string CodeSnippet(TSnippetKind kind, std::string_view name, bool loadByName) {
  const char* function = kind == TSnippetKind::Bitmap ? "LoadBitmap"
                         : kind == TSnippetKind::Icon ? "LoadIcon"
                         : kind == TSnippetKind::Cursor ? "LoadCursor"
                                                        : nullptr;
  // FmtLoadStr is tested first because it, LoadStr and RcData all have no load function, and the
  // last two fall through to LoadStr(...). loadByName matters only for bitmaps, icons and cursors:
  // (Bitmap, "LOGO", true) gives LoadBitmap(HInstance,'LOGO'), and with false it gives
  // LoadBitmap(HInstance,MakeIntResource(LOGO)).
  if (kind == TSnippetKind::FmtLoadStr) return Format("FmtLoadStr(%s,[ ])", {name});
  if (!function) return Format("LoadStr(%s)", {name});
  if (loadByName) return Format("%s(HInstance,'%s')", {function, name});
  return Format("%s(HInstance,MakeIntResource(%s))", {function, name});
}

std::string StringClipText(std::string_view name, int id, std::string_view text) {
  return Format("%s|%d|%s", {name, id, text});
}

bool ParseStringClipText(std::string_view clip, std::string& name, int& id, std::string& text) {
  size_t first = clip.find('|');
  // A missing first bar leaves second as npos, so both "no bars" and "one bar" return false with
  // the outputs untouched.
  size_t second = first == std::string_view::npos ? first : clip.find('|', first + 1);
  if (second == std::string_view::npos) return false;
  name = std::string(clip.substr(0, first));
  text = std::string(clip.substr(second + 1));
  // Only the first two bars split: "Hi|12|a|b" gives name "Hi", id 12 and text "a|b". Name and
  // text are set before the id is parsed, so a non-numeric id returns false with them already
  // overwritten.
  return TryStrToInt(clip.substr(first + 1, second - first - 1), id);
}

}  // namespace vesper::resedit
