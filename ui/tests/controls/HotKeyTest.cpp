/*
 * Tests the conversion between Qt keys and TShortCutCode values in both directions, and how the
 * THotKey control takes keys. As the cases show, a code's low byte is the virtual key (ASCII for
 * letters and digits, 0x70 upward for F1 and later) and the high bits are modifiers: 0x2000 Shift,
 * 0x4000 Ctrl and 0x8000 Alt. Key presses reach the control synchronously through sendEvent, so
 * the tests need no event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "ui/HotKey.h"
#include "ui/tests/UiTest.h"

using namespace vesper;

namespace {

class HotKeyTest : public test::UiTest {
 protected:
  // Sends a press and its release straight to the control, with no focus or event loop involved.
  static void Press(THotKey& control, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&control, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(&control, &release);
  }
};

TEST_F(HotKeyTest, ShortCutsAndKeySequencesConvertBothWays) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    TShortCutCode code;
  } cases[] = {
      {Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, 0xC000 | 'Q'},
      {Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier, 0x6000 | 0x74},
      {Qt::Key_7, Qt::AltModifier, 0x8000 | '7'},
      {Qt::Key_Delete, Qt::ControlModifier, 0x4000 | 0x2E},
      {Qt::Key_PageDown, Qt::NoModifier, 0x22},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortCutOfKey(c.key, c.modifiers), c.code) << c.key;
    // Converting a code back must give exactly the modifiers and key that produced it.
    EXPECT_EQ(KeySequenceOfShortCut(c.code), QKeySequence(QKeyCombination(c.modifiers, Qt::Key(c.key)))) << c.key;
  }
  EXPECT_EQ(ShortCutOfKey(Qt::Key_Control, Qt::ControlModifier), 0);  // a modifier alone
  EXPECT_EQ(ShortCutOfKey(Qt::Key_Eacute, Qt::ControlModifier), 0);   // no virtual key here
  // 0xBA has no Qt key, so it converts to an empty sequence.
  EXPECT_TRUE(KeySequenceOfShortCut(0x4000 | 0xBA).isEmpty());
}

TEST_F(HotKeyTest, TakesCombinationsAndRefusesPlainAndShiftedKeys) {
  THotKey control;
  EXPECT_EQ(control.text(), "None");
  Press(control, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(control.HotKey(), 0xC000 | 'Q');
  EXPECT_EQ(control.text(), "Ctrl+Alt+Q");
  // Plain A and Shift+A are both refused, so the previous Ctrl+Alt+Q stays.
  Press(control, Qt::Key_A, Qt::NoModifier);
  Press(control, Qt::Key_A, Qt::ShiftModifier);
  EXPECT_EQ(control.HotKey(), 0xC000 | 'Q');
  Press(control, Qt::Key_F2, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_EQ(control.HotKey(), 0xA000 | 0x71);
  // Backspace clears the hot key to 0, which reads "None".
  Press(control, Qt::Key_Backspace, Qt::NoModifier);
  EXPECT_EQ(control.HotKey(), 0);
  EXPECT_EQ(control.text(), "None");
  // With no invalid keys set, plain A is taken as 'A' with no modifier bits.
  control.SetInvalidKeys(0);
  Press(control, Qt::Key_A, Qt::NoModifier);
  EXPECT_EQ(control.HotKey(), 'A');
  control.SetHotKey(0x4000 | 0xBA);  // no key for it: none
  EXPECT_EQ(control.HotKey(), 0);
}

}  // namespace
