// Alt+letter in a window with a menu bar: the bar's menus own their letters.
#pragma once

class QApplication;

namespace vesper {

// From now on, a control's mnemonic (a label's, a button's) on a letter that
// a shown menu of its window's menu bar owns opens that menu instead, however
// Qt ordered the two shortcuts; letters no menu owns stay the controls'.
// Installing it again changes nothing.
void InstallMenuMnemonics(QApplication& app);

}  // namespace vesper
