// Counting line feeds in a byte range, and finding the bytes that text
// reading translates, vectorised.
#pragma once

#include <cstddef>
#include <cstdint>

#include "grep-engine/Vectors.h"

namespace vesper::rx {

int64_t CountLineFeeds(const uint8_t* begin, const uint8_t* end, Vectors vectors = BestVectors());

// The first carriage return or Ctrl-Z (26) in [begin, end), or null.
const uint8_t* FindCrOrCtrlZ(const uint8_t* begin, const uint8_t* end, Vectors vectors = BestVectors());

}  // namespace vesper::rx
