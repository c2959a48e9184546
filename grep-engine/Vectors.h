// The widest byte vectors the processor offers, found once; the scanning
// loops pick their 32-byte (AVX2) or 16-byte (SSE2) form by it.
#pragma once

namespace vesper::rx {

enum class Vectors { Sse2, Avx2 };

Vectors BestVectors();

}  // namespace vesper::rx
