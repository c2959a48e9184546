# The file viewer window on a large file against less, tail and grep.
if(VESPER_GUI AND TARGET vesfviewui)
  add_executable(bench_fileview ${CMAKE_CURRENT_SOURCE_DIR}/fileview/FileViewBench.cpp)
  target_include_directories(bench_fileview PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(bench_fileview PRIVATE vesfviewui)
  set_target_properties(bench_fileview PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
