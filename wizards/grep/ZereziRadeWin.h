// The grep window: the criteria panel, the tool bar and menus, the result
// tree of files and hits, the hit table, the ruler file viewer with the hit
// selected, the status bar; searches through the search driver, one at a
// time in the process, with a bounded message pump so that the window stays
// usable and Stop (Esc) works.
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/DialogTypes.h"
#include "wizards/grep/core/GrepSearch.h"
#include "wizards/grep/core/GrepSettings.h"

class QAction;
class QColor;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QProgressBar;
class QSplitter;
class QStackedWidget;
class QToolBar;
class QTreeView;
class QWidget;

namespace vesper {
namespace ide {
class TIToolServices;
}
class TRulerFileViewer;
}  // namespace vesper

namespace vesper::grep {

class TGrepResultModel;
class THitTableModel;

class TZereziRadeWin : public QMainWindow, private TGrepSink {
 public:
  // `toolServices` is null outside the IDE.
  TZereziRadeWin(ide::TIToolServices* toolServices, std::string modulePath, QWidget* parent = nullptr);
  ~TZereziRadeWin() override;

  void SetToolServices(ide::TIToolServices* toolServices);
  void SetHostFlags(bool cbuilder, bool delphi3);
  void SetHelpFile(std::string path) { helpFile_ = std::move(path); }
  const std::string& HelpFile() const { return helpFile_; }
  // The run strings: a folder, a file (folder and mask), or a list of files.
  void ApplyRunStrings(const std::vector<std::string>& strings);
  // Applies what every show does (compiler of the host, last path).
  void PrepareShow();

  // Commands.
  void tbGrepClick();
  void tbStopClick();
  void tbClearClick();
  void SetSearchPathFrom(const std::string& folder);
  void ChooseCompiler(const std::string& name);
  void ShowDefaults();
  void SaveDefaults();
  void PrintResults(bool preview);
  void OpenHitInIde(const QModelIndex& node);
  void ClearHistory(THistory which);

  // State seen by tests and the wizard.
  bool Searching() const { return searching_; }
  // Deletes the window once no search runs (at once when none does).
  void Release();
  const TGrepSearch& Search() const { return search_; }
  const THitList& Hits() const { return hits_; }
  TGrepResultModel& ResultModel() const { return *model_; }
  THitTableModel& TableModel() const { return *table_; }
  TRulerFileViewer& Viewer() const { return *viewer_; }
  QTreeView& Tree() const { return *tv_; }
  const TGrepSettings& Settings() const { return settings_; }
  TGrepSettings& Settings() { return settings_; }
  std::vector<std::string> Compilers() const { return compilers_; }
  const std::string& CurrentCompiler() const { return compiler_; }
  const TCompiler& Folders() const { return folders_; }
  std::string StatusText() const;
  std::string PaneText(const char* name) const;
  // The longest gap between two passes of the event loop during the last
  // search, in milliseconds.
  int64_t LongestPumpGap() const { return longestGap_; }
  // Milliseconds from the start of the last search to its first file node
  // (-1 when it had none).
  int64_t FirstNodeMs() const { return firstNodeMs_; }
  // Called on every pass of the pump during a search (tests act there).
  std::function<void()> OnPump;
  // The least time between two passes of the pump (20 ms).
  void SetPumpInterval(int ms) { pumpInterval_ = ms; }
  // The file shown in the viewer (the text form of a form file).
  const std::string& ViewerFile() const { return viewerFile_; }
  // Sets the search options of the tool bar.
  void SetOptions(bool caseSensitive, bool subFolders, bool binary);
  void SetCriteria(const std::string& path, const std::string& expression, const std::string& fileSpec);
  // Applies the options the defaults dialog or a test changed.
  void ApplySettings();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:

