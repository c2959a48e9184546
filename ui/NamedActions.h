// Menus filled from a window's actions by name.
#pragma once

#include <QAction>
#include <QMenu>

#include <initializer_list>
#include <map>
#include <string>

namespace vesper {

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

}  // namespace vesper
