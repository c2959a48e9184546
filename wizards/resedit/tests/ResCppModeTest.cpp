// The window hosted by the C++ IDE: the constants header, its file-name
// setting and the C++ library project, with the in-memory IDE.
#include <QCheckBox>

#include "ResEditTestSupport.h"
#include "ide/MemoryToolServices.h"
#include "ui/Application.h"
#include "ui/ScriptedDialogs.h"
#include "wizards/resedit/ResEditr.h"

namespace vesper::resedit {
namespace {

class ResCppModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    test::ResetResEditSettings();
    dir_ = test::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  std::string dir_;
};

TEST_F(ResCppModeTest, CompilesTheConstantsHeaderIntoTheIdeProjectAndWritesACppLibrary) {
  test::WriteSampleProject(dir_, "app.vrf");
  ide::TMemoryToolServices ide;
  ide.ProjectName = dir_ + "/app.mak";
  ide.Units = {dir_ + "/main.cpp"};
  TResEditr w(&ide, "");
  w.SetCppMode(true);
  ASSERT_TRUE(w.PrepareShow());
  ASSERT_EQ(w.Project().FileName(), dir_ + "/app.vrf");
  const std::string header = dir_ + "/res__ids.h";
  EXPECT_EQ(w.Project().ConstFileName(), header);
  ide.Calls.clear();
  ASSERT_TRUE(w.CompileCommand(true, false));
  std::string text = test::ReadFile(header);
  EXPECT_NE(text.find("#define IDS_HELLO System::Word(1)"), std::string::npos) << text;
  EXPECT_EQ(text.find("Const "), std::string::npos) << text;
  EXPECT_FALSE(FileExists(dir_ + "/RES__IDS.PAS"));
  EXPECT_EQ(ide.Calls, (std::vector<std::string>{"CreateModule(" + header + ",515)", "OpenFile(" + header + ")"}));

  // The settings dialog edits the header's name, not the Pascal unit's.
  TScriptedDialogs dialogs;
  dialogs.ExpectModal([&](QWidget& d) {
    EXPECT_EQ(d.findChild<QCheckBox*>("cbAutoUpdate")->text().toStdString(), "Auto load res__ids.h");
    test::Type(d, "edConstFile", "myids.h");
    EXPECT_EQ(d.findChild<QCheckBox*>("cbAutoUpdate")->text().toStdString(), "Auto load myids.h");
    return test::Accept(d);
  });
  test::Action(w, "dmOptions")->trigger();
  dialogs.Verify();
  EXPECT_EQ(w.Settings().ZeruzConstFile, "myids.h");
  EXPECT_EQ(w.Settings().ConstFileName, "RES__IDS.PAS");
  EXPECT_EQ(w.Project().ConstFileName(), dir_ + "/myids.h");
  ASSERT_TRUE(w.CompileCommand(true, false));
  EXPECT_TRUE(FileExists(dir_ + "/myids.h"));

  // A new project stays in C++ mode; the library source is a C++ project.
  w.NewProject();
  EXPECT_TRUE(w.Project().CppOutput);
  w.OpenProject(dir_ + "/app.vrf");
  dialogs.ExpectSave(dir_ + "/lib");
  test::Action(w, "fmCreateDll")->trigger();
  dialogs.Verify();
  EXPECT_TRUE(FileExists(dir_ + "/lib.MAK"));
  EXPECT_TRUE(FileExists(dir_ + "/lib.cpp"));
}

}  // namespace
}  // namespace vesper::resedit
