// The file viewer's window: one page per file, each with a ruler file
// viewer (text or hex), status offsets, find and find next, go to line, the
// viewer options, printing and help. Nothing here changes a file, so
// closing a page or the window asks nothing.
#pragma once

#include <QFont>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/CommandProcessor.h"
#include "ui/Dialogs.h"
#include "wizards/fileview/core/FileViewSettings.h"

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QToolBar;

namespace vesper {
class TRulerFileViewer;
class TVesMRUFileList;
}  // namespace vesper

namespace vesper::fileview {

class TFvTextRep;
class TViewDocument;
class TViewSheet;

class TViewForm : public QMainWindow {
 public:
  explicit TViewForm(QWidget* parent = nullptr);
  // Writes the settings back and tells onDestroyed.
  ~TViewForm() override;

  const std::string& ModulePath() const { return modulePath_; }
  void SetModulePath(std::string path) { modulePath_ = std::move(path); }
  const std::string& HelpFile() const { return helpFile_; }
  void SetHelpFile(std::string path) { helpFile_ = std::move(path); }
  // The files opened once the event loop runs (PostRunStrings): of them,
  // those that exist, as dropped files are.
  void SetRunStrings(std::vector<std::string> files) { runStrings_ = std::move(files); }
  void PostRunStrings();
  // Called from the destructor (the wizard forgets the window).
  std::function<void()> onDestroyed;

  // Opens `path` in a new page, captioned "File View - " (or "Form View - "
  // for a binary form, shown as its text) + path. Raises when the file
  // cannot be read or the form does not convert; no page is added then.
  void OpenFile(const std::string& path, bool addToMru = true);
  // Dropped files and run strings: a page each (failures are shown, the rest
  // open), added to the recent files; the caption becomes "View - " + the
  // last one's path.
  void OpenDropped(const std::vector<std::string>& paths);
  // Frees the active page; the page before it (or the first) becomes active.
  void ClosePage();
  void CloseAll();
  // Refreshes the enabled and checked states of the menus and tool buttons.
  void UpdateMenus();

  int PageCount() const;
  int ActivePage() const;
  void SetActivePage(int index);
  // The active page's viewer, nullptr without pages.
  TRulerFileViewer* Viewer() const { return viewer_; }
  TRulerFileViewer* ViewerAt(int index) const;
  const TViewDocument& DocumentAt(int index) const;
  std::string SheetCaption(int index) const;
  // The text of a status pane (sbRowCol, sbLines, sbTopLine, sbBytes, sbText).
  std::string PanelText(const char* name) const;
  TCommandProcessor& Controller() { return controller_; }
  const QFont& ViewerFont() const { return font_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  void ReadSettings();
  void WriteSettings();

  TViewSheet* Sheet(int index) const;
  TViewSheet* CurrentSheet() const;
  TViewSheet& NewPage();
  void AddPage(TViewSheet& sheet);
  void FreeSheet(TViewSheet* sheet);
  void ShowCaption();
  bool HasLines() const;
  bool Search(bool fromDialog);
  std::unique_ptr<TFvTextRep> TextReport();

  // Handlers.
  void fmOpenClick();
  void fmPrintClick();
  void fmPpvClick();
  void smFindClick();
  void FindDialog1Find(const TFindEvent& event);
  void smFindNextClick();
  void smGotoClick();
  void omhexClick();
  void omTabsClick();
  void omFontClick();
  void omAboutClick();
  void EpPopup();
  void EpChange();
  void FvShowStatus();

  TFileViewSettings settings_;
  TCommandProcessor controller_;
  QFont font_;
  std::string modulePath_, helpFile_;
  std::vector<std::string> runStrings_;
  std::string findText_;
  TFindOptions findOptions_ = frDown;

  QTabWidget* pages_ = nullptr;
  TRulerFileViewer* viewer_ = nullptr;
  TVesMRUFileList* mru_ = nullptr;
  QMenu* ep_ = nullptr;
  QToolBar* tb_ = nullptr;

  QAction *fmOpen_, *fmPpv_, *fmPrint_, *fmPset_, *fmExit_;
  QAction *emCopy_, *emCopy2_, *emSelAll_;
  QAction *smFind_, *smFindNext_, *smGoto_;
  QAction *omHex_, *omExTabs_, *omWs_, *omTb_, *omSb_, *omRule_, *omTabs_, *omFont_;
  QAction *hmTopics_, *omAbout_;
  QAction *epClosePage_, *epHex_, *epGoto_;
};

}  // namespace vesper::fileview
