// The notepad's window: one page per file, each with a ruler text editor;
// file commands with their questions, find and replace across the pages,
// markers, the editor options (applied to every editor), status texts,
// printing and sending the text by mail.
#pragma once

#include <QFont>

#include <string>
#include <vector>

#include "ui/CommandProcessor.h"
#include "ui/Dialogs.h"
#include "ui/PagedForm.h"
#include "wizards/notepad/core/NotePadSettings.h"

class QAction;
class QProcess;

namespace vesper {
class TVesMRUFileList;
class TVesRulerTextFileEditor;
}  // namespace vesper

namespace vesper::notepad {

class TNoteDocument;
class TNoteSheet;

class TEditForm : public TPagedForm {
 public:
  explicit TEditForm(QWidget* parent = nullptr);
  // Writes the settings back and tells onDestroyed.
  ~TEditForm() override;

  // Opens `path` in a new page (or shows the page that has it already): a
  // binary form as its text. A file that cannot be read or a form that does
  // not convert raises, and no page is added.
  void OpenFile(const std::string& path, bool addToMru = true);
  // Each file in a page of its own; the failures are shown, the rest open.
  void OpenFiles(const std::vector<std::string>& paths) override;

  // The close questions for every modified page, last page first; true when
  // the window may close (every answer given, every save done).
  bool CloseQuery();
  // Closes every page after CloseQuery; false when it stopped.
  bool CloseAll();
  // Closes the current page after its question; false when it stays.
  bool ClosePage();
  // Saves the current page ("&Save" and "Save &as..."); true when saved.
  bool Save();
  bool SaveAs();
  // Refreshes the enabled states of the menus and tool buttons (and looks
  // for the mail program again).
  void UpdateMenus();

  // The current page's editor, nullptr without pages.
  TVesRulerTextFileEditor* Editor() const { return editor_; }
  TVesRulerTextFileEditor* EditorAt(int index) const;
  const TNoteDocument& DocumentAt(int index) const;
  // Status panes: sbRowCol, sbLines, sbTopLine, sbBytes, sbStatus, sbKey,
  // sbText.
  TCommandProcessor& Controller() { return controller_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void PagesChange() override;  // ePagesChange
  bool PrepareFind() override;
  void FindText(bool fromDialog) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  void ReadSettings();
  void WriteSettings();
  void ApplyOptions(TVesRulerTextFileEditor& editor);
  void ApplyOptionsToAll();
  void ApplyWrapToWindow();

  TNoteSheet* Sheet(int index) const;
  TNoteSheet* CurrentSheet() const;
  TNoteSheet& NewPage(const std::string& caption);
  void FreeSheet(TNoteSheet* sheet);
  void FreeAllPages();
  TNoteSheet* FindSheet(const std::string& path) const;
  void ShowCaption();
  bool SaveSheet(TNoteSheet& sheet);
  bool SaveSheetAs(TNoteSheet& sheet);
  bool WriteSheet(TNoteSheet& sheet, const std::string& path);
  bool ConfirmEncoding(TNoteSheet& sheet);
  bool HasText() const;
  void RefreshStates();
  bool SearchPages(const std::string& text, unsigned options);
  bool ReplaceInPages(const TFindEvent& event);

  // Handlers.
  void fmNewClick();
  void fmOpenClick();
  void InsertFile1Click();
  void fmPrintClick();
  void fmPpvClick();
  void fmSendClick();
  void smReplaceClick();
  void ReplaceDialog1Find(const TFindEvent& event);
  void ReplaceDialog1Replace(const TFindEvent& event);
  void smGotoClick();
  void Marker01Click(int n);
  void Marker02Click(int n);
  void Font1Click();
  void TabSize1Click();
  void WrapAtColumn1Click();
  void hmAboutClick();
  void ActiveEditorShowStatus();

  TNotePadSettings settings_;
  TCommandProcessor controller_;
  QFont font_;
  std::string replaceFindText_, replaceText_;
  unsigned replaceOptions_ = frDown;
  bool wrapToWindow_ = false;
  bool hints_ = false;
  bool mailProgram_ = false;
  bool loading_ = false;  // an editor is taking a file: no status until done  // xdg-email was found when last looked for

  TVesRulerTextFileEditor* editor_ = nullptr;
  TVesMRUFileList* mru_ = nullptr;
  QProcess* mail_ = nullptr;

  QAction *fmNew_, *fmOpen_, *fmSave_, *fmSaveAs_, *fmInsert_, *fmPpv_, *fmPrint_, *fmPsd_, *fmSend_,
      *fmSendSep_, *fmExit_;
  QAction *emUndo_, *emRedo_, *emCut_, *emCopy_, *emPaste_, *emSelAll_;
  QAction *smFind_, *smReplace_, *smFindNext_, *smGoto_;
  QAction *omAutoIndent_, *omBackup_, *omFont_, *omFindAt_, *omTrim_, *omTb_, *omSb_, *omRule_, *omHints_,
      *omFixedTabs_, *omRealTabs_, *omSmartTabs_, *omTabSize_, *omWordWrap_, *omWrapToWindow_, *omWrapAtColumn_,
      *omWordStar_;
  QAction *hmTopics_, *hmAbout_;
  QAction *epClosePage_, *epCloseAll_, *epGoto_, *epInsert_;
};

}  // namespace vesper::notepad
