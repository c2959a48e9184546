/*
 * Finds every mnemonic that a window offers and presses Alt plus its letter as a user would,
 * checking that each one reaches its target. MnemonicsOf builds one table from the menu bar,
 * buddied labels and buttons, keeping only widgets that are visible and enabled in this window.
 * Menu letters are tested first and then set aside; the remaining control letters are grouped by
 * key. A TReached filter on each control swallows button shortcuts so nothing gets clicked, while
 * label shortcuts still move the focus, which HasFocus detects. Press clears focus before each
 * keystroke, and CloseMenus undoes any menu state between presses.
 */
#include "tests/support/Mnemonics.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <map>
#include <set>
#include <vector>

namespace vesper::test {
namespace {

// One mnemonic: a menu of the menu bar, or a control with the field it moves to.
struct TMnemonic {
  Qt::Key key;
  QString caption;
  // Set only for a menu-bar entry; control is set only for a label or button, never both.
  QMenu* menu = nullptr;
  QWidget* control = nullptr;
  QWidget* field = nullptr;  // a label's buddy; the button itself
};

Qt::Key KeyOf(const QString& text) {
  QKeySequence seq = QKeySequence::mnemonic(text);
  // Key(0) means no mnemonic, and callers treat it as false to skip text without an & letter.
  return seq.isEmpty() ? Qt::Key(0) : seq[0].key();
}

// The widget must belong to this very window, which skips widgets of child windows, and must be
// visible and enabled.
bool Shows(QWidget& window, QWidget* w) { return w->window() == &window && w->isVisible() && w->isEnabled(); }

std::vector<TMnemonic> MnemonicsOf(QWidget& window) {
  std::vector<TMnemonic> table;
  // A hidden or disabled menu bar contributes nothing, and only entries with a submenu count.
  for (QMenuBar* bar : window.findChildren<QMenuBar*>())
    for (QAction* a : Shows(window, bar) ? bar->actions() : QList<QAction*>())
      if (a->isVisible() && a->menu() && KeyOf(a->text()))
        table.push_back({KeyOf(a->text()), a->text(), a->menu()});
  for (QLabel* label : window.findChildren<QLabel*>())
    if (Shows(window, label) && label->buddy() && Shows(window, label->buddy()) && KeyOf(label->text()))
      table.push_back({KeyOf(label->text()), label->text(), nullptr, label, label->buddy()});
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
    if (Shows(window, button) && KeyOf(button->text()))
      table.push_back({KeyOf(button->text()), button->text(), nullptr, button, button});
  return table;
}

// Records the controls a mnemonic reaches. A button's shortcut is taken here
// so that nothing is clicked; a label's goes on and moves the focus.
class TReached : public QObject {
 public:
  std::set<QObject*> buttons;
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only Shortcut events on buttons are caught. Returning true stops the button's own handling,
    // so it is never activated; everything else passes on.
    if (event->type() != QEvent::Shortcut || !qobject_cast<QAbstractButton*>(watched)) return false;
    buttons.insert(watched);
    return true;
  }
};

// The field counts as focused when the focus is on it or inside it, or on or inside any widget
// along its chain of focus proxies.
bool HasFocus(QWidget& window, QWidget* field) {
  QWidget* focus = window.focusWidget();
  for (QWidget* w = field; w && focus; w = w->focusProxy())
    if (w == focus || w->isAncestorOf(focus)) return true;
  return false;
}

// Alt+key from the window with no control focused, as a fresh press.
void Press(QWidget& window, Qt::Key key) {
  // Clearing focus first makes each press start from the window, not from a control reached by an
  // earlier press.
  if (QWidget* focus = window.focusWidget()) focus->clearFocus();
  QTest::keyClick(&window, key, Qt::AltModifier);
  QApplication::processEvents();
}

void CloseMenus(QWidget& window) {
  // The count is capped at four, so a popup that stays open cannot loop forever.
  for (int i = 0; i < 4 && QApplication::activePopupWidget(); ++i) QApplication::activePopupWidget()->close();
  for (QMenuBar* bar : window.findChildren<QMenuBar*>())
    if (bar->hasFocus()) QTest::keyClick(bar, Qt::Key_Escape);  // leaves the bar's keyboard mode
  QApplication::processEvents();
}

QString KeyName(Qt::Key key) { return QKeySequence(key | Qt::AltModifier).toString(); }

}  // namespace

void ExpectMnemonicsWork(QWidget& window) {
  window.show();
  window.activateWindow();
  // The window must be active for Alt shortcuts to be delivered to it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << window.windowTitle().toStdString();
  const std::string title = window.windowTitle().toStdString();
  const std::vector<TMnemonic> table = MnemonicsOf(window);

  std::set<Qt::Key> menuKeys;
  for (const TMnemonic& m : table) {
    if (!m.menu) continue;
    menuKeys.insert(m.key);
    // Each menu letter is pressed twice and must open its menu both times.
    for (int press = 1; press <= 2; ++press) {
      Press(window, m.key);
      EXPECT_TRUE(m.menu->isVisible()) << title << ": " << KeyName(m.key).toStdString() << " (press " << press
                                       << ") does not open the menu \"" << m.caption.toStdString() << "\"";
      CloseMenus(window);
    }
  }

  std::map<Qt::Key, std::vector<const TMnemonic*>> controls;
  for (const TMnemonic& m : table)
    if (m.control && !menuKeys.count(m.key)) controls[m.key].push_back(&m);
  TReached reached;
  for (const TMnemonic& m : table)
    if (m.control) m.control->installEventFilter(&reached);
  for (auto& [key, sharing] : controls) {
    const std::string name = KeyName(key).toStdString();
    std::set<const TMnemonic*> got;
    // A letter shared by n controls is pressed 2n times. Since Qt hands a shared shortcut to each
    // owner in turn, every owner must be in got by the end.
    for (size_t press = 1; press <= 2 * sharing.size(); ++press) {
      reached.buttons.clear();
      Press(window, key);
      bool any = false;
      for (const TMnemonic* m : sharing)
        if (reached.buttons.count(m->control) || (m->control != m->field && HasFocus(window, m->field))) {
          got.insert(m);
          any = true;
        }
      EXPECT_TRUE(any) << title << ": " << name << " (press " << press << ") reaches no control";
      CloseMenus(window);
    }
    for (const TMnemonic* m : sharing)
      EXPECT_TRUE(got.count(m)) << title << ": " << name << " does not reach \"" << m->caption.toStdString() << "\"";
  }
  // The filters are removed so the window goes on working normally after the check.
  for (const TMnemonic& m : table)
    if (m.control) m.control->removeEventFilter(&reached);
}

}  // namespace vesper::test
