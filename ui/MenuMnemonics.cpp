#include "ui/MenuMnemonics.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QShortcutEvent>

namespace vesper {
namespace {

bool IsAltKey(const QKeySequence& key) { return key.count() == 1 && key[0].keyboardModifiers() == Qt::AltModifier; }

QKeyEvent AltKeyPress(const QKeySequence& key) {
  return QKeyEvent(QEvent::KeyPress, key[0].key(), Qt::AltModifier, QKeySequence(key[0].key()).toString().toLower());
}

bool Openable(const QAction* action, const QKeySequence& key) {
  return action->isVisible() && action->isEnabled() && action->menu() &&
         QKeySequence::mnemonic(action->text()) == key;
}

// Opens a shown, enabled menu of `window`'s menu bar whose mnemonic is
// `key`, its first item current. Menus sharing the letter take it in turn:
// the one after `last` (the menu the letter opened before), else the first.
bool OpenMenu(QWidget* window, const QKeySequence& key, QPointer<QAction>& last) {
  for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
    if (bar->window() != window || !bar->isVisible()) continue;
    QList<QAction*> menus;
    for (QAction* action : bar->actions())
      if (Openable(action, key)) menus.append(action);
    if (menus.isEmpty()) continue;
    QAction* action = menus[(menus.indexOf(last.data()) + 1) % menus.size()];
    last = action;
    bar->setActiveAction(action);
    for (QAction* item : action->menu()->actions())
      if (item->isVisible() && item->isEnabled() && !item->isSeparator()) {
        action->menu()->setActiveAction(item);
        break;
      }
    return true;
  }
  return false;
}

// Qt gives a letter that a menu and a control share to each in turn. Here
// shown menus always take it (in turn when several have it), and a bar never takes a letter only its hidden
// or disabled menus have: that press goes on to the control sharing it.
class TMenuMnemonics : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Shortcut || !watched->isWidgetType()) return false;
    const QKeySequence& key = static_cast<QShortcutEvent*>(event)->key();
    if (!IsAltKey(key)) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (OpenMenu(widget->window(), key, last_)) return true;
    if (!qobject_cast<QMenuBar*>(widget)) return false;
    if (!passing_) {
      // The same key again reaches the next owner of the letter; when that
      // is the bar once more, the press ends here.
      passing_ = true;
      QKeyEvent press = AltKeyPress(key);
      QWidget* focus = QApplication::focusWidget();
      QCoreApplication::sendEvent(focus ? focus : widget->window(), &press);
      passing_ = false;
    }
    return true;
  }

 private:
  bool passing_ = false;
  QPointer<QAction> last_;  // the menu a letter opened last
};

}  // namespace

void InstallMenuMnemonics(QApplication& app) {
  const QString name = QStringLiteral("vesperMenuMnemonics");
  if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
  auto* filter = new TMenuMnemonics(&app);
  filter->setObjectName(name);
  app.installEventFilter(filter);
}

}  // namespace vesper
