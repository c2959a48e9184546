// The hot-key control: an edit box that records the key combination the user
// presses, and the conversions between Qt keys and the class library's
// shortcut codes (a virtual key in the low byte, 0x2000 Shift, 0x4000 Ctrl,
// 0x8000 Alt).
#pragma once

#include <QKeySequence>
#include <QLineEdit>

#include <cstdint>

namespace vesper {

using TShortCutCode = uint16_t;

// The shortcut of a key press, or 0 when the key has no virtual-key code here
// (modifier keys alone included).
TShortCutCode ShortCutOfKey(int qtKey, Qt::KeyboardModifiers modifiers);
// The key sequence of a shortcut; empty when the key has no Qt counterpart.
QKeySequence KeySequenceOfShortCut(TShortCutCode shortCut);

// Combinations the control refuses (the class library's THKInvalidKeys).
enum THKInvalidKey : unsigned { hcNone = 1, hcShift = 2, hcCtrl = 4, hcAlt = 8 };

class THotKey : public QLineEdit {
 public:
  explicit THotKey(QWidget* parent = nullptr);

  TShortCutCode HotKey() const { return hotKey_; }
  void SetHotKey(TShortCutCode shortCut);
  // Which modifier combinations are refused; default: none and Shift alone.
  unsigned InvalidKeys() const { return invalidKeys_; }
  void SetInvalidKeys(unsigned keys) { invalidKeys_ = keys; }
  // True when `shortCut` may be taken under InvalidKeys.
  bool Accepts(TShortCutCode shortCut) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Plain Enter and Escape keep their meaning in a dialog: they are never
  // taken as the shortcut (a shortcut without a modifier is refused anyway).
  static bool IsDialogKey(const QKeyEvent& event);
  void ShowText(Qt::KeyboardModifiers pending = {});

  TShortCutCode hotKey_ = 0;
  unsigned invalidKeys_ = hcNone | hcShift;
  bool keyTaken_ = false;  // a key came since the modifiers went down
};

}  // namespace vesper
