/*
 * Edits a favourites list kept as three tables: folders, a path table that entries refer to by
 * PathIndex, and entries kept sorted by file name ignoring case. AddPath reuses an existing exact
 * match, so many entries can share one path index. The adding and editing functions first build
 * complete entries, then pass them to InsertEntries, which places each one by name and keeps the
 * returned indexes correct as later insertions shift them. ApplyEdit removes the edited entries
 * and inserts changed copies, so callers must use the indexes it returns rather than the old ones.
 */
#include "wizards/favourites/core/FavList.h"

#include <algorithm>

#include "platform/Files.h"
#include "platform/StrUtils.h"

namespace vesper::favourites {

const char* ExecMethodText(int32_t method) {
  static const char* const kTexts[kExecMethodCount] = {"IDE Open", "IDE Project", "Execute", "Execute With..."};
  // Any out-of-range value, including a negative one, gives an empty text instead of reading past
  // the table.
  return method >= 0 && method < kExecMethodCount ? kTexts[method] : "";
}

TExecMethod AutoExecMethod(std::string_view fileName) {
  // Comparing the upper-cased extension makes the match ignore case, so "a.H" and "p.DPK" match.
  std::string ext = UpperCase(ExtractFileExt(fileName));
  for (const char* e : {".PAS", ".INC", ".CPP", ".C", ".H", ".HPP"})
    if (ext == e) return emIDEOpen;
  for (const char* e : {".MAK", ".DPK", ".DPR"})
    if (ext == e) return emIDEProject;
  return emExecute;
}

std::string NormalizePath(std::string_view path) {
  // Expanding resolves parts such as "/a/b/../C" to "/a/C", and the added delimiter gives "/a/C/",
  // so a file name can be appended directly.
  return IncludeTrailingPathDelimiter(ExpandFileName(path));
}

int32_t AddPath(TFavList& list, const std::string& path) {
  // The search compares exactly, so "/Src/" and "/src/" get separate indexes. A path already
  // present returns its first index.
  auto it = std::find(list.Paths.begin(), list.Paths.end(), path);
  if (it != list.Paths.end()) return int32_t(it - list.Paths.begin());
  list.Paths.push_back(path);
  return int32_t(list.Paths.size() - 1);
}

std::string FullName(const TFavList& list, const TFileEntry& entry) {
  // An index outside the table yields the bare file name instead of failing.
  if (entry.PathIndex < 0 || size_t(entry.PathIndex) >= list.Paths.size()) return entry.FileName;
  return list.Paths[size_t(entry.PathIndex)] + entry.FileName;
}

int32_t MaxFolderId(const TFavList& list) {
  int32_t max = 0;
  for (const TFavFolder& f : list.Folders) max = std::max(max, f.Id);
  return max;
}

size_t InsertEntry(TFavList& list, TFileEntry entry) {
  // upper_bound places the new entry after every name that compares equal. Entries that differ
  // only in case therefore keep their insertion order: inserting "A.pas" and then "a.pas" stores
  // A.pas first.
  auto at = std::upper_bound(list.Entries.begin(), list.Entries.end(), entry,
                             [](const TFileEntry& a, const TFileEntry& b) {
                               return CompareText(a.FileName, b.FileName) < 0;
                             });
  // The position is taken before the insert because inserting invalidates `at`.
  size_t index = size_t(at - list.Entries.begin());
  list.Entries.insert(at, std::move(entry));
  return index;
}

void DeleteEntries(TFavList& list, std::vector<size_t> indexes) {
  // Erasing from the highest index down keeps the smaller indexes valid. For {3, 0}, erasing 0
  // first would shift entry 3 to 2. Indexes past the end are skipped.
  std::sort(indexes.begin(), indexes.end(), std::greater<>());
  for (size_t i : indexes)
    if (i < list.Entries.size()) list.Entries.erase(list.Entries.begin() + std::ptrdiff_t(i));
}

std::vector<size_t> EntriesIn(const TFavList& list, const std::vector<int32_t>& folderIds) {
  std::vector<size_t> found;
  for (size_t i = 0; i < list.Entries.size(); ++i)
    if (std::find(folderIds.begin(), folderIds.end(), list.Entries[i].FolderId) != folderIds.end())
      found.push_back(i);
  return found;
}

TEntryFields FieldsOf(const TFavList& list, const TFileEntry& entry) {
  TEntryFields f;
  if (entry.PathIndex >= 0 && size_t(entry.PathIndex) < list.Paths.size()) f.Path = list.Paths[size_t(entry.PathIndex)];
  f.FileName = entry.FileName;
  f.Method = entry.Method;
  f.Program = entry.Program;
  f.Comment = entry.Comment;
  return f;
}

namespace {

// Inserts each entry in sorted place; returns their final indexes.
std::vector<size_t> InsertEntries(TFavList& list, std::vector<TFileEntry> entries) {
  std::vector<size_t> result;
  for (TFileEntry& e : entries) {
    size_t at = InsertEntry(list, std::move(e));
    // Each insertion at `at` shifts every earlier result at or after it up by one, so each stored
    // index keeps naming its entry. For example, inserting b and then a into an empty list gives b
    // 0, then a 0 with b becoming 1, so the result is {1, 0}.
    for (size_t& r : result)
      if (r >= at) ++r;
    result.push_back(at);
  }
  return result;
}

}  // namespace

std::vector<size_t> AddMatchingFiles(TFavList& list, int32_t folderId, const TEntryFields& fields, bool autoPick) {
  std::vector<TFileEntry> found;
  // The path is added only on the first match, so a pattern that matches nothing leaves the path
  // table unchanged.
  int32_t pathIndex = -1;
  for (const TSearchRec& rec : FindFiles(fields.Path, fields.FileName, faAnyFile)) {
    if (pathIndex < 0) pathIndex = AddPath(list, fields.Path);
    TFileEntry e;
    e.FolderId = folderId;
    e.FileName = rec.Name;
    e.PathIndex = pathIndex;
    // With autoPick the dialog's method and program are ignored, but the comment is still copied.
    e.Method = autoPick ? AutoExecMethod(rec.Name) : fields.Method;
    e.Program = autoPick ? "" : fields.Program;
    e.Comment = fields.Comment;
    found.push_back(std::move(e));
  }
  return InsertEntries(list, std::move(found));
}

std::vector<size_t> AddFiles(TFavList& list, int32_t folderId, const std::vector<std::string>& files) {
  std::vector<TFileEntry> found;
  for (const std::string& file : files) {
    // A name for which FileExists is false is skipped, so the result can be shorter than `files`.
    if (!FileExists(file)) continue;
    std::string name = ExtractFileName(file);
    TFileEntry e;
    e.FolderId = folderId;
    e.FileName = name;
    e.PathIndex = AddPath(list, NormalizePath(ExtractFilePath(file)));
    e.Method = AutoExecMethod(name);
    found.push_back(std::move(e));
  }
  return InsertEntries(list, std::move(found));
}

std::vector<size_t> ApplyEdit(TFavList& list, const std::vector<size_t>& indexes, const TEntryFields& before,
                              const TEntryFields& after, bool autoPick) {
  std::vector<TFileEntry> edited;
  for (size_t i : indexes) {
    if (i >= list.Entries.size()) continue;
    // The entry is edited as a copy, and all originals stay in place until the delete below.
    TFileEntry e = list.Entries[i];
    // A field is applied only where the dialog changed it, so with several entries each one keeps
    // its own value in every untouched field.
    if (after.Path != before.Path) e.PathIndex = AddPath(list, after.Path);
    if (indexes.size() == 1 && after.FileName != before.FileName) e.FileName = after.FileName;
    // autoPick overrides any chosen method and derives it from the name, which may already be the
    // new one.
    if (autoPick)
      e.Method = AutoExecMethod(e.FileName);
    else if (after.Method != before.Method)
      e.Method = after.Method;
    if (after.Program != before.Program) e.Program = after.Program;
    if (after.Comment != before.Comment) e.Comment = after.Comment;
    edited.push_back(std::move(e));
  }
  // Reinserting keeps the list sorted after a rename. Renaming a.txt to z.pas in a, b, c returns
  // {2}.
  DeleteEntries(list, indexes);
  return InsertEntries(list, std::move(edited));
}

}  // namespace vesper::favourites
