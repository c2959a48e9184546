# The notepad window on a large source file against less.
if(VESPER_GUI AND TARGET vesnotesui)
  add_executable(bench_notepad ${CMAKE_CURRENT_SOURCE_DIR}/notepad/NotepadBench.cpp)
  target_include_directories(bench_notepad PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(bench_notepad PRIVATE vesnotesui)
  set_target_properties(bench_notepad PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
