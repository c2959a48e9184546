/*
 * Builds one probe per literal, made of two rare byte offsets and their bytes in both cases when
 * folding, and uses the probes to find candidate starts in a byte range. Find sends a single
 * literal to FindOne, which uses memchr for one byte of one case and otherwise runs an AVX2 pass
 * over 64 starts, then SSE2 rounds over 16 starts, then a byte loop. Several literals go to
 * FindAny, which ORs every probe's hits for each 16 starts. The probe bytes only filter: Equals
 * confirms each candidate before it is returned.
 */
#include "grep-engine/LiteralFinder.h"

#include <immintrin.h>

#include <cstring>

namespace vesper::rx {
namespace {

uint8_t Lower(uint8_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
uint8_t Upper(uint8_t c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

}  // namespace

int Commonness(uint8_t c) {
  // Rank falls by 3 per place in this list: 'e' gives 90 and 'z' gives 15. A capital loses 20
  // more, so 'Z' gives -5.
  static const char kLetters[] = "etaoinsrlcdhupmfgbyvwkxqjz";  // most common first
  if (c == ' ' || c == '\t') return 100;
  uint8_t l = Lower(c);
  // A NUL byte is kept out of strchr, which would find the string's terminator and rank it as a
  // letter.
  if (const char* at = l ? std::strchr(kLetters, l) : nullptr) {
    int rank = 90 - static_cast<int>(at - kLetters) * 3;
    return c == l ? rank : rank - 20;  // capitals are rarer
  }
  if (c >= '0' && c <= '9') return 30;
  if (c < 32 || c >= 127) return 5;
  return 25;  // punctuation
}

namespace {

__m128i Splat(uint8_t c) { return _mm_set1_epi8(static_cast<char>(c)); }
__m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

}  // namespace

LiteralFinder::LiteralFinder(std::vector<std::string> literals, bool fold, Vectors vectors)
    : fold_(fold), vectors_(vectors) {
  // An empty literal gets no probe. Example "procedure": 'p' (51) is rarest, at offset 0, and 'u'
  // (54) is next, at offset 6, so i1 = 0 and i2 = 6.
  for (std::string& literal : literals) {
    Probe pr;
    pr.literal = std::move(literal);
    const std::string& l = pr.literal;
    const size_t n = l.size();
    if (n == 0) continue;
    // The rarest byte, then the rarest other byte.
    for (size_t i = 1; i < n; ++i)
      if (Commonness(l[i]) < Commonness(l[pr.i1])) pr.i1 = i;
    // i2 starts at the last byte, or at byte 0 when the last byte is already i1, so that the
    // search below never begins on i1.
    pr.i2 = pr.i1 == n - 1 ? 0 : n - 1;
    for (size_t i = 0; i < n; ++i)
      if (i != pr.i1 && Commonness(l[i]) < Commonness(l[pr.i2])) pr.i2 = i;
    // A one-byte literal probes the same byte twice.
    if (n == 1) pr.i2 = 0;
    uint8_t c1 = l[pr.i1], c2 = l[pr.i2];
    // Lower and Upper leave non-letters as they are, so a folded literal without letters still
    // gets oneCase.
    pr.a1 = fold_ ? Lower(c1) : c1;
    pr.a2 = fold_ ? Upper(c1) : c1;
    pr.b1 = fold_ ? Lower(c2) : c2;
    pr.b2 = fold_ ? Upper(c2) : c2;
    pr.oneCase = pr.a1 == pr.a2 && pr.b1 == pr.b2;
    pr.va1 = Splat(pr.a1), pr.va2 = Splat(pr.a2), pr.vb1 = Splat(pr.b1), pr.vb2 = Splat(pr.b2);
    if (n < minLength_) minLength_ = n;
    // maxOffset_ and minLength_ bound how close to the range end FindAny's 16-byte loads may go.
    maxOffset_ = std::max(maxOffset_, std::max(pr.i1, pr.i2));
    probes_.push_back(std::move(pr));
  }
}

// Lane k is all ones when byte p+k+i1 is a1 or a2 and byte p+k+i2 is b1 or b2.
[[gnu::always_inline]] inline __m128i LiteralFinder::Hits(const Probe& pr, const uint8_t* p) {
  const __m128i x = Load(p + pr.i1), y = Load(p + pr.i2);
  if (pr.oneCase) return _mm_and_si128(_mm_cmpeq_epi8(x, pr.va1), _mm_cmpeq_epi8(y, pr.vb1));
  const __m128i hx = _mm_or_si128(_mm_cmpeq_epi8(x, pr.va1), _mm_cmpeq_epi8(x, pr.va2));
  const __m128i hy = _mm_or_si128(_mm_cmpeq_epi8(y, pr.vb1), _mm_cmpeq_epi8(y, pr.vb2));
  return _mm_and_si128(hx, hy);
}

bool LiteralFinder::Equals(const Probe& probe, const uint8_t* at) const {
  const std::string& l = probe.literal;
  // With folding only the text byte is lowered, so a literal with a capital letter never compares
  // equal.
  if (!fold_) return std::memcmp(at, l.data(), l.size()) == 0;
  for (size_t i = 0; i < l.size(); ++i)
    if (Lower(at[i]) != static_cast<uint8_t>(l[i])) return false;
  return true;
}

const uint8_t* LiteralFinder::Find(const uint8_t* p, const uint8_t* end) const {
  // With no probes every position qualifies, so the range start is returned.
  if (probes_.empty()) return p;
  if (static_cast<size_t>(end - p) < minLength_) return nullptr;
  return probes_.size() == 1 ? FindOne(p, end) : FindAny(p, end);
}

const uint8_t* LiteralFinder::FindOne(const uint8_t* p, const uint8_t* end) const {
  const Probe& pr = probes_[0];
  const size_t n = pr.literal.size();
  // A one-byte literal of a single case needs no probing.
  if (n == 1 && pr.a1 == pr.a2) return static_cast<const uint8_t*>(std::memchr(p, pr.a1, end - p));
  const uint8_t* last = end - n;  // last possible start
  // FindOneAvx2 moves p past its rounds through the reference, so the SSE2 loop resumes there.
  if (vectors_ == Vectors::Avx2)
    if (const uint8_t* at = FindOneAvx2(p, last)) return at;
  // Vector rounds read 16 bytes at p + i1 and p + i2, both within the range
  // while p + 15 is a possible start.
  while (last - p >= 16) {
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(Hits(pr, p)));
    while (mask) {
      const uint8_t* at = p + __builtin_ctz(mask);
      if (Equals(pr, at)) return at;
      // Clears the lowest set bit to test the next candidate start.
      mask &= mask - 1;
    }
    p += 16;
  }
  // Tail starts are filtered on the i1 byte alone before the full compare.
  for (; p <= last; ++p) {
    uint8_t x = p[pr.i1];
    if ((x == pr.a1 || x == pr.a2) && Equals(pr, p)) return p;
  }
  return nullptr;
}

namespace {

// Lanes k of the 32 starts at p whose probe bytes match.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i HitsAvx2(const uint8_t* p, size_t i1, size_t i2, bool oneCase,
                                                                  __m256i a1, __m256i a2, __m256i b1, __m256i b2) {
  const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i1));
  const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i2));
  if (oneCase) return _mm256_and_si256(_mm256_cmpeq_epi8(x, a1), _mm256_cmpeq_epi8(y, b1));
  return _mm256_and_si256(_mm256_or_si256(_mm256_cmpeq_epi8(x, a1), _mm256_cmpeq_epi8(x, a2)),
                          _mm256_or_si256(_mm256_cmpeq_epi8(y, b1), _mm256_cmpeq_epi8(y, b2)));
}

}  // namespace

