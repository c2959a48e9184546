// The file viewer's window: one page per file, each with a ruler file
// viewer (text or hex), status offsets, find and find next, go to line, the
// viewer options, printing and help. Nothing here changes a file, so
// closing a page or the window asks nothing.
#pragma once

#include <QFont>

#include <memory>
#include <string>
#include <vector>

#include "ui/CommandProcessor.h"
#include "ui/Dialogs.h"
#include "ui/PagedForm.h"
#include "wizards/fileview/core/FileViewSettings.h"

class QAction;

namespace vesper {
class TRulerFileViewer;
class TVesMRUFileList;
}  // namespace vesper

namespace vesper::fileview {

class TFvTextRep;
class TViewDocument;
class TViewSheet;

class TViewForm : public TPagedForm {
 public:
  explicit TViewForm(QWidget* parent = nullptr);
  // Writes the settings back and tells onDestroyed.
  ~TViewForm() override;

  // Opens `path` in a new page, captioned "File View - " (or "Form View - "
  // for a binary form, shown as its text) + path. Raises when the file
  // cannot be read or the form does not convert; no page is added then.
  void OpenFile(const std::string& path, bool addToMru = true);
  // Dropped files and run strings: a page each (failures are shown, the rest
  // open), added to the recent files; the caption becomes "View - " + the
  // last one's path.
  void OpenFiles(const std::vector<std::string>& paths) override;
  // Frees the active page; the page before it (or the first) becomes active.
  void ClosePage();
  void CloseAll();
  // Refreshes the enabled and checked states of the menus and tool buttons.
  void UpdateMenus();

  // The active page's viewer, nullptr without pages.
  TRulerFileViewer* Viewer() const { return viewer_; }
  TRulerFileViewer* ViewerAt(int index) const;
  const TViewDocument& DocumentAt(int index) const;
  // Status panes: sbRowCol, sbLines, sbTopLine, sbBytes, sbText.
  TCommandProcessor& Controller() { return controller_; }
  const QFont& ViewerFont() const { return font_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Dropped files that exist; folders are left out.
  bool Droppable(const std::string& path) const override;
  void PagesChange() override;  // EpChange
  bool PrepareFind() override;
  void FindText(bool fromDialog) override;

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
  void AddSheet(TViewSheet& sheet);
  void FreeSheet(TViewSheet* sheet);
  void ShowCaption();
  bool HasLines() const;
  std::unique_ptr<TFvTextRep> TextReport();

  // Handlers.
  void fmOpenClick();
  void fmPrintClick();
  void fmPpvClick();
  void smGotoClick();
  void omhexClick();
  void omTabsClick();
  void omFontClick();
  void omAboutClick();
  void EpPopup();
  void FvShowStatus();

  TFileViewSettings settings_;
  TCommandProcessor controller_;
  QFont font_;

  TRulerFileViewer* viewer_ = nullptr;
  TVesMRUFileList* mru_ = nullptr;

  QAction *fmOpen_, *fmPpv_, *fmPrint_, *fmPset_, *fmExit_;
  QAction *emCopy_, *emCopy2_, *emSelAll_;
  QAction *smFind_, *smFindNext_, *smGoto_;
  QAction *omHex_, *omExTabs_, *omWs_, *omTb_, *omSb_, *omRule_, *omTabs_, *omFont_;
  QAction *hmTopics_, *omAbout_;
  QAction *epClosePage_, *epHex_, *epGoto_;
};

}  // namespace vesper::fileview
