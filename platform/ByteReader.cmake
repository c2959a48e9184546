# Binary formats: the bounds-checked little-endian reader and the walk of a
# PE resource tree.
list(APPEND VESPER_PLATFORM_SOURCES ByteReader.cpp PeResources.cpp)
