// Keyboard mnemonics of a window, pressed as a user presses them.
#pragma once

class QWidget;

namespace vesper::test {

// Shows and activates `window`, then presses Alt+letter for every mnemonic of
// its menu bar and of its visible, enabled labels (those with a field) and
// buttons. Fails the running test on a menu that its letter does not open,
// and on a control that its letter does not reach while no menu owns the
// letter. Qt hands a shared letter to each owner in turn, so a menu's letter
// is pressed twice and must open it both times, and a letter of n controls
// is pressed 2n times: each press must reach one of them, and each must be
// reached.
void ExpectMnemonicsWork(QWidget& window);

}  // namespace vesper::test
