/*
 * Tests the ELF symbol reader on fixture libraries and on damaged copies of one. It checks that
 * defined entry points are found without the library being loaded, and that bad input raises
 * instead of reading out of bounds.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Files.h"
#include "platform/Modules.h"
#include "tests/support/TestSupport.h"
#include "wizards/experts/core/ElfSymbols.h"

namespace vesper::experts {
namespace {

std::string Fixture(const std::string& name) { return std::string(VESPER_EXPERT_FIXTURES) + "/" + name; }

std::vector<TElfSymbol> SymbolsOf(const std::string& bytes) { return TElfSymbolReader(TByteReader(bytes)).DynamicSymbols(); }

TEST(ElfSymbols, EntryPointsOfTheFixtureExpertsWithoutLoadingThem) {
  std::string record = test::MakeTempSubdir("elf") + "/record";
  // The fixture libraries write this file when loaded, so its absence at the end shows they were
  // only read.
  setenv("VESPER_EXPERT_RECORD", record.c_str(), 1);
  EXPECT_TRUE(ElfExportsFunction(Fixture("expvalid.so"), "INITEXPERT0017"));
  EXPECT_FALSE(ElfExportsFunction(Fixture("expvalid.so"), "INITEXPERT0016"));
  EXPECT_FALSE(ElfExportsFunction(Fixture("expvalid.so"), "fopen"));  // imported, not defined
  EXPECT_FALSE(ElfExportsFunction(Fixture("expnoentry.so"), "INITEXPERT0017"));
  EXPECT_TRUE(ElfExportsFunction(Fixture("expnoentry.so"), "INITEXPERT0016"));
  EXPECT_TRUE(ElfExportsFunction(Fixture("expfails.so"), "INITEXPERT0017"));
  EXPECT_FALSE(ElfExportsFunction(Fixture("missing.so"), "INITEXPERT0017"));
  test::WriteFile(record + ".txt", "INITEXPERT0017\n");
  // A text file that holds the entry point's name is no ELF file, so the name in it does not
  // count.
  EXPECT_FALSE(ElfExportsFunction(record + ".txt", "INITEXPERT0017"));
  // The library that records its loading was only read.
  EXPECT_FALSE(FileExists(record));
  EXPECT_FALSE(IsModuleLoaded(Fixture("expvalid.so")));
  unsetenv("VESPER_EXPERT_RECORD");
}

TEST(ElfSymbols, DamagedFilesRaiseAndNeverReadOutside) {
  std::string bytes = test::ReadFile(Fixture("expvalid.so"));
  ASSERT_GT(bytes.size(), 64u);
  EXPECT_FALSE(SymbolsOf(bytes).empty());
  // Every cut of the file, at a stride, either reads or raises.
  for (size_t len = 0; len < bytes.size(); len += 97) {
    try {
      SymbolsOf(bytes.substr(0, len));
    } catch (const Exception&) {
    }
  }
  // Header fields made huge: section table offset, entry size, count.
  for (size_t at : {40u, 58u, 60u, 62u}) {
    std::string damaged = bytes;
    // These two bytes set the field's low 16 bits to 0x7fff in little-endian order, far past the
    // end of the file.
    damaged[at] = '\xff';
    damaged[at + 1] = '\x7f';
    try {
      SymbolsOf(damaged);
    } catch (const Exception&) {
    }
  }
  struct Case {
    std::string bytes, error;
  } cases[] = {
      {std::string("\x7f" "ELF\x02\x02", 6) + std::string(58, '\0'), "Not a little-endian ELF file (offset $5)"},
      {std::string("\x7f" "ELF\x02\x01", 6) + std::string(10, '\0') + std::string("\x02\x00", 2) + std::string(46, '\0'),
       "Not a shared object: ELF type at offset $10 is $2"},
  };
  // Two bytes are too few even for the header check, so the reader's bounds check raises.
  EXPECT_THROW(SymbolsOf("MZ"), EByteReadError);
  for (const Case& c : cases) {
    try {
      SymbolsOf(c.bytes);
      ADD_FAILURE() << c.error;
    } catch (const EElfFormat& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

}  // namespace
}  // namespace vesper::experts
