// The ".otl" outline of the project manager: one CR LF line per node in tree
// order, the node's depth as leading tabs, its caption and, for a project,
// the byte 0x01 and the project file's path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Exception.h"

namespace vesper::projects {

// An outline that cannot be written; the message names the node.
VESPER_EXCEPTION(EOutlineError, Exception)

struct TOutlineNode {
  int Depth = 0;  // 0 for a top-level node, at most the previous node's + 1
  std::string Caption;
  bool IsProject = false;
  std::string Path;  // the project file, for a project
  bool operator==(const TOutlineNode&) const = default;
};
using TOutline = std::vector<TOutlineNode>;

// The caption as an outline holds it: control bytes (tabs, CR, LF, 0x01 and
// the rest) become blanks.
std::string OutlineCaption(std::string_view caption);
// True when an outline can hold `path`: no CR, LF or NUL byte.
bool IsOutlinePath(std::string_view path);

// Lines end at CR LF, LF or CR. A depth deeper than the previous node's + 1
// is clamped to it; control bytes in captions become blanks; a path ends at
// a NUL byte.
TOutline ReadOutline(std::string_view text);
// The file's bytes. Captions are cleaned as above; raises EOutlineError for a
// path that IsOutlinePath refuses.
std::string WriteOutline(const TOutline& outline);

// Raises EFOpenError when the file cannot be read.
TOutline LoadOutlineFile(const std::string& fileName);
// Replaces the file atomically.
void SaveOutlineFile(const std::string& fileName, const TOutline& outline);

}  // namespace vesper::projects
