// Shared set-up of the favourite files window and module tests.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include <string>

#include "platform/Files.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Widgets.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/QtText.h"
#include "wizards/favourites/Favourites.h"
#include "wizards/favourites/core/FavFile.h"

namespace vesper::test {

// Fresh options: no default list, automatic methods on (or as given).
inline void ResetFavOptions(bool autoPick = true) {
  TRegistry().DeleteKey("\\Software\\Vesper\\FavFiles");
  TRegIniFile("Software\\Vesper").WriteBool("FavFiles", "DefAutoPick", autoPick);
}

// Sets the file-properties dialog's fields that are given and presses OK:
// mrOk when the dialog accepted them.
struct TPropsInput {
  const char* path = nullptr;
  const char* spec = nullptr;
  const char* comment = nullptr;
  const char* method = nullptr;  // radio button name
  const char* program = nullptr;
};
inline TModalResult FillProps(QWidget& w, const TPropsInput& in) {
  if (in.path) w.findChild<QLineEdit*>("edPath")->setText(FileNameToQString(in.path));
  if (in.spec) w.findChild<QComboBox*>("cbSpec")->setEditText(FileNameToQString(in.spec));
  if (in.comment) w.findChild<QLineEdit*>("edComment")->setText(in.comment);
  if (in.method) w.findChild<QAbstractButton*>(in.method)->click();
  if (in.program) w.findChild<QLineEdit*>("edProgram")->setText(FileNameToQString(in.program));
  auto& dialog = static_cast<QDialog&>(w);
  dialog.setResult(QDialog::Rejected);
  dialog.accept();
  return dialog.result() == QDialog::Accepted ? mrOk : mrCancel;
}

}  // namespace vesper::test
