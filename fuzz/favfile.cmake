# Favourites lists (".fav").
vesper_fuzz_target(favfile SOURCES ${CMAKE_CURRENT_LIST_DIR}/favfile.cpp LIBS vesfavorcore)
