/*
 * Checks ReadProjectInfo against sources written to a temporary folder. It reads the unit rows
 * from a Pascal uses list or from the USE macros of a C++ source, the module kind from the project
 * line or an {$E} directive, where the built module was found, and the dates as text or
 * kFileMissing. ContainsWord and IsCppProject are also checked on their own.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Files.h"
#include "tests/support/TestSupport.h"
#include "wizards/projects/core/ProjectInfo.h"

namespace vesper::projects {
namespace {

using test::MakeTempSubdir;
using test::WriteFile;

// The uses list names three units. Forms has no "in" and gives no row. The unit line inside the
// brace comment gives no row either.
const char* const kProgram =
    "program Project1;\r\n"
    "\r\n"
    "uses\r\n"
    "  Forms,\r\n"
    "  Main in 'Main.pas' {MainForm},\r\n"
    "  Project1Utils in 'Project1Utils.pas',\r\n"
    "  DataMod in 'Sub\\DataMod.pas' { DataModule1 };\r\n"
    "\r\n"
    "{ Important: the lines up to the next empty one are the IDE's\r\n"
    "  Hidden in 'Hidden.pas',\r\n"
    "}\r\n"
    "\r\n"
    "{$R *.RES}\r\n"
    "\r\n"
    "begin\r\n"
    "  Application.Run;\r\n"
    "end.\r\n";

TEST(ProjectInfoTest, PascalProjectUnitsKeepTheirCase) {
  std::string dir = MakeTempSubdir("pascal");
  WriteFile(dir + "/Project1.dpr", kProgram);
  TProjectInfo info = ReadProjectInfo(dir + "/Project1.dpr");
  EXPECT_FALSE(info.CppMode);
  EXPECT_EQ(info.Path, dir + "/Project1.dpr");
  EXPECT_EQ(info.Updated, FileDateText(dir + "/Project1.dpr"));
  EXPECT_NE(info.Updated, kFileMissing);
  // File is the token after "in", so Project1Utils keeps its quotes and its trailing comma. A unit
  // with no {Form} gets "?", and the blanks inside DataMod's braces are dropped.
  std::vector<TProjectUnit> expected = {{"Main", "'Main.pas'", "MainForm"},
                                        {"Project1Utils", "'Project1Utils.pas',", "?"},
                                        {"DataMod", "'Sub\\DataMod.pas'", "DataModule1"}};
  EXPECT_EQ(info.Units, expected);
  EXPECT_EQ(info.Extension, "EXE");
  EXPECT_EQ(info.BuiltName, dir + "/Project1.EXE");
  EXPECT_EQ(info.BuiltFile, "");
  EXPECT_EQ(info.Built, kFileMissing);

  // The module is found although its name differs from BuiltName only in case, and BuiltFile holds
  // the name as it is on disk.
  WriteFile(dir + "/project1.exe", "MZ");
  info = ReadProjectInfo(dir + "/Project1.dpr");
  EXPECT_EQ(info.BuiltFile, dir + "/project1.exe");
  EXPECT_EQ(info.Built, FileDateText(dir + "/project1.exe"));
}

TEST(ProjectInfoTest, KindFromLibraryAndExtensionDirective) {
  std::string dir = MakeTempSubdir("kind");
  struct {
    const char* source;
    const char* kind;
  } cases[] = {
      {"library Lib;\r\nuses\r\n  U in 'U.pas';\r\nend.\r\n", "DLL"},
      {"library Lib;\r\n{$E ocx}\r\nend.\r\n", "ocx"},
      {"{$E  vwz } // the module\r\nlibrary Lib;\r\nend.\r\n", "vwz"},
      // Directives only at the start of a line; "library" only on the line
      // naming the project.
      {"program Lib; // {$E ocx}\r\nuses LibraryUtils in 'LibraryUtils.pas';\r\nend.\r\n", "EXE"},
      {"library Lib;\r\n{$E ../../etc/x}\r\nend.\r\n", "DLL"},
  };
  // Each case rewrites Lib.dpr. A library line gives DLL, and a program line gives EXE even when a
  // unit name or a comment holds the words. An {$E} directive at the start of a line gives its
  // text with the blanks trimmed. A directive text holding slashes leaves DLL.
  for (auto& c : cases) {
    WriteFile(dir + "/Lib.dpr", c.source);
    TProjectInfo info = ReadProjectInfo(dir + "/Lib.dpr");
    EXPECT_EQ(info.Extension, c.kind) << c.source;
    EXPECT_EQ(info.BuiltName, dir + "/Lib." + c.kind) << c.source;
  }
  // Once the kind is known, the project's own line may name a unit.
  WriteFile(dir + "/Lib.dpr", "{$E ocx}\r\nLib in 'Lib.pas';\r\n");
  // The kind comes from the directive before any project line, so the line naming Lib is read as a
  // unit row.
  EXPECT_EQ(ReadProjectInfo(dir + "/Lib.dpr").Units, (std::vector<TProjectUnit>{{"Lib", "'Lib.pas';", "?"}}));
}

TEST(ProjectInfoTest, ModuleFoundThroughTheOptionsFileOutputFolder) {
  std::string dir = MakeTempSubdir("dof");
  std::string out = MakeTempSubdir("dof/bin");
  WriteFile(dir + "/App.dpr", "program App;\r\nend.\r\n");
  // OutputDir in the [Directories] section of the .dof beside the project is taken relative to the
  // project's folder.
  WriteFile(dir + "/App.dof", "[Directories]\r\nOutputDir=bin\r\n");
  WriteFile(out + "/App.exe", "MZ");
  TProjectInfo info = ReadProjectInfo(dir + "/App.dpr");
  EXPECT_EQ(info.BuiltName, dir + "/App.EXE");
  EXPECT_EQ(info.BuiltFile, out + "/App.exe");
  EXPECT_EQ(info.Built, FileDateText(out + "/App.exe"));
  // The module beside the project wins over the output folder.
  WriteFile(dir + "/App.EXE", "MZ");
  EXPECT_EQ(ReadProjectInfo(dir + "/App.dpr").BuiltFile, dir + "/App.EXE");
}

TEST(ProjectInfoTest, CppProjectReadsItsSource) {
  // A folder name holding ".pof" does not make a Pascal project a C++ one.
  std::string dir = MakeTempSubdir("old.pof.d");
  // The .mak is not read for units. Path moves to the .cpp of the same base name, which is found
  // on disk in whatever case it has.
  WriteFile(dir + "/CbApp.mak", "PROJECT = CbApp.exe\r\n");
  WriteFile(dir + "/cbapp.cpp",
            "//---------------------------------------------------------------\r\n"
            "#include <vcl\\vcl.h>\r\n"
            "#pragma hdrstop\r\n"
            "USEFORM(\"Main.cpp\", MainForm);\r\n"
            "USERES(\"CbApp.res\");\r\n"
            "USEUNIT(\"Tools.cpp\");\r\n"
            "USEDATA(\"Data.cpp\", Data);\r\n"
            "USEFORM(\"Broken.cpp, Broken);\r\n"
            "USEFORM(Other);\r\n"
            "WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)\r\n");
  TProjectInfo info = ReadProjectInfo(dir + "/CbApp.mak");
  EXPECT_TRUE(info.CppMode);
  EXPECT_EQ(info.Path, dir + "/cbapp.cpp");
  // USEFORM rows are typed Form, USEUNIT rows Unit, and other USE macros Unkonwn. USERES and
  // WinMain give no row. File is the quoted text, empty when the quote is not closed, and the form
  // is the name after the comma, so USEFORM(Other) gives two empty fields.
  std::vector<TProjectUnit> expected = {{"Form", "Main.cpp", "MainForm"}, {"Unit", "Tools.cpp", ""},
                                        {"Unkonwn", "Data.cpp", "Data"},  {"Form", "", "Broken"},
                                        {"Form", "", ""}};
  EXPECT_EQ(info.Units, expected);
  // BuiltName is built from the .cpp path, so its case follows the file found on disk.
  EXPECT_EQ(info.BuiltName, dir + "/cbapp.EXE");

  WriteFile(dir + "/Old.dpr", "program Old;\r\nuses\r\n  A in 'A.pas';\r\nend.\r\n");
  info = ReadProjectInfo(dir + "/Old.dpr");
  EXPECT_FALSE(info.CppMode);
  EXPECT_EQ(info.Units, (std::vector<TProjectUnit>{{"A", "'A.pas';", "?"}}));
  EXPECT_TRUE(IsCppProject("/x/App.MAK"));
  EXPECT_TRUE(IsCppProject("/x/App.pof"));
  EXPECT_FALSE(IsCppProject("/x.pof/App.dpr"));
}

TEST(ProjectInfoTest, MissingProjectShowsFileMissing) {
  std::string dir = MakeTempSubdir("missing");
  TProjectInfo info = ReadProjectInfo(dir + "/Gone.dpr");
  EXPECT_EQ(info.Updated, kFileMissing);
  EXPECT_EQ(info.Built, kFileMissing);
  EXPECT_TRUE(info.Units.empty());
  EXPECT_EQ(info.Extension, "EXE");
  // With no source on disk, Gone.mak still maps to Gone.cpp, keeping the case of the given name.
  info = ReadProjectInfo(dir + "/Gone.mak");
  EXPECT_EQ(info.Path, dir + "/Gone.cpp");
  EXPECT_EQ(info.Updated, kFileMissing);
}

TEST(ProjectInfoTest, WholeWordMatch) {
  struct {
    const char* text;
    bool found;
  } cases[] = {{"PROGRAM PROJECT1;", true},   {"USES PROJECT1UTILS IN 'X';", false}, {"PROJECT1", true},
               {"MYPROJECT1 IN", false},      {"USERES(\"PROJECT1.RES\");", true},   {"A_PROJECT1", false}};
  // A match may not touch a letter, digit or underscore on either side. Blanks, quotes, dots,
  // semicolons and the ends of the text bound it, and an empty name never matches.
  for (auto& c : cases) EXPECT_EQ(ContainsWord(c.text, "PROJECT1"), c.found) << c.text;
  EXPECT_FALSE(ContainsWord("ANYTHING", ""));
}

}  // namespace
}  // namespace vesper::projects
