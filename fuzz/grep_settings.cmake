# The grep's registry settings, histories and compilers.
vesper_fuzz_target(grep_settings SOURCES ${CMAKE_CURRENT_LIST_DIR}/grep_settings.cpp LIBS vesgrepwcore)
