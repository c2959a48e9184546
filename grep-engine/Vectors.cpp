/*
 * Picks AVX2 when the processor supports it, else SSE2, once.
 */
#include "grep-engine/Vectors.h"

namespace vesper::rx {

Vectors BestVectors() {
  static const Vectors best = __builtin_cpu_supports("avx2") ? Vectors::Avx2 : Vectors::Sse2;
  return best;
}

}  // namespace vesper::rx