// Rounds of 64 starts, the hits of both halves tested at once.
[[gnu::target("avx2")]] const uint8_t* LiteralFinder::FindOneAvx2(const uint8_t*& pos, const uint8_t* last) const {
  const uint8_t* p = pos;  // a local, so that the loop keeps it in a register
  const Probe& pr = probes_[0];
  const __m256i a1 = _mm256_set1_epi8(static_cast<char>(pr.a1)), a2 = _mm256_set1_epi8(static_cast<char>(pr.a2));
  const __m256i b1 = _mm256_set1_epi8(static_cast<char>(pr.b1)), b2 = _mm256_set1_epi8(static_cast<char>(pr.b2));
  for (; last - p >= 64; p += 64) {
    const __m256i lo = HitsAvx2(p, pr.i1, pr.i2, pr.oneCase, a1, a2, b1, b2);
    const __m256i hi = HitsAvx2(p + 32, pr.i1, pr.i2, pr.oneCase, a1, a2, b1, b2);
    const __m256i any = _mm256_or_si256(lo, hi);
    // A round with no candidate in either half skips building the mask.
    if (_mm256_testz_si256(any, any)) continue;
    // Bits 0 to 31 are the starts p..p+31 and bits 32 to 63 are p+32..p+63.
    uint64_t mask = static_cast<uint32_t>(_mm256_movemask_epi8(lo)) |
                    static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(hi))) << 32;
    for (; mask; mask &= mask - 1) {
      const uint8_t* at = p + __builtin_ctzll(mask);
      if (Equals(pr, at)) return at;
    }
  }
  // pos moves only when the rounds end without a hit.
  pos = p;
  return nullptr;
}

const uint8_t* LiteralFinder::FindAny(const uint8_t* p, const uint8_t* end) const {
  // Vector rounds while every probe's 16 bytes lie in the range and the
  // shortest literal fits at p + 15.
  auto fits = [&](const Probe& pr, const uint8_t* at) {
    return static_cast<size_t>(end - at) >= pr.literal.size() && Equals(pr, at);
  };
  // Loads reach p+i+15 for every probe offset i, and lane 15 must leave room for the shortest
  // literal.
  while (end - p >= static_cast<ptrdiff_t>(std::max(maxOffset_ + 16, minLength_ + 15))) {
    __m128i hits = _mm_setzero_si128();
    for (const Probe& pr : probes_) hits = _mm_or_si128(hits, Hits(pr, p));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    while (mask) {
      const uint8_t* at = p + __builtin_ctz(mask);
      // At one start, probes are tried in list order, and fits rejects a literal that would run
      // past end.
      for (const Probe& pr : probes_)
        if (fits(pr, at)) return at;
      mask &= mask - 1;
    }
    p += 16;
  }
  // Tail starts are compared byte by byte against every probe.
  for (; p < end; ++p)
    for (const Probe& pr : probes_)
      if (fits(pr, p)) return p;
  return nullptr;
}

}  // namespace vesper::rx
