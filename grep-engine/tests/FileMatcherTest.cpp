/*
 * Tests FileMatcher on matching, compile errors, line counting, the limit on its tables, the
 * required literals it derives and the literal filter. Each check compiles a pattern, runs Execute
 * on text whose lines end in line feeds, and calls Confirm only when Execute sets the
 * back-reference flag, as FileSearch does. One test checks answers against the POSIX regex library
 * on random lines.
 */
#include "grep-engine/FileMatcher.h"

#include <gtest/gtest.h>
#include <regex.h>

#include <cstring>
#include <random>
#include <string>

namespace vesper::rx {
namespace {

// Whether `line` matches `pattern`, with back-references confirmed.
bool Matches(const std::string& pattern, const std::string& line, bool fold = false) {
  FileMatcher m;
  EXPECT_EQ(m.Compile(pattern, fold), "") << pattern;
  // The added line feed ends the last line, as the regions FileSearch passes do.
  std::string text = line + "\n";
  auto* b = reinterpret_cast<const uint8_t*>(text.data());
  int64_t lines = 0;
  bool backref = false;
  const uint8_t* hit = m.Execute(b, b + text.size(), lines, backref);
  if (!hit) return false;
  // Without a back-reference the Execute hit is final; with one, Confirm decides on the whole
  // line.
  return !backref || m.Confirm(b, text.size());
}

// Gives the thrown MatchError's message, or an empty string when Compile does not throw, even if
// it returns a message.
std::string CompileError(const std::string& pattern) {
  FileMatcher m;
  try {
    m.Compile(pattern, false);
  } catch (const MatchError& e) {
    return e.what();
  }
  return "";
}

struct Case {
  const char* pattern;
  const char* line;
  bool fold;
  bool match;
};

TEST(FileMatcher, OperatorsBackReferencesAndCaseFoldingDecideMatches) {
  const Case cases[] = {
      {"abc", "xxabcxx", false, true},
      {"abc", "ab c", false, false},
      {"a^b", "a^b", false, false},  // ^ and $ are anchors anywhere
      {"^ab", "ab", false, true},
      {"^ab", "cab", false, false},
      {"ab$", "cab", false, true},
      {"ab$", "abc", false, false},
      {"*a", "xax", false, true},  // a leading star applies to the empty string
      {"*a", "xyz", false, false},
      {"[]a]", "]", false, true},
      {"[]a]", "a", false, true},
      {"[]a]", "b", false, false},
      {"[a-]x]", "x", false, true},  // the first ] ends the range a-]
      {"[a-]x]", "a", false, false},
      {"[^a-c]", "abc", false, false},
      {"[^a-c]", "abd", false, true},
      {"a.c", "abc", false, true},
      {"foo\\b", "foo bar", false, true},  // \b is the end of a word
      {"foo\\b", "foobar", false, false},
      {"\\bfoo", "a foo", false, false},
      {"\\<foo\\>", "a foo b", false, true},
      {"\\<foo\\>", "afoo", false, false},
      {"o\\Bo", "foo", false, true},
      {"o\\Bo", "o o", false, false},
      {"\\w", "_", false, false},  // no underscore in words
      {"\\W", "_", false, true},
      {"a\\.b", "a.b", false, true},
      {"a\\.b", "axb", false, false},
      {"a{2}", "a{2}", false, true},  // braces are literals
      {"ab|cd", "xcdx", false, true},
      {"ab\ncd", "xcdx", false, true},  // a line feed separates alternatives
      {"()a", "a", false, true},
      {"a+?b", "b", false, true},
      {"(ab)+c", "ababc", false, true},
      {"a\\|b", "a|b", false, true},
      {"a\\|b", "a", false, false},
      {"(a)\\1", "aa", false, true},
      {"(a)\\1", "ab", false, false},
      {"(ab|cd)\\1", "xcdcd", false, true},
      {"(ab|cd)\\1", "abcd", false, false},
      // Case folding: letters of the pattern, not brackets, not escapes.
      {"abc", "xABCx", true, true},
      {"ABC", "xabcx", true, true},
      {"[A-Z]", "Q", true, false},
      {"[A-Z]", "q", true, true},
      {"a\\Wb", "a b", true, true},
      {"a\\Wb", "axb", true, false},
      {"o\\Bo", "FOO", true, true},
      {"o\\Bo", "O O", true, false},
      {"(a)\\1", "aA", true, true},
      // Contexts that a merged constraint would confuse.
      {"a$|a\\>", "ab", false, false},
      {"a$|a\\>", "a b", false, true},
      {"(^|\\<)a", "ba", false, false},
      {"(^|\\<)a", "b a", false, true},
      {"(^|\\<)a", "ab", false, true},
      {"x(\\<|$)", "xa", false, false},
      {"", "anything", false, true},
      {"\xe9t\xe9", "\xc9T\xc9", true, false},  // bytes from 128 up never fold
  };
  // On a mismatch the pattern, line and fold flag are reported.
  for (const Case& c : cases)
    EXPECT_EQ(Matches(c.pattern, c.line, c.fold), c.match) << "pattern '" << c.pattern << "' line '" << c.line
                                                           << "' fold " << c.fold;
}

TEST(FileMatcher, SyntaxErrorsHaveTheEngineMessages) {
  // An empty message means the pattern compiled without throwing.
  const std::pair<const char*, const char*> cases[] = {
      {"[abc", "Unbalanced ["}, {"[", "Unbalanced ["},        {"[^", "Unbalanced ["},
      {"[a-]", "Unbalanced ["}, {"ab\\", "Unfinished \\ quote"}, {"(ab", "Unbalanced ("},
      {"((a)", "Unbalanced ("}, {"a)", "Unbalanced )"},       {"(a))", "Unbalanced )"},
      {"[a-]x]", ""},           {"()", ""},                   {"a**+?", ""},
  };
  for (auto& [pattern, message] : cases) EXPECT_EQ(CompileError(pattern), message) << pattern;
}

TEST(FileMatcher, RegexLibraryMessagePassesThrough) {
  // Patterns the automaton takes and the regex library refuses, with and
  // without a back-reference: the library's message, not a match.
  for (const char* pattern : {"(a)\\2", "[a-c-e]", "(*)", "[z-a]x\\1"}) {
    FileMatcher m;
    // With and without folding, Compile returns a message instead of throwing.
    EXPECT_NE(m.Compile(pattern, false), "") << pattern;
    EXPECT_NE(m.Compile(pattern, true), "") << pattern;
  }
  FileMatcher m;
  // A POSIX character class compiles with no message.
  EXPECT_EQ(m.Compile("[[:alpha:]]x", false), "");
}

TEST(FileMatcher, CountsLinesUpToTheMatch) {
  FileMatcher m;
  m.Compile("c", false);
  std::string text = "a\nb\nc\nd\n";
  auto* b = reinterpret_cast<const uint8_t*>(text.data());
  int64_t lines = 0;
  bool backref;
  const uint8_t* hit = m.Execute(b, b + text.size(), lines, backref);
  ASSERT_NE(hit, nullptr);
  // Only the two line feeds before the matching line are counted, so lines is the match's 0-based
  // line.
  EXPECT_EQ(lines, 2);
  lines = 0;
  m.Compile("z", false);
  EXPECT_EQ(m.Execute(b, b + text.size(), lines, backref), nullptr);
  // Without a match, all four line feeds in the range are counted.
  EXPECT_EQ(lines, 4);
}

// A pattern whose automaton has thousands of states: the tables are
// released and rebuilt, and the answers agree with the C library.
TEST(FileMatcher, TableLimitKeepsAnswersRight) {
  // A match needs an 'a', then eleven bytes each 'a' or 'b', then 'c'.
  const std::string pattern = "(a|b)*a(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)c";
  regex_t ref;
  // REG_NOSUB, because only whether a line matches is compared.
  ASSERT_EQ(regcomp(&ref, pattern.c_str(), REG_EXTENDED | REG_NOSUB), 0);
  FileMatcher m;
  m.Compile(pattern, false);
  // A fixed seed makes the 400 lines repeatable.
  std::mt19937 rng(7);
  int matched = 0;
  for (int i = 0; i < 400; ++i) {
    std::string line;
    // Only at k = 49, 99, 149 and so on is the modulus 3, so a 'c' appears only there. Each line
    // thus has at most six places where a match can end.
    for (int k = 0; k < 300; ++k) line += "abc"[rng() % (k % 50 == 49 ? 3 : 2)];
    std::string text = line + "\n";
    auto* b = reinterpret_cast<const uint8_t*>(text.data());
    int64_t lines = 0;
    bool backref;
    bool ours = m.Execute(b, b + text.size(), lines, backref) != nullptr;
    bool theirs = regexec(&ref, line.c_str(), 0, nullptr, 0) == 0;
    ASSERT_EQ(ours, theirs) << line;
    matched += ours;
    // The table count stays within the limit after every line, while the state count below ends
    // above it, so tables were dropped and built again.
    EXPECT_LE(m.TableCount(), FileMatcher::kMaxTables);
  }
  EXPECT_GT(m.StateCount(), FileMatcher::kMaxTables);
  EXPECT_GT(matched, 0);
  regfree(&ref);
}

TEST(FileMatcher, RequiredLiterals) {
  using Set = std::vector<std::string>;
  const std::pair<const char*, Set> cases[] = {
      {"procedure", {"procedure"}},
      {"[A-Za-z]+_[0-9]+", {"_"}},
      {"^end;", {"end;"}},
      {"\\<inline\\>", {"inline"}},
      {"a.*b", {"b"}},  // the rarer byte
      {"(ab|cd)\\1", {"ab", "cd"}},
      {"x(abc|abd)", {"xab"}},
      {"(foo)+bar", {"foobar"}},
      {"ab*c", {"c"}},
      {"e.*t", {}},  // common bytes filter badly
      {"ERangeError|EOverflow|EConvertError", {"ERangeError", "EOverflow", "EConvertError"}},
      {"x|yz", {}},
  };
  // A fresh matcher for each pattern.
  for (auto& [pattern, literals] : cases) {
    FileMatcher m;
    m.Compile(pattern, false);
    EXPECT_EQ(m.RequiredLiterals(), literals) << pattern;
  }
}

// Lines are found through the literal filter exactly as without it.
TEST(FileMatcher, LiteralFilterFindsEveryLine) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += (i % 37 == 0 ? "xx EOverflow" : i % 53 == 0 ? "eRangeERROR" : "nothing") +
                                        std::string(i % 40, ' ') + "\n";
  for (bool fold : {false, true}) {
    FileMatcher m;
    m.Compile("ERangeError|EOverflow", fold);
    auto* b = reinterpret_cast<const uint8_t*>(text.data());
    const uint8_t* p = b;
    const uint8_t* end = b + text.size();
    int64_t lines = 0;
    std::vector<int64_t> found;
    bool backref;
    // Each hit's line is skipped up to past its line feed, and lines is advanced for it, since
    // Execute counts only the line feeds before the match.
    while (const uint8_t* hit = m.Execute(p, end, lines, backref)) {
      found.push_back(lines);
      p = static_cast<const uint8_t*>(memchr(hit, '\n', end - hit)) + 1;
      ++lines;
    }
    std::vector<int64_t> want;
    for (int i = 0; i < 500; ++i)
      if (i % 37 == 0 || (fold && i % 53 == 0)) want.push_back(i);
    EXPECT_EQ(found, want) << fold;
    // The final Execute, which finds nothing, counts the line feeds left, so lines reaches 500.
    EXPECT_EQ(lines, 500);
  }
}

}  // namespace
}  // namespace vesper::rx
