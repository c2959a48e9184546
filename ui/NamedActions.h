// A window's actions kept by name, made from a table, and the menus and tool
// bars filled from them by name.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QToolBar>

#include <initializer_list>
#include <map>
#include <string>

#include "ui/Application.h"

namespace vesper {

// One row of a window's action table.
template <class TWindow>
struct TNamedAction {
  const char* name;     // the object name, and the key in the window's map
  const char* caption;  // with its '&'
  const char* hint;     // the tool tip; "" keeps Qt's default
  void (TWindow::*handler)();  // nullptr: connected by the window
  QStyle::StandardPixmap icon = QStyle::SP_CustomBase;  // SP_CustomBase: none
};

// Makes the actions of `rows`, owned by `window`, into `actions` under their
// names; a handler runs guarded.
template <class TWindow>
void CreateNamedActions(TWindow* window, std::map<std::string, QAction*>& actions,
                        std::initializer_list<TNamedAction<TWindow>> rows) {
  for (const TNamedAction<TWindow>& row : rows) {
    auto* action = new QAction(row.caption, window);
    action->setObjectName(row.name);
    if (*row.hint) action->setToolTip(row.hint);
    if (row.icon != QStyle::SP_CustomBase) action->setIcon(QApplication::style()->standardIcon(row.icon));
    if (row.handler)
      QObject::connect(action, &QAction::triggered, window, Guarded([window, h = row.handler] { (window->*h)(); }));
    actions[row.name] = action;
  }
}

// Adds the actions `names` to `menu` in order; an empty name adds a separator.
inline void AddNamedActions(QMenu* menu, std::map<std::string, QAction*>& actions,
                            std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (*name)
      menu->addAction(actions[name]);
    else
      menu->addSeparator();
  }
}

// Adds the actions `names` to `bar` in order, each button named "tb_" + its
// action's name; an empty name adds a separator.
inline void AddNamedToolButtons(QToolBar* bar, std::map<std::string, QAction*>& actions,
                                std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (!*name) {
      bar->addSeparator();
      continue;
    }
    bar->addAction(actions[name]);
    bar->widgetForAction(actions[name])->setObjectName(QString("tb_") + name);
  }
}

}  // namespace vesper
