# Text files as the editors read them (encoding, line ends, byte order mark)
# and the test that tells a binary form by its content.
vesper_fuzz_target(textfile SOURCES ${CMAKE_CURRENT_LIST_DIR}/textfile.cpp LIBS vesperplatform)
