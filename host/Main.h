// The wizard manager window: the list of wizard records, with adding,
// removing, activating, editing, unloading and inspecting wizards, the
// wizard folder and the host's help and about box. It works on the manager
// it is given and calls OnChanged after every change that must be saved.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

class QAction;
class QIcon;
class QLabel;
class QMenu;
class QStatusBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vesper {

class TWizard;
class TWizardManager;

class TVesperManagerForm : public QWidget {
 public:
  using TNotifyEvent = std::function<void(TVesperManagerForm& sender)>;

  explicit TVesperManagerForm(QWidget* parent = nullptr);
  // Clears the manager's status notification and calls OnFreed.
  ~TVesperManagerForm() override;

  TWizardManager* WizardManager() const { return manager_; }
  void SetWizardManager(TWizardManager* manager);
  TNotifyEvent OnChanged;
  TNotifyEvent OnFreed;

  // Lists the wizards again; `select` (else the wizard selected before)
  // stays selected while it is in the list.
  void DisplayWizards(TWizard* select = nullptr);
  void EnableControls();
  void Changed();
  // Shows the window without making it modal and brings it to the front.
  void ShowWindow();
  const std::string& HelpFile() const { return helpFile_; }

  // The user's actions.
  void AddClick();
  void RemoveClick();
  void EditClick();
  void UnloadClick();
  void UnloadAllClick();
  void RefreshClick();
  void OptionsClick();
  void HelpClick();
  void AboutClick();
  void PropertiesClick();
  void ListViewDblClick();
  // Takes every row's check box into its record.
  void ListViewClick();
  void ToggleSelected();
  void ListViewColumnClick(int column);
  void PmPopup();

  QTreeWidget* ListView() const { return listView_; }
  QStatusBar* StatusBar() const { return statusBar_; }
  QMenu* Pm() const { return pm_; }
  // The record of a row, and the row of a record (none when it has none).
  static TWizard* WizardOf(const QTreeWidgetItem* row);
  QTreeWidgetItem* RowOf(const TWizard* wizard) const;
  TWizard* SelectedWizard() const;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QToolButton* AddButton(const char* name, const char* caption, const char* hint, const QIcon& icon,
                         std::function<void()> click);
  QAction* AddPopupItem(const char* name, const char* caption, std::function<void()> click);
  void BuildToolBar();
  void BuildListView();
  void BuildPopup();
  void UpdateRow(QTreeWidgetItem& row);
  void WizardStatusChange(TWizard* wizard);
  void WizardRemoved(TWizard* wizard);
  void SelectionChanged();

  TWizardManager* manager_ = nullptr;
  std::string helpFile_;
  bool filling_ = false;  // rows are being written, not checked by the user
  bool shown_ = false;

  QWidget* toolPanel_ = nullptr;
  QToolButton *sbAdd_ = nullptr, *sbRemove_ = nullptr, *sbEdit_ = nullptr, *sbUnload_ = nullptr,
              *sbRefresh_ = nullptr, *sbAbout_ = nullptr;
  QTreeWidget* listView_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
  QLabel* statusPanel_ = nullptr;  // the one simple panel
  QMenu* pm_ = nullptr;
  QAction *pmEdit_ = nullptr, *pmUnload_ = nullptr, *pmUnloadAll_ = nullptr;
};

}  // namespace vesper
