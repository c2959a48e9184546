#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/Files.h"
#include "tests/support/TestSupport.h"
#include "wizards/resedit/core/PictureEditor.h"

namespace vesper::resedit {
namespace {

struct Shown {
  std::vector<std::string> texts;
  TResUserIO io{[this](const TResNotice& n) {
                  texts.push_back(n.Text);
                  return TModalResult::mrOk;
                },
                {}};
};

TEST(PictureEditor, RunsTheEditorWithTheFileAsItsOneArgument) {
  std::string dir = test::MakeTempSubdir("picture-editor");
  // A file name that a shell would split and run a command from.
  std::string picture = dir + "/a b; touch INJECTED $(touch INJECTED2).bmp";
  test::WriteFile(picture, "BM");
  std::string log = dir + "/args.log";
  std::string editor = dir + "/editor";
  test::WriteFile(editor, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + log + "'\n");
  chmod(editor.c_str(), 0755);

  Shown shown;
  EXPECT_EQ(EditPicture(editor, picture, shown.io), TPictureEdit::peEdited);
  EXPECT_EQ(test::ReadFile(log), "1\n" + picture + "\n");
  EXPECT_FALSE(FileExists(dir + "/INJECTED"));
  EXPECT_FALSE(FileExists("INJECTED2"));
  EXPECT_TRUE(shown.texts.empty());

  // No editor, or no file: the caller shows the picture itself.
  EXPECT_EQ(EditPicture("", picture, shown.io), TPictureEdit::peView);
  EXPECT_EQ(EditPicture(editor, dir + "/missing.bmp", shown.io), TPictureEdit::peView);
  EXPECT_TRUE(shown.texts.empty());

  // A name that is no program, or a file that cannot run, fails.
  std::string notExecutable = dir + "/plain";
  test::WriteFile(notExecutable, "x");
  for (const std::string& bad : {dir + "/no-such-editor", notExecutable, std::string("no-such-editor-on-path")}) {
    EXPECT_EQ(EditPicture(bad, picture, shown.io), TPictureEdit::peFailed) << bad;
    EXPECT_EQ(shown.texts.back(), bad + " failed to execute");
  }
  EXPECT_EQ(shown.texts.size(), 3u);
}

}  // namespace
}  // namespace vesper::resedit
