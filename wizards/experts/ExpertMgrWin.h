// The expert manager's window: the chosen IDE's experts as a tree with two
// lists, "Active Experts" (the IDE's own list) and "Disabled Experts" (kept
// by the manager), and the commands that add, remove, rename, describe,
// enable, disable and (inside the IDE) start them. Every change is written
// to the registry at once.
#pragma once

#include <QMainWindow>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

#include "wizards/experts/core/ExpertStore.h"

class QAction;
class QMenu;
class QToolBar;

namespace vesper::ide {
class TIToolServices;
}  // namespace vesper::ide

namespace vesper::experts {

// Tree images by index.
enum : int { imgListClosed = 0, imgListOpen = 1, imgActive = 17, imgDisabled = 18, imgStarted = 19 };
// Item data roles of an expert node: its TPathRec.
enum : int { roPath = Qt::UserRole, roComment, roImage, roName };

// The tree: moves of experts between the lists by dragging, files dropped
// from the desktop, the Delete key.
class TExpertTree : public QTreeWidget {
 public:
  explicit TExpertTree(QWidget* parent = nullptr);
  bool Editing() const { return state() == QAbstractItemView::EditingState; }
  std::function<void(QTreeWidgetItem* dragged, QTreeWidgetItem* target)> OnMove;
  std::function<void(const std::vector<std::string>& files)> OnFiles;
  std::function<void()> OnDelete;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

class TExpertMgrWin : public QMainWindow {
 public:
  // `toolServices` is null outside the IDE; `ide` is the IDE whose experts
  // are edited.
  TExpertMgrWin(ide::TIToolServices* toolServices, TIdeKind ide, std::string modulePath, QWidget* parent = nullptr);
  ~TExpertMgrWin() override;

  void SetHelpFile(std::string path) { helpFile_ = std::move(path); }
  const std::string& HelpFile() const { return helpFile_; }
  const TIdeKind& Ide() const { return store_.Ide(); }
  bool StandAlone() const { return toolServices_ == nullptr; }

  // Reads the options and fills the tree from the registry.
  void Open();
  // Stand-alone: the warning that the IDE being edited runs.
  void WarnIfIdeRunning();

  // The commands, on the selected node.
  void AddExpertFiles(const std::vector<std::string>& files, bool editName);
  void EditDetails();
  void RemoveExpert();
  void EnableExpert();
  void DisableExpert();
  void StartSelectedExpert();
  void Defaults();
  // A drop of `dragged` on `target` (an expert or a root).
  void MoveTo(QTreeWidgetItem* dragged, QTreeWidgetItem* target);
  // Renames the expert as in-place editing does.
  void RenameExpert(QTreeWidgetItem* node, const std::string& newName);

  TExpertTree* Tree() const { return tv_; }
  QTreeWidgetItem* ActiveRoot() const { return activeRoot_; }
  QTreeWidgetItem* DisabledRoot() const { return disabledRoot_; }
  QTreeWidgetItem* FindExpert(const std::string& name) const;
  void Select(QTreeWidgetItem* node);
  // "Active Experts\n  Name = path [comment] (image)\n..." for tests and checks.
  std::string Dump() const;
  bool SaveOnExit() const { return saveOnExit_; }
  bool ExpandOnLoad() const { return expandOnLoad_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void ReadOptions();
  void WriteOptions();
  void FillList(QTreeWidgetItem* root, TExpertList list, int image);
  QTreeWidgetItem* AddNode(QTreeWidgetItem* root, const TExpertEntry& entry, int image);
  void SetImage(QTreeWidgetItem* node, int image);
  void SetNodeName(QTreeWidgetItem* node, const std::string& name);
  TExpertEntry EntryOf(QTreeWidgetItem* node) const;
  TExpertList ListOf(QTreeWidgetItem* node) const;
  QTreeWidgetItem* SelectedExpert() const;
  std::vector<std::string> NamesExcept(QTreeWidgetItem* node) const;
  bool CheckLibrary(const std::string& path);
  void AddExpertFile(const std::string& file, bool editName);
  void MoveNode(QTreeWidgetItem* node, bool enable);
  void StartExpert(QTreeWidgetItem* node, bool quietWhenLoaded);
  bool IsStarted(const std::string& name) const;
  void UpdateCommands();
  void SetHints(bool on);
  void TvChanged(QTreeWidgetItem* node);
  void TvEdited(QTreeWidgetItem* node);
  void emAddClick();
  void hmContentsClick();
  void hmAboutClick();

  ide::TIToolServices* toolServices_;
  TExpertStore store_;
  std::string modulePath_, helpFile_;
  bool saveOnExit_ = false, expandOnLoad_ = true, hints_ = true;
  bool updating_ = false;  // nodes changed by the window, not by the user
  std::vector<std::string> started_;  // experts started from this window

  TExpertTree* tv_ = nullptr;
  QTreeWidgetItem* activeRoot_ = nullptr;
  QTreeWidgetItem* disabledRoot_ = nullptr;
  QToolBar* tb_ = nullptr;
  QMenu* popup_ = nullptr;
  QAction *emAdd_ = nullptr, *emEdit_ = nullptr, *emRemove_ = nullptr, *emEnable_ = nullptr,
          *emDisable_ = nullptr, *emStart_ = nullptr, *emDefaults_ = nullptr;
  QAction *pmEdit_ = nullptr;
  QAction *tbAdd_ = nullptr, *tbEdit_ = nullptr, *tbRemove_ = nullptr, *tbEnable_ = nullptr, *tbDisable_ = nullptr;
};

}  // namespace vesper::experts
