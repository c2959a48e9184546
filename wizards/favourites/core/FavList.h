// A favourites list: named folders (a tree by parent id), a table of folder
// paths and the file entries that refer to both, with the edits the window
// makes to them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vesper::favourites {

// How an entry is launched (the values stored in the file).
enum TExecMethod : int32_t { emIDEOpen = 0, emIDEProject = 1, emExecute = 2, emExecuteWith = 3 };
constexpr int32_t kExecMethodCount = 4;

struct TFavFolder {
  int32_t ParentId = -1;  // -1: top level
  int32_t Id = 0;
  std::string Caption;
  bool operator==(const TFavFolder&) const = default;
};

struct TFileEntry {
  int32_t FolderId = 0;
  std::string FileName;  // without folder
  int32_t PathIndex = 0;
  TExecMethod Method = emExecute;
  std::string Program;   // for emExecuteWith
  std::string Comment;
  bool operator==(const TFileEntry&) const = default;
};

// Folders in tree order (a folder before its children), paths each ending
// in "/", entries sorted by file name.
struct TFavList {
  std::vector<TFavFolder> Folders;
  std::vector<std::string> Paths;
  std::vector<TFileEntry> Entries;
  bool operator==(const TFavList&) const = default;
};

// The column text of a method: "IDE Open", "IDE Project", "Execute",
// "Execute With..." ("" for a value out of range).
const char* ExecMethodText(int32_t method);
// The method for a file name by its extension: sources open in the IDE,
// projects and packages as the IDE's project, anything else is executed.
TExecMethod AutoExecMethod(std::string_view fileName);

// The path as the list keeps it: absolute, ending in "/", case kept.
std::string NormalizePath(std::string_view path);
// The index of `path` in the table (compared exactly), appended when new.
int32_t AddPath(TFavList& list, const std::string& path);
// The entry's path and file name.
std::string FullName(const TFavList& list, const TFileEntry& entry);
int32_t MaxFolderId(const TFavList& list);

// Inserts `entry` after the entries whose file names sort before it or equal
// it (ignoring case); returns its index.
size_t InsertEntry(TFavList& list, TFileEntry entry);
// Removes the entries at `indexes` (any order, each once).
void DeleteEntries(TFavList& list, std::vector<size_t> indexes);
// Indexes of the entries in the folders `folderIds`, in list order.
std::vector<size_t> EntriesIn(const TFavList& list, const std::vector<int32_t>& folderIds);

// The fields of the file-properties dialog.
struct TEntryFields {
  std::string Path;      // as NormalizePath gives it
  std::string FileName;  // a file spec when adding files
  TExecMethod Method = emIDEOpen;
  std::string Program;
  std::string Comment;
  bool operator==(const TEntryFields&) const = default;
};
TEntryFields FieldsOf(const TFavList& list, const TFileEntry& entry);

// Adds every name in `fields.Path` matching the file pattern `fields.FileName`
// (folders too) as an entry of `folderId`. With `autoPick` each gets the
// automatic method and no program. Returns the new entries' indexes.
std::vector<size_t> AddMatchingFiles(TFavList& list, int32_t folderId, const TEntryFields& fields, bool autoPick);
// Adds each of `files` (full names; folders and missing files are skipped)
// as an entry of `folderId` with the automatic method. Returns the new
// entries' indexes.
std::vector<size_t> AddFiles(TFavList& list, int32_t folderId, const std::vector<std::string>& files);
// Applies an edit of the entries at `indexes`: every field that differs
// between `before` (what the dialog started with) and `after` is given to
// each entry; the file name only when one entry is edited. With `autoPick`
// each entry's method follows its file name. Entries are moved to keep the
// list sorted; returns their new indexes.
std::vector<size_t> ApplyEdit(TFavList& list, const std::vector<size_t>& indexes, const TEntryFields& before,
                              const TEntryFields& after, bool autoPick);

}  // namespace vesper::favourites