  // TGrepSink
  void Hit(const std::string& fileName, const TGrepHit& hit, std::string_view text) override;
  void FileDone(const TFileResult& result) override;
  void FileError(const std::string& fileName, const std::string& message) override;

  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateCriteria();
  void CreateViews();
  void CreateStatusBar();
  void LoadSettings();
  void StoreSettings();
  void LoadHistories();
  void StoreHistories();
  void LoadCompilerList();
  void Pump();
  void SetSearching(bool on);
  void AfterSearch();
  void ReportSearch(TGrepSearch::TOutcome outcome);
  TModalResult Ask(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                   TModalResult defaultButton = mrNone, const std::string& caption = "");
  void ClearResults();
  void TvChange(const QModelIndex& node);
  void TvDblClick(const QModelIndex& node);
  void LvDblClick(const QModelIndex& row);
  void ShowFileHits(int64_t fileIndex);
  void ShowHitInViewer(int64_t fileIndex, int64_t hitIndex);
  void OpenInIde(const std::string& fileName, int64_t line);
  std::string TextFormOf(const std::string& fileName, std::string& formText);
  void SetViewerCommands(bool visible);
  void SetPane(const char* name, const std::string& text);
  void ShowViewerStatus();
  void SetPrintEnabled(bool enabled);
  void SetStayOnTop(bool on);
  void BrowsePath();
  void PickPathHistory();
  void CurrentProjectFolder();
  void ChangeFont();
  // The viewer's text colour (the stored "FontColour").
  void SetViewerColour(const QColor& colour);
  void FindInViewer(bool again);
  void GotoLine();
  void AddHistory(QComboBox* box, const std::string& text, bool atTop);

  ide::TIToolServices* toolServices_;
  std::string modulePath_, helpFile_;
  bool cbuilder_ = false, delphi3_ = false;
  bool startedWithStrings_ = false, preloaded_ = false;
  std::vector<std::string> preloadedFiles_;
  TGrepSettings settings_;
  std::vector<std::string> compilers_, pathHistory_;
  std::string compiler_;
  TCompiler folders_;
  std::string projectFolder_;

  TGrepSearch search_;
  THitList hits_;
  std::vector<std::string> errors_;
  bool searching_ = false;
  bool caseSensitive_ = false, binary_ = false;  // of the last search
  std::string highlight_;                         // the line matcher's pattern
  bool pendingClear_ = false, pendingClose_ = false, pendingDelete_ = false;
  QElapsedTimer pumpClock_, searchClock_;
  int64_t firstNodeMs_ = -1;
  int64_t longestGap_ = 0;
  int pumpInterval_ = 20;

  std::string tableFile_, tableForm_, viewerFile_, viewerForm_;
  std::string findText_;
  unsigned findOptions_ = 0;
  bool firstShow_ = true;

  TGrepResultModel* model_ = nullptr;
  THitTableModel* table_ = nullptr;
  QTreeView* tv_ = nullptr;
  QTreeView* lv_ = nullptr;
  TRulerFileViewer* viewer_ = nullptr;
  QStackedWidget* nb_ = nullptr;
  QWidget *blankPage_ = nullptr, *viewerPage_ = nullptr, *criteria_ = nullptr;
  QSplitter* split_ = nullptr;
  QToolBar* tb_ = nullptr;
  QLineEdit* path_ = nullptr;
  QComboBox *token_ = nullptr, *fileSpec_ = nullptr, *compilerBox_ = nullptr;
  QProgressBar* pb_ = nullptr;
  std::vector<QLabel*> tsb_;  // the viewer's status: Col, Row, Lines, Bytes values
  QAction *tbProject_, *tbRtl_, *tbVcl_, *tbInc_, *tbRecurse_, *tbCase_, *tbCriteria_, *tbStayOnTop_,
      *tbBinary_, *tbGrep_, *tbStop_, *tbClear_, *tbPrint_, *tbPreview_, *tbFont_, *tbDefaults_, *tbHelp_;
  QAction *fmPrint_, *fmPpv_, *fmPrintset_, *vmToolbar_, *vmStatusbar_, *smFind_, *smFindNext_, *smGoto_,
      *emCopy_;
};

}  // namespace vesper::grep
