# The grep's hit-line reader (the hit table's text of any file).
vesper_fuzz_target(grep_file_lines SOURCES ${CMAKE_CURRENT_LIST_DIR}/grep_file_lines.cpp LIBS vesgrepwcore)
