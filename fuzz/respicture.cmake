vesper_fuzz_target(respicture SOURCES ${CMAKE_CURRENT_LIST_DIR}/respicture.cpp LIBS vesreditcore)
