// Icons of tool buttons for the common actions. The icon theme's icon is
// used when the theme has it; otherwise one drawn here that means the same
// action, never an unrelated fallback.
#pragma once

#include <QIcon>

namespace vesper {

enum class TActionIcon { Open, Print, PrintPreview, PrintSetup, Help, Cut, Copy, Paste, Undo, Redo, Find, FindNext, Replace };

// The theme's name for the action ("document-print", ...).
const char* ThemeIconName(TActionIcon action);
QIcon ActionIcon(TActionIcon action);
// The drawn icon, whatever the theme has.
QIcon DrawnActionIcon(TActionIcon action);

}  // namespace vesper
