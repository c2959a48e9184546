/*
 * Reads and writes one IDE's expert lists and comments in the registry, opening a fresh TRegistry
 * for each call so no key stays open between calls. The active list lives under the IDE's base
 * key, while the disabled list and the comments live under the manager's key named by the display
 * name. Move, Rename and Remove are built from Write, WriteComment and DeleteValue, and one
 * comments key serves both lists.
 */
#include "wizards/experts/core/ExpertStore.h"

#include "platform/Files.h"
#include "platform/RegFormat.h"
#include "platform/Registry.h"
#include "platform/StrUtils.h"

namespace vesper::experts {

TExpertStore::TExpertStore(TIdeKind ide) : ide_(std::move(ide)) {}

std::string TExpertStore::ListKey(TExpertList list) const {
  if (list == TExpertList::elActive) return IdeBaseKey(ide_) + "\\Experts";
  return "\\Software\\Vesper\\Experts\\" + ide_.DisplayName + "\\Disabled";
}

std::string TExpertStore::CommentsKey() const { return "\\Software\\Vesper\\Experts\\" + ide_.DisplayName + "\\Comments"; }

std::vector<TExpertEntry> TExpertStore::Read(TExpertList list) const {
  std::vector<TExpertEntry> entries;
  TRegistry reg;
  if (!reg.OpenKeyReadOnly(ListKey(list))) return entries;
  for (const std::string& name : reg.GetValueNames()) {
    // Values of other types, such as integers, hold no library path and are skipped.
    if (reg.GetDataType(name) != rdString && reg.GetDataType(name) != rdExpandString) continue;
    entries.push_back({name, reg.ReadString(name), ""});
  }
  TRegistry comments;
  // A missing comments key leaves every Comment empty. The lookup goes by the whole name and
  // ignores case, as the registry does.
  if (comments.OpenKeyReadOnly(CommentsKey()))
    for (TExpertEntry& e : entries)
      if (comments.ValueExists(e.Name) && comments.GetDataType(e.Name) == rdString) e.Comment = comments.ReadString(e.Name);
  return entries;
}

void TExpertStore::Write(TExpertList list, const std::string& name, const std::string& path) {
  TRegistry reg;
  reg.OpenKey(ListKey(list), true);
  reg.WriteString(name, path);
}

void TExpertStore::DeleteValue(const std::string& key, const std::string& name) {
  TRegistry reg;
  if (reg.OpenKey(key, false)) reg.DeleteValue(name);
}

void TExpertStore::Remove(TExpertList list, const std::string& name) {
  DeleteValue(ListKey(list), name);
  DeleteValue(CommentsKey(), name);
}

void TExpertStore::WriteComment(const std::string& name, const std::string& comment) {
  if (comment.empty()) {
    DeleteValue(CommentsKey(), name);
    return;
  }
  TRegistry reg;
  reg.OpenKey(CommentsKey(), true);
  reg.WriteString(name, comment);
}

void TExpertStore::Move(TExpertList to, const TExpertEntry& expert) {
  Write(to, expert.Name, expert.Path);
  DeleteValue(ListKey(to == TExpertList::elActive ? TExpertList::elDisabled : TExpertList::elActive), expert.Name);
}

void TExpertStore::Rename(TExpertList list, const std::string& oldName, const TExpertEntry& renamed) {
  // Removing before writing matters for a case-only rename such as "Hammer" to "HAMMER": the
  // registry matches names ignoring case, so writing first and deleting afterwards would delete
  // the new value.
  Remove(list, oldName);
  Write(list, renamed.Name, renamed.Path);
  WriteComment(renamed.Name, renamed.Comment);
}

std::string CheckExpertName(const std::string& name, const std::vector<std::string>& others) {
  // The checks run in this order, so a blank name is reported before any clash; blankness is
  // judged after trimming, so "  " is refused.
  if (Trim(name).empty()) return "An expert needs a name";
  if (!IsRegNameWritable(name)) return "An expert name can't hold line breaks";
  for (const std::string& other : others)
    if (SameText(other, name)) return "Expert " + name + " already exists";
  return "";
}

std::string ExpertNameOfFile(const std::string& fileName) {
  std::string name = ExtractFileName(fileName);
  // With no "." the find gives npos and the whole name is kept: "/opt/x/libtool.so.1" gives
  // "libtool" and "Tool" stays "Tool".
  return name.substr(0, name.find('.'));
}

}  // namespace vesper::experts
