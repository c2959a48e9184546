// The functions-and-procedures window: the routines of one Pascal unit in
// two sorted lists (functions; procedures, constructors and destructors) or
// one combined list, and a jump to the routine's line in the IDE's editor.
#pragma once

#include <QMainWindow>

#include <array>
#include <string>
#include <vector>

#include "wizards/funcproc/core/RoutineFinder.h"
#include "wizards/funcproc/core/RoutineLists.h"

class QAction;
class QActionGroup;
class QLabel;
class QListWidget;
class QListWidgetItem;

namespace vesper {
namespace ide {
class TIToolServices;
}
class TVesMRUFileList;
}  // namespace vesper

namespace vesper::funcproc {

class TFuncProc : public QMainWindow {
 public:
  // `toolServices` is null outside the IDE.
  TFuncProc(ide::TIToolServices* toolServices, std::string modulePath, QWidget* parent = nullptr);
  ~TFuncProc() override;

  void SetToolServices(ide::TIToolServices* toolServices) { toolServices_ = toolServices; }
  void SetModulePath(std::string path) { modulePath_ = std::move(path); }
  const std::string& HelpFile() const { return helpFile_; }
  void SetHelpFile(std::string path) { helpFile_ = std::move(path); }

  // Reads the settings and applies them without rescanning.
  void ApplySettings();
  void WriteSettings();

  // Shows `fileName` (a form file stands for its unit): nothing when it does
  // not exist, an error box when it is not text. True when it is shown.
  bool LoadFile(const std::string& fileName, bool addToMru, bool rescan = true);
  // Queues a rescan that runs after the messages pending now.
  void PostRescan();
  // Lists the routines of the file shown.
  void Rescan();
  // Opens the file in the IDE at the line of `row` of `list`.
  void GotoRoutine(TRoutineList list, int row);
  void PrintReport(bool preview);

  const std::string& FileName() const { return file_; }
  TFuncProcOptions Options() const;
  bool SingleList() const;
  // The entries as the list shows them (text and line).
  std::vector<TRoutineEntry> Shown(TRoutineList list) const;
  // One row per report line: the line number and the text.
  std::vector<std::pair<int, std::string>> ReportRows() const;
  std::string StatusText() const;
  int ScanCount() const { return scanCount_; }
  int ScrollExtent(TRoutineList list) const;
  QListWidget* List(TRoutineList list) const { return lists_[list]; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateControls();
  void CreateMenus();
  void CreateToolBar();
  void LayoutLists();
  void ReadFont();
  void WriteFont();
  void SetListFont(const QFont& font, const QColor& colour);
  void ShowLists(TRoutineLists& lists);
  void SetScrollExtent(TRoutineList list, size_t longest);
  void ShowSingleList();
  void OptionChanged();
  void SetStatus(const std::string& text);
  void SetPrintEnabled(bool enabled);

  void OpenClick();
  void FontClick();
  void AboutClick();

  ide::TIToolServices* toolServices_;
  std::string modulePath_, helpFile_, file_;
  std::string fontName_;  // as stored: kept when the font does not exist here
  bool loading_ = false;
  int scanCount_ = 0;
  std::array<size_t, 2> longest_{};
  std::array<int, 2> extent_{};
  TVesMRUFileList* mru_ = nullptr;  // owned by the window

  QWidget* client_ = nullptr;
  QLabel *fl_ = nullptr, *pl_ = nullptr, *sb_ = nullptr;
  std::array<QListWidget*, 2> lists_{};
  QAction *tbInterface_ = nullptr, *tbImplementation_ = nullptr, *tbBoth_ = nullptr, *tbSingle_ = nullptr;
  QAction *smCloseOnLoad_ = nullptr, *smHideParams_ = nullptr, *smByClass_ = nullptr, *smPrefix_ = nullptr;
  QAction *fmPrint_ = nullptr, *fmPreview_ = nullptr, *fmPrintSetup_ = nullptr;
  QAction *tbPrint_ = nullptr, *tbPreview_ = nullptr;
};

}  // namespace vesper::funcproc
