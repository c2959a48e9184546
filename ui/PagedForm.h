// TPagedForm: the frame of a window with one page per file: the pages and
// their pop-up menu, the module and help paths a wizard gives it, files
// opened from run strings and from drops, and the tool bar and status panes
// built from tables. The window itself fills the pages and menus.
#pragma once

#include <QFont>
#include <QKeySequence>
#include <QMainWindow>
#include <QStyle>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "ui/Dialogs.h"
#include "ui/SearchOptions.h"

class QLabel;
class QMenu;
class QTabWidget;
class QToolBar;

namespace vesper {

class TPagedForm : public QMainWindow {
 public:
  // `pagesName`: the page control's object name.
  explicit TPagedForm(const char* pagesName, QWidget* parent = nullptr);
  // Tells onDestroyed.
  ~TPagedForm() override;

  const std::string& ModulePath() const { return modulePath_; }
  void SetModulePath(std::string path) { modulePath_ = std::move(path); }
  const std::string& HelpFile() const { return helpFile_; }
  void SetHelpFile(std::string path) { helpFile_ = std::move(path); }
  // The files opened once the event loop runs (PostRunStrings): of them,
  // those that exist.
  void SetRunStrings(std::vector<std::string> files) { runStrings_ = std::move(files); }
  void PostRunStrings();
  // Called from the destructor (the wizard forgets the window).
  std::function<void()> onDestroyed;

  // A page each for run strings and dropped files; failures are shown, the
  // rest open.
  virtual void OpenFiles(const std::vector<std::string>& paths) = 0;

  int PageCount() const;
  int ActivePage() const;
  void SetActivePage(int index);
  std::string SheetCaption(int index) const;
  // The text of the status pane `name`.
  std::string PanelText(const char* name) const;
  void SetPanelText(const char* name, const std::string& text);

 protected:
  struct TToolButton {
    QAction* action;  // nullptr: a separator
    QStyle::StandardPixmap icon;
    const char* hint;
    const char* name;
  };
  struct TStatusPane {
    const char* name;
    const char* text;
    int width;  // 0: a label without a frame; the pane "sbText" takes the rest
  };

  // An action `name` of `parent`, with a shortcut when `key` is one.
  static QAction* NewAction(QObject* parent, const char* name, const char* text, QKeySequence key = {});
  static QAction* CheckAction(QObject* parent, const char* name, const char* text, QKeySequence key = {});
  // The controls' search options for the find dialog's `findOptions`;
  // `forward` searches forward whatever the dialog's direction.
  static TSearchOptions SearchOptionsOf(TFindOptions findOptions, bool forward = false);

  // The tool bar "Tb" with `buttons`; returns the buttons' widgets.
  std::vector<QWidget*> CreateToolButtons(std::initializer_list<TToolButton> buttons);
  // The status bar `name` with `panes`, in order.
  std::vector<QLabel*> CreateStatusPanes(const char* name, std::initializer_list<TStatusPane> panes);
  // The checkable `toolBar` and `statusBar` show and hide the bars and keep
  // the choice in the settings `toolBarShown` and `statusBarShown`, which
  // live as long as the window. ShowBars shows the bars and checks the
  // actions as the settings say.
  void BindBarActions(QAction* toolBar, bool* toolBarShown, QAction* statusBar, bool* statusBarShown);
  void ShowBars();

  // The open dialog over the window on `filter`, its folder kept under
  // `stateKey`: the chosen files, none when cancelled.
  std::vector<std::string> ChooseFilesToOpen(const std::string& filter, const char* stateKey, bool multiSelect = false);
  // The font dialog on `font`, fixed-pitch fonts only; true when one was
  // chosen into `font`.
  bool ChooseFixedFont(QFont& font);
  // An input box for a whole number from 1 to `max`, starting at `value`;
  // true when one was entered into `value`, false when cancelled. Another
  // number raises EConvertError "<what> must be between 1 and <max>".
  bool InputNumber(const char* caption, const char* prompt, int& value, int max, const char* what);

  // The page control, made with the first page: its pop-up menu is ep_, and
  // a change of the current page calls PagesChange. PageControl() is nullptr
  // without pages.
  QTabWidget& Pages();
  QTabWidget* PageControl() const { return pages_; }
  QWidget* PageAt(int index) const;
  QWidget* CurrentPage() const;
  // Adds `page` captioned `caption` and makes it current.
  void AddPage(QWidget* page, const std::string& caption);
  // Frees `page`; the page before it (or the first) becomes current, and the
  // page control goes with the last page. Calls PagesChange.
  void RemovePage(QWidget* page);
  virtual void PagesChange() = 0;

  // Whether a dropped local file is opened.
  virtual bool Droppable(const std::string&) const { return true; }
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

  // The find or replace dialog of `request`, owned by the window at its
  // place for it; `onFind` runs guarded.
  void ShowFind(TFindRequest request, std::function<void(const TFindEvent&)> onFind);

  // Find and find next. smFindClick shows the find dialog on findText_ and
  // findOptions_ once PrepareFind agrees; each press (FindDialog1Find) keeps
  // its text and its direction, case and whole-word options and calls
  // FindText. Find next without a text shows the dialog.
  void smFindClick();
  void FindDialog1Find(const TFindEvent& event);
  void smFindNextClick();
  // False to show no find dialog (no page); may set findText_.
  virtual bool PrepareFind() = 0;
  // Searches for findText_ with findOptions_; `fromDialog` for a press of
  // the find dialog, which the search closes.
  virtual void FindText(bool fromDialog) = 0;
  // The message that `text` was not found.
  static void NotFound(const std::string& text);

  std::string findText_;
  TFindOptions findOptions_ = frDown;

  QMenu* ep_ = nullptr;  // the pages' pop-up menu
  QToolBar* tb_ = nullptr;

 private:
  const char* pagesName_;
  QAction *toolBarAction_ = nullptr, *statusBarAction_ = nullptr;
  bool *toolBarShown_ = nullptr, *statusBarShown_ = nullptr;
  std::string modulePath_, helpFile_;
  std::vector<std::string> runStrings_;
  QTabWidget* pages_ = nullptr;
};

}  // namespace vesper
