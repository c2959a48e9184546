// The resource explorer's window: the tree of resource types and items of one
// executable or resource file, and a view of the selected node (a list, a
// picture, or the binary view), with saving, copying and printing of what is
// shown.
#pragma once

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QListView;
class QStackedWidget;
class QStandardItemModel;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace vesper {
class TFileViewer;
class TImageView;
class TVesMRUFileList;
}  // namespace vesper

namespace vesper::resexplorer {

class TExeImage;
class TResourceItem;
enum class TBinaryMode;

// The notebook's pages.
enum TViewPage { vpList = 0, vpImage = 1, vpOther = 2, vpBlank = 3, vpBinary = 4 };
// The list's view styles, in the order of the style buttons.
enum TListViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
// What the list shows.
enum TListMode { lmNone = 0, lmStrings = 1, lmVersion = 2, lmTypeContents = 3 };

class TResViewScrn : public QMainWindow {
 public:
  explicit TResViewScrn(std::string modulePath, QWidget* parent = nullptr);
  ~TResViewScrn() override;

  void SetModulePath(std::string path) { modulePath_ = std::move(path); }
  const std::string& HelpFile() const { return helpFile_; }
  void SetHelpFile(std::string path) { helpFile_ = std::move(path); }
  // The file opened once the event loop runs (when it exists).
  void SetStartFile(std::string path) { startFile_ = std::move(path); }
  void PostStartFile();

  // Reads `fileName` whole and only then replaces the file shown; a file
  // that cannot be read raises and leaves everything as it was.
  void OpenFile(const std::string& fileName, bool addToMru = true);
  void CloseFile();
  const TExeImage* Image() const { return image_.get(); }

  TViewPage Page() const;
  TListMode ListMode() const { return listMode_; }
  TListViewStyle ListViewStyle() const { return viewStyle_; }
  void SelectListViewType(TListViewStyle style);
  // Rows of the list: the caption, then the sub-items.
  std::vector<std::vector<std::string>> ListRows() const;
  std::vector<std::string> ListColumns() const;
  // The list as saved and copied.
  std::string ListAsText() const;
  // The text the binary view shows (the temporary file).
  std::string BinaryText() const;
  const std::string& TempFileName() const { return tempFile_; }
  std::string PanelText(const char* name) const;
  // What the blank page says when an item could not be shown.
  std::string FailureText() const;
  // The item Save Resource would write, or null.
  const TResourceItem* SavableItem() const;
  // The header text of the reports.
  std::string ReportHeader() const;

  // A binary view is being built; its loop pumps events, so anything those
  // run sits on top of the conversion's frames.
  bool Converting() const { return converting_; }
  // Asks the conversion to stop at its next step.
  void StopConversion();
  // Frees the window now, or, while a conversion runs beneath this call,
  // hides it, stops the conversion and frees it once that has returned.
  void DeleteWhenStopped();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateViews();
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  void LoadImageLists();
  QAction* AddAction(QMenu* menu, const char* name, const char* text, void (TResViewScrn::*handler)());

  // Handlers.
  void FileOpen();
  void miFileCloseClick() { CloseFile(); }
  void SaveResource();
  void miSaveViewClick();
  void EditCopy();
  void mfPrintClick() { PrintReport(false); }
  void mfPrintPvClick() { PrintReport(true); }
  void mfPsetClick();
  void ViewMenuDropDown();
  void SetBinaryMode(QAction* item);
  void miEdFontClick();
  void ResourcesChange();
  void ListViewDblClick();
  void ListViewEnter();
  void hmTopicsClick();
  void ShowAboutBox();

  // Views of the selected node.
  void FillTree();
  void ShowNode(QTreeWidgetItem* node);
  void ShowType(QTreeWidgetItem* node);
  void ShowItem(QTreeWidgetItem* node);
  void ShowPicture(const TResourceItem& item);
  void ShowStrings(const TResourceItem& item);
  void ShowVersion(const TResourceItem& item);
  void ShowForm(const TResourceItem& item);
  bool ShowBinary(const TResourceItem& item, const std::string& nodeText);
  void ShowFailure(const std::string& message);
  void ShowText(const std::string& text);
  void SetModeItemsForForm(bool form);
  TBinaryMode BinaryMode() const;
  void SetPage(TViewPage page);
  void SetColumns(const std::vector<std::pair<std::string, int>>& columns, int rightAligned = -1);
  void AddRow(const std::vector<std::string>& texts, int image, int node = -1);
  void ClearList();
  void SetPanel(const char* name, const std::string& text);
  void SetFileCommands(bool enabled);
  void SetPrintEnabled(bool enabled);
  void EndConversion();
  void PrintReport(bool preview);
  const TResourceItem* ItemOf(QTreeWidgetItem* node) const;
  QTreeWidgetItem* NodeOfRow(int row) const;
  int SelectedRow() const;
  std::string Title() const;

  std::string modulePath_, helpFile_, startFile_, tempFile_;
  std::unique_ptr<TExeImage> image_;
  bool busy_ = false;
  bool converting_ = false, stopConversion_ = false, showAfterConversion_ = false, deleteAfterConversion_ = false;
  TListMode listMode_ = lmNone;
  int listColumns_ = 2;
  TListViewStyle viewStyle_ = vsReport;
  QAction* binMode_ = nullptr;  // the binary mode last in force
  bool printSetup_ = false;

  QTreeWidget* resources_ = nullptr;
  QLabel* listViewCaption_ = nullptr;
  QStackedWidget* notebook_ = nullptr;
  QStackedWidget* listView_ = nullptr;
  QStandardItemModel* listModel_ = nullptr;
  QTreeView* listDetails_ = nullptr;
  QListView* listIcons_ = nullptr;
  TImageView* imageViewer_ = nullptr;
  QLabel* blankMessage_ = nullptr;
  TFileViewer* binView_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QLabel *sbInfo_ = nullptr, *sbText_ = nullptr;
  TVesMRUFileList* mru_ = nullptr;
  QMenu* viewMenu_ = nullptr;
  QAction *miFileOpen_ = nullptr, *miFileClose_ = nullptr, *miFileSave_ = nullptr, *miSaveView_ = nullptr;
  QAction *mfPrint_ = nullptr, *mfPrintPv_ = nullptr, *mfPset_ = nullptr, *miEditCopy_ = nullptr;
  QAction *miViewToolbar_ = nullptr, *miViewStatusBar_ = nullptr;
  QAction *miBinAsHex_ = nullptr, *miBinAsAscii_ = nullptr, *miBinAsText_ = nullptr;
  QAction *tbSave_ = nullptr, *tbSaveView_ = nullptr, *tbCopy_ = nullptr, *tbPrint_ = nullptr, *tbPreview_ = nullptr;
  std::vector<QAction*> styleItems_, styleButtons_;  // by view style
  std::vector<QIcon> smallImages_, largeImages_;
};

}  // namespace vesper::resexplorer
