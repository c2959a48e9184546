# The file viewer's line index, hex lines and search, and the bitmap file
# form of a DIB.
vesper_fuzz_target(viewfile SOURCES ${CMAKE_CURRENT_LIST_DIR}/viewfile.cpp LIBS vesperplatform)
