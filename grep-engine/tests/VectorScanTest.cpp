// The vector scanning loops in both widths against plain loops, over random
// text with the bytes they look for at every position near the vector and
// chunk edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "grep-engine/LineCount.h"
#include "grep-engine/LiteralFinder.h"
#include "grep-engine/TextReader.h"
#include "tests/support/TestSupport.h"

namespace vesper::rx {
namespace {

// The two widths each test compares; an AVX2 run happens only where BestVectors reports AVX2.
const Vectors kWidths[] = {Vectors::Sse2, Vectors::Avx2};

// Draws each of the n characters from the alphabet with the shared generator, so a fixed seed
// gives the same texts on every run; n may be 0, and the alphabet must not be empty because of the
// modulo.
std::string RandomText(std::mt19937& rng, size_t n, const std::string& alphabet) {
  std::string s(n, ' ');
  for (char& c : s) c = alphabet[rng() % alphabet.size()];
  return s;
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Skipped as a whole without AVX2, since it only compares the two widths with each other.
TEST(VectorScan, LiteralFinderFindsTheFirstOccurrence) {
  if (BestVectors() != Vectors::Avx2) GTEST_SKIP() << "no AVX2 here";
  std::mt19937 rng(7);
  const struct {
    std::vector<std::string> literals;
    bool fold;
  } cases[] = {{{"needle"}, false}, {{"Zq"}, false}, {{"procedure"}, true}, {{"xyz_1"}, true}};
  for (const auto& c : cases) {
    // Lengths 0, 7, ..., 196 and plant positions every 5 bytes put the literal across the vector
    // edges; for n shorter than the literal the inner loop does not run.
    for (size_t n = 0; n < 200; n += 7) {
      for (size_t at = 0; at + c.literals[0].size() <= n; at += 5) {
        std::string text = RandomText(rng, n, "abcdeneedlzqZQ \n_");
        std::string planted = c.literals[0];
        if (c.fold) std::transform(planted.begin(), planted.end(), planted.begin(), ::toupper);
        text.replace(at, planted.size(), planted);
        std::vector<const uint8_t*> found;
        // Found[0] is the SSE2 result and found[1] the AVX2 result for the same range.
        for (Vectors v : kWidths) found.push_back(LiteralFinder(c.literals, c.fold, v).Find(Bytes(text), Bytes(text) + n));
        ASSERT_EQ(found[0], found[1]) << c.literals[0] << " n=" << n << " at=" << at;
        ASSERT_NE(found[0], nullptr);
        // At or before, not equal: the random letters can form the literal earlier by chance.
        ASSERT_LE(found[0], Bytes(text) + at);
      }
    }
  }
}

// Both widths run here only where AVX2 exists; otherwise only SSE2 is checked against the plain
// loops.
TEST(VectorScan, LineFeedsAndTranslatedBytes) {
  std::mt19937 rng(11);
  for (size_t n = 0; n < 700; n += 3) {
    // One alphabet dense in line feeds, one without any special byte (expected null), one with CR
    // and Ctrl-Z.
    for (const char* alphabet : {"ab\n", "abcdefgh", "ab\r\n\x1a"}) {
      std::string text = RandomText(rng, n, alphabet);
      const uint8_t* b = Bytes(text);
      const int64_t lines = std::count(text.begin(), text.end(), '\n');
      // Built with an explicit length of 2, so the set is exactly CR and Ctrl-Z.
      size_t special = text.find_first_of(std::string("\r\x1a", 2));
      const uint8_t* expected = special == std::string::npos ? nullptr : b + special;
      for (Vectors v : kWidths) {
        if (v == Vectors::Avx2 && BestVectors() != Vectors::Avx2) continue;
        ASSERT_EQ(CountLineFeeds(b, b + n, v), lines) << n;
        ASSERT_EQ(FindCrOrCtrlZ(b, b + n, v), expected) << n;
      }
    }
  }
}

// The translation read in chunks of every size equals the whole text
// translated at once: CR LF loses its CR (also across a chunk edge), a lone
// CR stays, Ctrl-Z ends the input.
TEST(VectorScan, TextReaderTranslatesAcrossChunkEdges) {
  std::mt19937 rng(3);
  const std::string dir = test::MakeTempSubdir("textreader");
  for (int round = 0; round < 40; ++round) {
    // Lengths 50 to 349; only rounds divisible by 4 put Ctrl-Z into the text.
    std::string text = RandomText(rng, 50 + rng() % 300, round % 4 ? "ab\r\n" : "ab\r\n\x1a");
    std::string expected;
    std::vector<uint32_t> expectedDrops;
    // Plain reference: stops at the first Ctrl-Z, drops a CR followed by LF and records the output
    // offset where that CR would have stood; "a\r\nb" gives "a\nb" with drops {1}.
    for (size_t i = 0; i < text.size() && text[i] != '\x1a'; ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        expectedDrops.push_back(static_cast<uint32_t>(expected.size()));
        continue;
      }
      expected += text[i];
    }
    const std::string path = dir + "/t.txt";
    test::WriteFile(path, text);
    // A 2-byte chunk splits many CR LF pairs across a chunk edge; 1000 reads the longest text in
    // one call.
    for (size_t chunk : {2u, 3u, 17u, 64u, 1000u}) {
      TextReader reader;
      ASSERT_EQ(reader.Open(path.c_str()), 0);
      std::string got;
      std::vector<uint32_t> drops;
      std::vector<uint8_t> buf(chunk + 1);
      for (;;) {
        std::vector<uint32_t> chunkDrops;
        long n = reader.Read(buf.data(), chunk, &chunkDrops);
        ASSERT_GE(n, 0);
        if (n == 0) break;
        // A chunk's drop offsets count from that chunk's start, so they are shifted by the output
        // gathered so far to compare with whole-text offsets.
        for (uint32_t d : chunkDrops) drops.push_back(static_cast<uint32_t>(got.size() + d));
        got.append(reinterpret_cast<const char*>(buf.data()), static_cast<size_t>(n));
      }
      ASSERT_EQ(got, expected) << "round " << round << " chunk " << chunk;
      ASSERT_EQ(drops, expectedDrops) << "round " << round << " chunk " << chunk;
    }
  }
}

}  // namespace
}  // namespace vesper::rx
