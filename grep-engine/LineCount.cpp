#include "grep-engine/LineCount.h"

#include <immintrin.h>

namespace vesper::rx {
namespace {

int64_t CountSse2(const uint8_t*& pos, const uint8_t* end) {
  const uint8_t* p = pos;  // a local, so that the loop keeps it in a register
  int64_t count = 0;
  const __m128i lf = _mm_set1_epi8('\n');
  // Each byte lane gains at most 4 per round of 64 bytes, so 63 rounds fit
  // before the lanes are summed.
  while (end - p >= 64) {
    __m128i acc = _mm_setzero_si128();
    for (int rounds = 0; end - p >= 64 && rounds < 63; ++rounds, p += 64) {
      __m128i a = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), lf);
      __m128i b = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), lf);
      __m128i c = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)), lf);
      __m128i d = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)), lf);
      acc = _mm_sub_epi8(acc, _mm_add_epi8(_mm_add_epi8(a, b), _mm_add_epi8(c, d)));
    }
    __m128i sums = _mm_sad_epu8(acc, _mm_setzero_si128());
    count += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
  }
  pos = p;
  return count;
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i LineFeeds(const uint8_t* at, __m256i lf) {
  return _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), lf);
}

// As CountSse2, 128 bytes a round.
[[gnu::target("avx2")]] int64_t CountAvx2(const uint8_t*& pos, const uint8_t* end) {
  const uint8_t* p = pos;  // a local, so that the loop keeps it in a register
  int64_t count = 0;
  const __m256i lf = _mm256_set1_epi8('\n');
  if (end - p < 256) return 0;
  for (; reinterpret_cast<uintptr_t>(p) & 31; ++p) count += (*p == '\n');  // to loads within cache lines
  while (end - p >= 128) {
    __m256i acc = _mm256_setzero_si256();
    for (int rounds = 0; end - p >= 128 && rounds < 63; ++rounds, p += 128)
      acc = _mm256_sub_epi8(acc, _mm256_add_epi8(_mm256_add_epi8(LineFeeds(p, lf), LineFeeds(p + 32, lf)),
                                                 _mm256_add_epi8(LineFeeds(p + 64, lf), LineFeeds(p + 96, lf))));
    __m256i sums = _mm256_sad_epu8(acc, _mm256_setzero_si256());
    count += _mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) + _mm256_extract_epi64(sums, 2) +
             _mm256_extract_epi64(sums, 3);
  }
  pos = p;
  return count;
}

const uint8_t* FindSse2(const uint8_t*& pos, const uint8_t* end) {
  const uint8_t* p = pos;  // a local, so that the loop keeps it in a register
  const __m128i cr = _mm_set1_epi8('\r'), z = _mm_set1_epi8(26);
  for (; end - p >= 16; p += 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, z)))))
      return p + __builtin_ctz(m);
  }
  pos = p;
  return nullptr;
}

// A lane is zero where the byte is a carriage return or a Ctrl-Z.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i NotTranslated(const uint8_t* at, __m256i cr, __m256i z) {
  __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  return _mm256_min_epu8(_mm256_xor_si256(x, cr), _mm256_xor_si256(x, z));
}

[[gnu::target("avx2")]] const uint8_t* FindAvx2(const uint8_t*& pos, const uint8_t* end) {
  const uint8_t* p = pos;  // a local, so that the loop keeps it in a register
  const __m256i cr = _mm256_set1_epi8('\r'), z = _mm256_set1_epi8(26), zero = _mm256_setzero_si256();
  if (end - p < 160) return nullptr;
  // One unaligned look at the head, then loads that stay within cache lines.
  if (unsigned m = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(NotTranslated(p, cr, z), zero))))
    return p + __builtin_ctz(m);
  p = reinterpret_cast<const uint8_t*>((reinterpret_cast<uintptr_t>(p) + 32) & ~uintptr_t{31});
  for (; end - p >= 128; p += 128) {
    __m256i a = NotTranslated(p, cr, z), b = NotTranslated(p + 32, cr, z);
    __m256i c = NotTranslated(p + 64, cr, z), d = NotTranslated(p + 96, cr, z);
    __m256i least = _mm256_min_epu8(_mm256_min_epu8(a, b), _mm256_min_epu8(c, d));
    if (!_mm256_movemask_epi8(_mm256_cmpeq_epi8(least, zero))) continue;
    const __m256i parts[] = {a, b, c, d};
    for (const __m256i& v : parts) {
      if (unsigned m = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, zero))))
        return p + __builtin_ctz(m);
      p += 32;
    }
  }
  pos = p;
  return nullptr;
}

}  // namespace

int64_t CountLineFeeds(const uint8_t* p, const uint8_t* end, Vectors vectors) {
  int64_t count = vectors == Vectors::Avx2 ? CountAvx2(p, end) : 0;
  count += CountSse2(p, end);
  for (; p < end; ++p) count += (*p == '\n');
  return count;
}

const uint8_t* FindCrOrCtrlZ(const uint8_t* p, const uint8_t* end, Vectors vectors) {
  if (vectors == Vectors::Avx2)
    if (const uint8_t* at = FindAvx2(p, end)) return at;
  if (const uint8_t* at = FindSse2(p, end)) return at;
  for (; p < end; ++p)
    if (*p == '\r' || *p == 26) return p;
  return nullptr;
}

}  // namespace vesper::rx
