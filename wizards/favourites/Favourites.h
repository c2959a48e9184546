// The favourite files window: a tree of the user's folders and, for the
// selected folder, the list of its favourite files with their execute
// methods; lists are ".fav" files (new, open, save, save as, recent files).
// Every path that would drop unsaved changes asks first.
#pragma once

#include <QMainWindow>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "wizards/favourites/Defs4FavF.h"
#include "wizards/favourites/core/FavList.h"

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace vesper {
namespace ide {
class TIToolServices;
}
class TVesMRUFileList;
}  // namespace vesper

namespace vesper::favourites {

inline const char* const kFavFilter = "Favourite Files (*.fav)|*.fav";

class TFavourites : public QMainWindow {
 public:
  // `toolServices` is null outside the IDE (launches then use the desktop).
  TFavourites(ide::TIToolServices* toolServices, std::string modulePath, QWidget* parent = nullptr);
  // Writes the options.
  ~TFavourites() override;

  void SetToolServices(ide::TIToolServices* toolServices) { toolServices_ = toolServices; }
  void SetModulePath(std::string path) { modulePath_ = std::move(path); }
  const std::string& HelpFile() const { return helpFile_; }
  void SetHelpFile(std::string path) { helpFile_ = std::move(path); }

  // The list as it would be saved: folders in tree order.
  TFavList List() const;
  const std::string& FileName() const { return fileName_; }  // "" for "Unnamed"
  bool Modified() const { return modified_; }
  const TFavOptions& Options() const { return options_; }

  // Loads `fileName` in place of the current list (no question); a file that
  // cannot be read or is no list raises, and the current list stays.
  void OpenFile(const std::string& fileName, bool addToMru = true);
  // Writes the list to `fileName`; a failure is shown. True when written.
  bool SaveFile(const std::string& fileName);
  bool Save();    // Save As for an unnamed list
  bool SaveAs();  // false when the dialog was cancelled
  // The close question when modified; true when the window may close (the
  // answer was No, or Yes and the list was saved).
  bool CloseQuery();

  // A new folder (with a new id) under `parent` (top level for null),
  // selected; its caption is opened for editing with `edit`.
  QTreeWidgetItem* AddFolder(QTreeWidgetItem* parent, const std::string& caption, bool edit);
  QTreeWidgetItem* FolderItem(int32_t id) const;
  int32_t SelectedFolderId() const;  // -1 without one
  void SelectFolder(int32_t id);
  // Indexes in List().Entries of the selected rows, in list order.
  std::vector<size_t> SelectedEntries() const;
  void SelectEntries(const std::vector<size_t>& indexes);

  // Where a dragged folder lands relative to the node it is dropped on.
  enum TDropPlace { dpChild, dpBefore, dpLastSibling };
  // Moves `folder` (false when `target` is the folder or inside it).
  bool MoveFolder(QTreeWidgetItem* folder, QTreeWidgetItem* target, TDropPlace place);
  void MoveEntries(const std::vector<size_t>& indexes, int32_t folderId);
  // Files dropped from the desktop: entries of the selected folder (folders
  // are skipped).
  void AddDroppedFiles(const std::vector<std::string>& files);

  // Launches the current row's entry; failures are shown.
  void LaunchSelected();
  void OpenContainingFolder();

  std::string PanelText(int index) const;
  // The rows of the file list, their column texts joined by " | ".
  std::vector<std::string> ListRows() const;
  void UpdateMenus();

  // The commands (menus, tool bar, keys).
  void fmNewClick();
  void fmOpenClick();
  void OpenRecent(const std::string& fileName);
  void emNewRootFolderClick();
  void emNewSubFolderClick();
  void emRenameClick();
  void emDeleteFolderClick();
  void emNewFilesClick();
  void emEditFilesClick();
  void emDeleteFilesClick();
  void emDefaultsClick();
  void hmAboutClick();
  void hmContentsClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  friend class TFolderTree;
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreatePopups();
  void CreateStatusBar();
  void ReadSettings();
  void WriteSettings();

  // Asks whether to save before the list is replaced; false stops.
  bool AskToSave(const std::string& question);
  std::string CurrentName() const;  // the file name, or "Unnamed"
  void ClearList();
  void SetModified(bool modified);
  void UpdateCaption();
  void FillTree(const TFavList& list);
  void FillList(const std::vector<size_t>& select = {});
  // Drops from the tree itself, the list or the desktop onto `target`.
  void DropOnTree(QDropEvent* event, QTreeWidgetItem* target, TDropPlace place);

  ide::TIToolServices* toolServices_;
  std::string modulePath_, helpFile_, fileName_;
  TFavList list_;  // paths and entries; folders live in the tree
  int32_t nextId_ = 1;
  bool modified_ = false;
  TFavOptions options_;
  TEntryFields lastNew_;  // path and file pattern of the last New File(s)
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;

  TVesMRUFileList* mru_ = nullptr;
  QTreeWidget* tv_ = nullptr;
  QTreeWidget* lv_ = nullptr;
  QToolBar* tb_ = nullptr;
  std::vector<QLabel*> panels_;
  std::map<std::string, QAction*> actions_;
};

}  // namespace vesper::favourites
