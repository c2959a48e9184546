# Mapped files, the file viewer's line index and hex lines, and the bitmap
# file form of a DIB.
list(APPEND VESPER_PLATFORM_SOURCES MappedFile.cpp ViewFile.cpp BitmapFile.cpp)
