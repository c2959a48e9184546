# The resource explorer window on a large executable against wrestool.
if(VESPER_GUI AND TARGET vesrexplui)
  add_executable(bench_resexpl ${CMAKE_CURRENT_SOURCE_DIR}/resexplorer/ResExplBench.cpp)
  target_include_directories(bench_resexpl PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(bench_resexpl PRIVATE vesrexplui)
  set_target_properties(bench_resexpl PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
