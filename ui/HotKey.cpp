/*
 * Converts between Qt keys and 16-bit shortcut codes (virtual key in the low byte, modifier bits
 * above it), and provides a read-only line edit that records a pressed combination. Digits and
 * letters keep their codes, F1 to F24 are offset from 0x70, and a table covers the named keys.
 * While modifiers are held and no key has come, the box shows them; once a key is taken, the box
 * shows the shortcut until every modifier is up.
 */
#include "ui/HotKey.h"

#include <QKeyEvent>

#include <utility>

namespace vesper {

namespace {

constexpr TShortCutCode kShift = 0x2000, kCtrl = 0x4000, kAlt = 0x8000;
constexpr int kVkF1 = 0x70;

// Virtual keys with a name, and their Qt keys.
const std::pair<int, int> kNamedKeys[] = {
    {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},      {0x0D, Qt::Key_Return},  {0x1B, Qt::Key_Escape},
    {0x20, Qt::Key_Space},     {0x21, Qt::Key_PageUp},   {0x22, Qt::Key_PageDown}, {0x23, Qt::Key_End},
    {0x24, Qt::Key_Home},      {0x25, Qt::Key_Left},     {0x26, Qt::Key_Up},      {0x27, Qt::Key_Right},
    {0x28, Qt::Key_Down},      {0x2D, Qt::Key_Insert},   {0x2E, Qt::Key_Delete}};

// Qt's codes for 0-9 and A-Z equal the ASCII values used as virtual keys. F5 gives 0x70 + 4 =
// 0x74. Keypad Enter maps like Return, and unknown keys give 0.
int VirtualKeyOf(int qtKey) {
  if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) return qtKey;
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return kVkF1 + (qtKey - Qt::Key_F1);
  if (qtKey == Qt::Key_Enter) return 0x0D;
  for (auto& [vk, qt] : kNamedKeys)
    if (qt == qtKey) return vk;
  return 0;
}

// 0x0D always comes back as Return, never as keypad Enter.
int QtKeyOf(int vk) {
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return vk;
  if (vk >= kVkF1 && vk < kVkF1 + 24) return Qt::Key_F1 + (vk - kVkF1);
  for (auto& [v, qt] : kNamedKeys)
    if (v == vk) return qt;
  return 0;
}

TShortCutCode ModifierBits(Qt::KeyboardModifiers modifiers) {
  TShortCutCode bits = 0;
  if (modifiers & Qt::ShiftModifier) bits |= kShift;
  if (modifiers & Qt::ControlModifier) bits |= kCtrl;
  if (modifiers & Qt::AltModifier) bits |= kAlt;
  return bits;
}

Qt::KeyboardModifiers QtModifiers(TShortCutCode shortCut) {
  Qt::KeyboardModifiers m;
  if (shortCut & kShift) m |= Qt::ShiftModifier;
  if (shortCut & kCtrl) m |= Qt::ControlModifier;
  if (shortCut & kAlt) m |= Qt::AltModifier;
  return m;
}

}  // namespace

// Yields 0 when the key has no virtual code, so a modifier pressed alone never makes a shortcut.
TShortCutCode ShortCutOfKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  int vk = VirtualKeyOf(qtKey);
  return vk ? TShortCutCode(vk | ModifierBits(modifiers)) : 0;
}

QKeySequence KeySequenceOfShortCut(TShortCutCode shortCut) {
  // Only the low byte names the key; the modifier bits become Qt modifiers.
  int key = QtKeyOf(shortCut & 0xFF);
  if (!key) return {};
  return QKeySequence(QKeyCombination(QtModifiers(shortCut), Qt::Key(key)));
}

THotKey::THotKey(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  setContextMenuPolicy(Qt::NoContextMenu);
  ShowText();
}

void THotKey::SetHotKey(TShortCutCode shortCut) {
  // A shortcut with no Qt counterpart is stored as 0.
  hotKey_ = KeySequenceOfShortCut(shortCut).isEmpty() ? 0 : shortCut;
  ShowText();
}

// Each single modifier set has its own rule; two or more modifiers together match no rule (0) and
// are therefore never refused.
bool THotKey::Accepts(TShortCutCode shortCut) const {
  TShortCutCode mods = shortCut & (kShift | kCtrl | kAlt);
  unsigned rule = 0;
  if (mods == 0) rule = hcNone;
  else if (mods == kShift) rule = hcShift;
  else if (mods == kCtrl) rule = hcCtrl;
  else if (mods == kAlt) rule = hcAlt;
  return (invalidKeys_ & rule) == 0;
}

// Held modifiers are listed as Ctrl, Alt and Shift, in that order, each followed by "+".
void THotKey::ShowText(Qt::KeyboardModifiers pending) {
  if (pending) {
    QString held;
    if (pending & Qt::ControlModifier) held += QStringLiteral("Ctrl+");
    if (pending & Qt::AltModifier) held += QStringLiteral("Alt+");
    if (pending & Qt::ShiftModifier) held += QStringLiteral("Shift+");
    setText(held);
    return;
  }
  QKeySequence sequence = KeySequenceOfShortCut(hotKey_);
  setText(sequence.isEmpty() ? QStringLiteral("None") : sequence.toString(QKeySequence::PortableText));
}

bool THotKey::event(QEvent* event) {
  // Tab and Backtab are keys like any other while a modifier is held.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
      return QLineEdit::event(event);
    // Every other key press goes straight to keyPressEvent, bypassing QLineEdit's editing and
    // focus handling.
    keyPressEvent(key);
    return true;
  }
  return QLineEdit::event(event);
}

bool THotKey::IsDialogKey(const QKeyEvent& event) {
  // The keypad modifier is ignored, so keypad Enter counts as a dialog key too.
  const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
  return mods == Qt::NoModifier &&
         (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter || event.key() == Qt::Key_Escape);
}

void THotKey::keyPressEvent(QKeyEvent* event) {
  if (IsDialogKey(*event)) {
    event->ignore();  // the dialog's default or cancel button
    return;
  }
  Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  TShortCutCode shortCut = ShortCutOfKey(event->key(), mods);
  if (shortCut == 0) {
    // Before a key is taken, a modifier pressed alone only updates the text.
    if (!keyTaken_) ShowText(mods);  // modifiers held on their own
    return;
  }
  keyTaken_ = true;
  if (!mods && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)) {
    SetHotKey(0);  // the plain editing keys clear the control
    return;
  }
  // A refused shortcut keeps the previous one, which ShowText shows again.
  if (Accepts(shortCut)) hotKey_ = shortCut;
  ShowText();
}

void THotKey::keyReleaseEvent(QKeyEvent* event) {
  Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  // A taken key stays shown until every modifier is up.
  if (!mods) keyTaken_ = false;
  if (!keyTaken_) ShowText(mods);
}

}  // namespace vesper
