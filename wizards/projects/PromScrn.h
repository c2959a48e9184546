// The project manager window: a tree of folders and IDE projects kept as
// ".otl" outlines (new, open, save, save as, recent files, the default
// profile), projects opened in the IDE, drag and drop inside the tree and of
// project files from the desktop. Every path that would drop unsaved changes
// asks first or saves first, and stops when nothing was saved.
#pragma once

#include <QMainWindow>

#include <map>
#include <string>
#include <vector>

#include "wizards/projects/PromDefs.h"
#include "wizards/projects/core/Outline.h"

class QAction;
class QRect;
class QSize;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace vesper {
namespace ide {
class TIToolServices;
}
class TVesMRUFileList;
}  // namespace vesper

namespace vesper::projects {

inline const char* const kOutlineFilter = "Project Manager Files (*.otl)|*.otl";

// Where the window goes at its first show: the screen's bottom-right corner
// 8 pixels from its edges, or the saved position and size ("SavePos"; -1
// keeps the default of each value). A size larger than the screen is halved
// and the window is kept 8 pixels inside the right and bottom edges.
QRect PlaceWindow(const QRect& screen, const QSize& size, const TPromOptions& options);

class TProjectManager : public QMainWindow {
 public:
  // `toolServices` is null outside the IDE; `cppBuilder` for C++Builder.
  TProjectManager(ide::TIToolServices* toolServices, std::string modulePath, bool cppBuilder,
                  QWidget* parent = nullptr);
  ~TProjectManager() override;

  void SetToolServices(ide::TIToolServices* toolServices) { toolServices_ = toolServices; }
  void SetModulePath(std::string path) { modulePath_ = std::move(path); }
  const std::string& HelpFile() const { return helpFile_; }
  void SetHelpFile(std::string path) { helpFile_ = std::move(path); }

  // The tree as it would be saved.
  TOutline Outline() const;
  const std::string& FileName() const { return fileName_; }  // "" when unnamed
  bool Modified() const { return modified_; }
  const TPromOptions& Options() const { return options_; }

  // Opening an outline (the open dialog's or a recent file): nothing for the
  // current file; else the current outline is saved (asked for when
  // unnamed) and the file is loaded, or the tree cleared when it does not
  // exist. False when nothing changed.
  bool OpenOutline(const std::string& fileName, bool fromDialog);
  // Writes the outline; a failure is shown. True when written.
  bool SaveFile(const std::string& fileName);
  bool Save();    // Save As for an unnamed outline
  bool SaveAs();  // false when cancelled or failed
  // The close question when modified; true when the window may close.
  bool CloseQuery();
  // What closing does after the question: drops stay-on-top and drops, and
  // writes the options when "SaveOnExit" is on.
  void CloseSteps();

  // Adds a project (see the add commands); raises EOutlineError for a path
  // an outline cannot hold.
  QTreeWidgetItem* AddProject(const std::string& path, bool edit);
  // A folder "NewFolder" at the top level, or as last child of the selected
  // folder (of a selected project's parent).
  QTreeWidgetItem* AddFolder(bool topLevel, bool edit);
  // Drops `node` on `target`: before a project, last child of a folder with
  // children, first child of an empty folder. False for a drop on nothing,
  // on the node itself or inside it.
  bool MoveNode(QTreeWidgetItem* node, QTreeWidgetItem* target);
  // Files dropped from the desktop: project files by extension are added.
  void AddDroppedFiles(const std::vector<std::string>& files);
  // Renames a node as an edit of its caption does.
  void RenameNode(QTreeWidgetItem* node, const std::string& caption);
  // Closes the IDE's project and opens the node's.
  void OpenProjectNode(QTreeWidgetItem* node);
  QTreeWidgetItem* CurrentNode() const;
  void SelectNode(QTreeWidgetItem* node);
  // The node at `path` of child indexes from the top.
  QTreeWidgetItem* Node(std::initializer_list<int> path) const;
  static bool IsProject(const QTreeWidgetItem* node);
  static std::string ProjectPath(const QTreeWidgetItem* node);
  void UpdateMenus();

  // The commands.
  void fmNewClick();
  void fmOpenClick();
  void OpenRecent(const std::string& fileName);
  void fmExitClick();
  void emInfoClick();
  void emAddProjectClick();
  void emEditProjectClick();
  void emAddCurrentClick();
  void emAddGroupClick();
  void emAddFolderClick();
  void emDeleteClick();
  void emDefaultsClick();
  void hmContentsClick();
  void hmIndexClick();
  void hmAboutClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  friend class TProjectTree;
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void FirstShow();
  void ApplyOnTop(bool onTop);
  void ApplyOptions();

  // Before the outline is replaced: a modified outline with a file is saved
  // to it; a modified unnamed one asks. False stops.
  bool SaveBeforeReplace();
  bool AskToSave();
  void LoadTree(const TOutline& outline);
  // Loads `fileName` (raises when it cannot be read), selects the first
  // node and expands all with `expand`.
  void LoadFile(const std::string& fileName, bool expand);
  void ClearTree();
  void SetFileName(const std::string& fileName);
  void SetModified(bool modified);
  QTreeWidgetItem* NewNode(QTreeWidgetItem* parent, int index, const std::string& caption);
  void SetProject(QTreeWidgetItem* node, const std::string& path);
  void UpdateIcon(QTreeWidgetItem* node);
  void NodeEdited(QTreeWidgetItem* node);
  // Open dialog for a project file; "" when cancelled.
  std::string ChooseProject(const std::string& start);

  ide::TIToolServices* toolServices_;
  std::string modulePath_, helpFile_, fileName_;
  bool cppBuilder_;
  bool modified_ = false;
  bool debug_ = false;
  bool shown_ = false;
  TPromOptions options_;

  TVesMRUFileList* mru_ = nullptr;
  QTreeWidget* tv_ = nullptr;
  QToolBar* tb_ = nullptr;
  std::map<std::string, QAction*> actions_;
};

}  // namespace vesper::projects
