# The project manager's outlines (".otl").
vesper_fuzz_target(outline SOURCES ${CMAKE_CURRENT_LIST_DIR}/outline.cpp LIBS vesprojmcore)
