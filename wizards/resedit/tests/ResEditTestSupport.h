// Shared set-up of the resource editor's window and module tests: fresh
// settings, and a project of every kind written through the model over the
// engine tests' file fixtures.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QWidget>

#include <string>

#include "platform/Files.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Widgets.h"
#include "ui/Dialogs.h"
#include "wizards/resedit/core/Resources.h"
#include "wizards/resedit/core/tests/ResFixtures.h"

namespace vesper::test {

// Types into a field as the keyboard does (textEdited follows).
inline void Type(QWidget& parent, const char* field, const QString& text) {
  auto* edit = parent.findChild<QLineEdit*>(field);
  ASSERT_TRUE(edit) << field;
  edit->setText(text);
  emit edit->textEdited(text);
}

// OK on a dialog whose accept() may refuse: mrOk when it closed.
inline TModalResult Accept(QWidget& dialog) {
  auto& d = static_cast<QDialog&>(dialog);
  d.setResult(QDialog::Rejected);
  d.accept();
  return d.result() == QDialog::Accepted ? mrOk : mrCancel;
}

inline void Click(QWidget& parent, const char* button) {
  auto* b = parent.findChild<QAbstractButton*>(button);
  ASSERT_TRUE(b) << button;
  b->click();
}

// Default settings, except that opening a project leaves its version alone
// (so that a project saved again is the same file).
inline void ResetResEditSettings(bool versionUpdates = false) {
  TRegistry().DeleteKey("\\Software\\Vesper\\ReDefaults");
  TRegistry().DeleteKey("\\Software\\Vesper\\ResEditor");
  TRegIniFile ini("Software\\Vesper");
  ini.WriteBool("ReDefaults", "IncVerOnLoad", versionUpdates);
  ini.WriteBool("ReDefaults", "SetVerToCurTime", versionUpdates);
}

// "proj.vrf" in `dir` with an entry of every kind and the files they name.
inline std::string WriteSampleProject(const std::string& dir, const std::string& name = "proj.vrf") {
  using namespace resedit;
  WriteFile(dir + "/logo.bmp", BmpFile(4, 2));
  WriteFile(dir + "/app.ico", IconFileBytes({{16, 4, 'a'}, {32, 8, 'b'}}));
  WriteFile(dir + "/hand.cur", IconFileBytes({{32, 1, 'c'}}, 2));
  WriteFile(dir + "/data.bin", "abc");
  TResources res("US English", 1033);
  res.SetFileName(dir + "/" + name);
  res.Version.SetFileVersion({1, 0, 0, 5});
  res.Version.ProductName = "Sample";
  res.Strings.Insert({{1, "IDS_HELLO"}, "Hello"});
  res.Strings.Insert({{17, "IDS_BYE"}, "Bye"});
  TBmpEntry bmp;
  bmp.Id = 5;
  bmp.Name = "IDB_LOGO";
  bmp.FileName = "logo.bmp";
  bmp.Compression = rcLzh;
  res.Bitmaps.Insert(bmp);
  TIconEntry icon;
  icon.Id = 2;
  icon.Name = "IDI_APP";
  icon.FileName = dir + "/app.ico";
  icon.LoadByName = true;
  res.Icons.Insert(icon);
  TCursorEntry cursor;
  cursor.Id = 3;
  cursor.Name = "IDC_HAND";
  cursor.FileName = "hand.cur";
  res.Cursors.Insert(cursor);
  TRcDataEntry data;
  data.Id = 7;
  data.Name = "IDR_DATA";
  data.FileName = "data.bin";
  data.MemOptions = moPreload | moFixed;
  res.RcData.Insert(data);
  res.Messages.Insert(res.Messages.MakeEntry(4, "IDM_FAIL", 3, 4095, "It failed"));
  res.History.Append({PackVersion({1, 0, 0, 5}), PackVersion({1, 0, 0, 0}), EncodeDate(2020, 3, 4), "ME", "First"});
  res.Notes.Text = "Some notes";
  res.WriteProject();
  return res.FileName();
}

// A project file's bytes after its date-time of saving.
inline std::string VrfContent(const std::string& file) { return ReadFile(file).substr(14); }

}  // namespace vesper::test
