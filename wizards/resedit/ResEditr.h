// The resource editor's main window: the project as a tree of kinds with one
// page per kind (the version form, the notes text and the entry lists), the
// project file commands with their save questions, compiles, exports, find,
// printing and the settings.
#pragma once

#include <QMainWindow>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "wizards/resedit/core/ResCompiler.h"
#include "wizards/resedit/core/ResNotices.h"
#include "wizards/resedit/core/ResSettings.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace vesper {
namespace ide {
class TIToolServices;
}
class TVesMRUFileList;
}  // namespace vesper

namespace vesper::resedit {

class TResources;
class TResListView;
class TVersionPage;
class TItemEditor;
enum class TListStyle;

// The pages, in tree order; the start page setting counts from 1 in this
// order (10, the old pop-up help page, has no page).
enum TResPage { rpVersion, rpStrings, rpBitmaps, rpIcons, rpCursors, rpRcData, rpMessages, rpHistory, rpNotes, rpCount };

// The tree node of a page: its text and the kind number it stands for.
struct TResPageInfo {
  const char* Node;
  int Kind;
};
const TResPageInfo& PageInfo(TResPage page);
// The page of a start page setting; a value without a page gives the first.
TResPage StartPageOf(int startPage);

inline constexpr const char* kSettingsKey = "Software\\Vesper";
inline constexpr const char* kWindowSection = "ResEditor";

class TResEditr : public QMainWindow {
 public:
  // `toolServices` is null outside the IDE. Reads the settings and starts
  // with an empty project.
  TResEditr(ide::TIToolServices* toolServices, std::string modulePath, QWidget* parent = nullptr);
  ~TResEditr() override;

  void SetToolServices(ide::TIToolServices* toolServices) { toolServices_ = toolServices; }
  void SetModulePath(std::string path) { modulePath_ = std::move(path); }
  const std::string& HelpFile() const { return helpFile_; }
  void SetHelpFile(std::string path) { helpFile_ = std::move(path); }
  // C++ mode: the constants file is a C++ header (the host IDE builds C++).
  void SetCppMode(bool cpp);
  bool CppMode() const { return cpp_; }
  // The project the next show opens (the first run string).
  void SetRunFile(std::string fileName) { runFile_ = std::move(fileName); }

  // What every show does: asks to save unsaved work (false on Cancel, and
  // nothing changes), opens the run-string project, and inside the IDE opens
  // the current IDE project's ".VRF" when it exists; later shows start from
  // a new project.
  bool PrepareShow();

  TResources& Project() { return *res_; }
  bool Modified() const { return modified_; }
  void SetModified(bool modified);
  const TResSettings& Settings() const { return settings_; }
  // Takes over settings (the settings dialog's OK): the tool bar, tooltips
  // and the project's copies follow.
  void ApplySettings(const TResSettings& settings);
  TResUserIO UserIO();

  // Replaces the project by the file (no question). A missing file is
  // reported and changes nothing; an unreadable one leaves a new project.
  void OpenProject(const std::string& fileName);
  // An empty project (no question).
  void NewProject();
  // The save question while the project is modified; false when the action
  // that asked must stop (Cancel, or a save that failed or was cancelled).
  bool AskToSave();
  // For an unload: forced unloads offer Yes and No only.
  bool CloseQuery(bool forced = false);
  bool Save();    // "Save &as..." for a project without a name
  bool SaveAs();  // false when cancelled or failed
  // One of the compile commands; false when the pre-check failed.
  bool CompileCommand(bool is32, bool omitVersion);
  // Adds the constants file to the IDE project, or reloads it there.
  void UpdateIdeProject();
  // Sets the compression method of every entry of the bitmap or RCDATA page.
  void SetCompressionForAll(TResPage page, uint8_t method);
  // Files dropped on the window: the first project file is opened.
  void DropFiles(const std::vector<std::string>& files);
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

  void SelectPage(TResPage page);
  TResPage CurrentPage() const { return page_; }
  TResListView* ListOf(TResPage page) const;
  // The rows of a list page, columns joined by " | ".
  std::vector<std::string> ListRows(TResPage page) const;
  // Row texts of every page from the project.
  void FillPages();
  void FillList(TResPage page, int select = -1);
  void SetListStyle(TListStyle style);
  std::string PanelText(int index) const;
  void SetStatus(const std::string& text);
  TCompileSwitches Switches() const;

  // Finds `text` in the rows after the current one of the page's list.
  bool FindNext(const std::string& text, bool matchCase);

  // The item editor of a page (null when none is open).
  TItemEditor* Editor(TResPage page) const;
  // Opens the page's editor anew on the selected entry; null for pages
  // without an editor.
  TItemEditor* OpenEditor(TResPage page);
  // Editors change the project inside this (list signals do not reload them).
  bool Busy() const { return busy_; }
  void SetBusy(bool busy) { busy_ = busy; }
  QWidget* VersionPage() const;

  // The commands.
  void fmOpenClick();
  void fmNewClick();
  void OpenRecent(const std::string& fileName);
  void fmConvertRcClick();
  void fmSaveStringsClick();
  void fmSaveHistoryClick();
  void fmSaveHtmlClick();
  void fmCreateDllClick();
  void fmPrintClick();
  void fmPreviewClick();
  void fmPrintSetupClick();
  void dmReadRegClick();
  void dmAllowCompressionClick();
  void dmOptionsClick();
  void pmFindClick();
  void hmContentsClick();
  void hmAboutClick();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class TVersionPage;
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreatePages();
  void CreateStatusBar();
  void ReadWindowSettings();
  void WriteSettings();
  std::unique_ptr<TResources> NewResources() const;
  void ReplaceProject(std::unique_ptr<TResources> res);
  void SetProjectCommands(bool enabled);
  void SetRootText(const std::string& text);
  void SelectStartPage();
  void ListRowChanged(TResPage page, int row);
  void UpdateInfoPanel();
  // The rows of a picture page show the entries' pictures.
  template <class List>
  void ShowPictureIcons(TResPage page, const List& list);
  void UpdatePopup();
  void TakeNotes();
  bool ShowCompileErrors(const std::vector<std::string>& errors);
  void PrintReport(bool preview);
  std::string DefaultProjectFile() const;
  bool AskSaveFile(std::string& fileName, const std::string& filter, const std::string& ext,
                   const std::string& initialDir = "");

  ide::TIToolServices* toolServices_;
  std::string modulePath_, helpFile_, runFile_;
  std::string ideProject_;  // the IDE project when the window was shown
  bool cpp_ = false;
  bool shown_ = false;
  bool modified_ = false;
  bool busy_ = false;
  bool loading_ = false;  // pages are being filled from the project
  TResSettings settings_;
  std::unique_ptr<TResources> res_;
  TResPage page_ = rpVersion;
  std::array<TItemEditor*, rpCount> editors_{};

  TVesMRUFileList* mru_ = nullptr;
  QTreeWidget* tv_ = nullptr;
  QTreeWidgetItem* root_ = nullptr;
  std::array<QTreeWidgetItem*, rpCount> nodes_{};
  QStackedWidget* pages_ = nullptr;
  TVersionPage* version_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
  std::array<TResListView*, rpCount> lists_{};
  QToolBar* tb_ = nullptr;
  QMenu* compileMenu_ = nullptr;
  QMenu* popup_ = nullptr;
  std::vector<QLabel*> panels_;
  std::map<std::string, QAction*> actions_;
};

}  // namespace vesper::resedit
