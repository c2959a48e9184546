// The expert lists of one IDE in the registry: the IDE's own list of active
// experts ("<base key>\Experts", name = library path), the manager's list of
// disabled experts and the comments of both (the keys
// "\Software\Vesper\Experts\<display name>\Disabled" and "...\Comments").
// Names and values are read as pairs, so a name may hold "="; names compare
// ignoring case, as the registry's do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wizards/experts/core/ExpertIde.h"

namespace vesper::experts {

enum class TExpertList : uint8_t { elActive, elDisabled };

struct TExpertEntry {
  std::string Name;
  std::string Path;
  std::string Comment;
};

class TExpertStore {
 public:
  explicit TExpertStore(TIdeKind ide);
  const TIdeKind& Ide() const { return ide_; }

  std::string ListKey(TExpertList list) const;
  std::string CommentsKey() const;

  // The list's experts in the order stored, each with the comment stored
  // under its whole name.
  std::vector<TExpertEntry> Read(TExpertList list) const;
  // Writes name = path into the list.
  void Write(TExpertList list, const std::string& name, const std::string& path);
  // Deletes the expert from the list and its comment.
  void Remove(TExpertList list, const std::string& name);
  // Stores the comment (an empty one is deleted).
  void WriteComment(const std::string& name, const std::string& comment);
  // Moves the expert into `to` (the other list loses it); its comment stays.
  void Move(TExpertList to, const TExpertEntry& expert);
  // Stores the expert under a new name in its list, with its comment.
  void Rename(TExpertList list, const std::string& oldName, const TExpertEntry& renamed);

 private:
  void DeleteValue(const std::string& key, const std::string& name);

  TIdeKind ide_;
};

// Why `name` cannot name an expert beside `others` (the names of both lists
// without the expert itself), or "" when it can: empty names, names the
// registry cannot hold and names already used, ignoring case, are refused.
std::string CheckExpertName(const std::string& name, const std::vector<std::string>& others);
// The name an expert library gets when added: its file name up to the first ".".
std::string ExpertNameOfFile(const std::string& fileName);

}  // namespace vesper::experts
