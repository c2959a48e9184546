/*
 * Reads and writes the project manager's outline text. ReadOutline splits the text into lines and
 * turns each into a node, clamping its depth to one more than the previous node's. WriteOutline
 * does the reverse: tab indent, caption, and for a project the mark and path, each ending in CR
 * LF. Captions go through OutlineCaption on both paths, so a tab or the mark inside a caption can
 * never shift a depth or fake a project when read back.
 */
#include "wizards/projects/core/Outline.h"

#include <algorithm>

#include "platform/Files.h"

namespace vesper::projects {
namespace {

const char kProjectMark = '\x01';

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }

// The lines of `text`, each without its line end.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t p = 0;
  while (p < text.size()) {
    // find_first_of gives npos when no line end follows, so min clamps it to the text's end.
    size_t end = std::min(text.find_first_of("\r\n", p), text.size());
    lines.push_back(text.substr(p, end - p));
    p = end;
    // CR LF counts as one line end and a lone CR or LF as one each, so "a\r\n\nb" gives "a", ""
    // and "b". A trailing line end adds no empty last line.
    if (p < text.size() && text[p] == '\r') ++p;
    if (p < text.size() && text[p] == '\n') ++p;
  }
  return lines;
}

TOutlineNode ReadNode(std::string_view line, int maxDepth) {
  TOutlineNode node;
  // Only the first mark splits the line; any later mark stays in the path, which is cut at its
  // first NUL.
  size_t mark = line.find(kProjectMark);
  std::string_view left = line.substr(0, mark);
  if (mark != std::string_view::npos) {
    node.IsProject = true;
    std::string_view path = line.substr(mark + 1);
    node.Path = std::string(path.substr(0, path.find('\0')));
  }
  // An all-tab line has no non-tab byte, so the count is the whole length.
  size_t tabs = std::min(left.find_first_not_of('\t'), left.size());
  // The first line gets maxDepth 0. After a node of depth 1, a line with 4 tabs reads as depth 2.
  node.Depth = static_cast<int>(std::min<size_t>(tabs, static_cast<size_t>(maxDepth)));
  node.Caption = OutlineCaption(left.substr(tabs));
  return node;
}

}  // namespace

std::string OutlineCaption(std::string_view caption) {
  std::string clean(caption);
  std::replace_if(clean.begin(), clean.end(), IsControl, ' ');
  return clean;
}

// The explicit length 3 keeps the NUL in the set; the bare literal would stop before it.
bool IsOutlinePath(std::string_view path) { return path.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos; }

TOutline ReadOutline(std::string_view text) {
  TOutline outline;
  for (std::string_view line : SplitLines(text))
    outline.push_back(ReadNode(line, outline.empty() ? 0 : outline.back().Depth + 1));
  return outline;
}

std::string WriteOutline(const TOutline& outline) {
  std::string out;
  for (const TOutlineNode& node : outline) {
    // The check runs before the node is appended, and the throw discards `out`, so nothing partial
    // reaches a file.
    if (node.IsProject && !IsOutlinePath(node.Path))
      throw EOutlineError("The path of project " + node.Caption + " holds a line break or NUL byte and cannot be stored");
    out.append(static_cast<size_t>(std::max(node.Depth, 0)), '\t');
    out += OutlineCaption(node.Caption);
    if (node.IsProject) {
      out += kProjectMark;
      out += node.Path;
    }
    out += "\r\n";
  }
  return out;
}

TOutline LoadOutlineFile(const std::string& fileName) { return ReadOutline(ReadFileBytes(fileName)); }

void SaveOutlineFile(const std::string& fileName, const TOutline& outline) {
  // WriteOutline runs before SaveFileAtomic, so an EOutlineError leaves the existing file
  // untouched.
  SaveFileAtomic(fileName, WriteOutline(outline));
}

}  // namespace vesper::projects
