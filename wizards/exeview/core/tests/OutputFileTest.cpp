/*
 * Tests for finding a project's built output and reading its extension directive. Each test writes
 * a project source, and sometimes a .dof options file or candidate outputs, into a fresh temporary
 * subfolder. It then checks what FindProjectOutputFile, ProjectOutputDir or ExtensionDirective
 * return. The cases cover look-up beside the source, the OutputDir entry of the options file, and
 * an {$E ...} directive that changes the output's extension.
 */
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "wizards/exeview/core/OutputFile.h"

namespace vesper::exeview {
namespace {

using test::MakeTempSubdir;
using test::WriteFile;

// An empty project path yields an empty result rather than a search of the current folder.
TEST(OutputFileTest, NoProjectFindsNothing) { EXPECT_EQ(FindProjectOutputFile(""), ""); }

TEST(OutputFileTest, ExeBeforeDllBesideTheProject) {
  std::string dir = MakeTempSubdir("beside");
  WriteFile(dir + "/proj.dpr", "program proj;\nbegin\nend.\n");
  // Only the source exists, so there is no candidate and the result is empty.
  EXPECT_EQ(FindProjectOutputFile(dir + "/proj.dpr"), "");
  WriteFile(dir + "/proj.dll", "x");
  // A .dll is accepted when no executable is present.
  EXPECT_EQ(FindProjectOutputFile(dir + "/proj.dpr"), dir + "/proj.dll");
  WriteFile(dir + "/PROJ.EXE", "x");
  // Once an .exe appears it is preferred to the .dll, and it is returned with its on-disk spelling
  // "PROJ.EXE" although the project name is lower case.
  EXPECT_EQ(FindProjectOutputFile(dir + "/proj.dpr"), dir + "/PROJ.EXE");
}

TEST(OutputFileTest, DofOutputFolderAbsoluteRelativeAndBackslashed) {
  std::string dir = MakeTempSubdir("dof");
  std::string out = MakeTempSubdir("dof/bin");
  WriteFile(dir + "/proj.dpr", "program proj;\n");
  // A decoy beside the source: it must be found only when OutputDir gives no folder.
  WriteFile(dir + "/proj.exe", "not this one");
  WriteFile(out + "/proj.exe", "x");
  struct {
    const char* value;
    std::string expected;
  } cases[] = {{"", dir + "/proj.exe"}, {"bin", out + "/proj.exe"}, {"bin\\", out + "/proj.exe"}};
  for (auto& c : cases) {
    // The options file is rewritten for each case, so every lookup reads the current value.
    WriteFile(dir + "/proj.dof", std::string("[Directories]\nOutputDir=") + c.value + "\n");
    EXPECT_EQ(FindProjectOutputFile(dir + "/proj.dpr"), c.expected) << c.value;
  }
  WriteFile(dir + "/proj.dof", "[Directories]\nOutputDir=" + out + "\n");
  // An absolute OutputDir is used as it stands and comes back with one trailing slash.
  EXPECT_EQ(ProjectOutputDir(dir + "/proj.dpr"), out + "/");
  EXPECT_EQ(FindProjectOutputFile(dir + "/proj.dpr"), out + "/proj.exe");
}

TEST(OutputFileTest, ExtensionDirective) {
  std::string dir = MakeTempSubdir("ext");
  struct {
    const char* source;
    const char* ext;
  } cases[] = {
      {"package p;\n  {$e dpl}  \nend.\n", "DPL"},
      {"library l;\n{$IFDEF X}\n{$ENDIF}\n{$ELSE}\n{$E  vwz }\nend.\n", "VWZ"},
      {"program p;\n{$R *.RES}\nend.\n", ""},
      {"{$E}\n", ""},
      {"program p;\n{$E exe} // the \"}\" ends it\n", "EXE"},
      {"{$E dll\n", "DLL"},
      {"{$E ../../x}\n", ""},
  };
  for (auto& c : cases) {
    WriteFile(dir + "/p.dpr", c.source);
    EXPECT_EQ(ExtensionDirective(dir + "/p.dpr"), c.ext) << c.source;
  }
  // A missing source file yields "" rather than an error.
  EXPECT_EQ(ExtensionDirective(dir + "/missing.dpr"), "");
}

TEST(OutputFileTest, DirectiveFileOpenedWithoutExistenceCheck) {
  std::string dir = MakeTempSubdir("directive");
  std::string out = MakeTempSubdir("directive/out");
  WriteFile(dir + "/pkg.dpk", "package pkg;\n{$E dpl}\nend.\n");
  // With a directive the name is built as pkg.DPL even though no such file exists.
  EXPECT_EQ(FindProjectOutputFile(dir + "/pkg.dpk"), dir + "/pkg.DPL");
  WriteFile(dir + "/pkg.dpl", "x");
  // Once pkg.dpl exists, its on-disk spelling is returned instead.
  EXPECT_EQ(FindProjectOutputFile(dir + "/pkg.dpk"), dir + "/pkg.dpl");
  WriteFile(dir + "/pkg.DOF", "[Directories]\nOutputDir=out\n");
  // An upper-case .DOF extension is still read, and its OutputDir folder gets the directive's name
  // although nothing is there yet.
  EXPECT_EQ(FindProjectOutputFile(dir + "/pkg.dpk"), out + "/pkg.DPL");
}

}  // namespace
}  // namespace vesper::exeview
