# vesper_wizard(): every step that each wizard folder repeats. A wizard's
# folder (wizards/<name>/, see wizards/README.md) holds one CMakeLists.txt
# with one call:
#
#   vesper_wizard(<name>
#     MODULE <module>            module file name without ".vwz" (vespeview)
#     [CORE <source>...]         the engine, no Qt: static library <module>core
#     [CORE_LIBS <target>...]    what the engine links besides vesperplatform
#     [WINDOW <source>...]       the window units: static library <module>ui
#     [WINDOW_LIBS <target>...]  what the windows link besides the UI layer
#     [WIZARD <source>]          the COM class: the module <module>.vwz
#     [TEST_LIBS <target>...]    extra libraries of the wizard's tests
#     [PE_FIXTURES])             the tests read the PE fixtures
#
# Sources are paths relative to the folder. The rest follows the layout:
#   core/tests/*.cpp  the program <module>core_tests (links <module>core)
#   cli/*.cpp         `vesper` subcommands (link <module>core)
#   cli/tests/*.cpp   the program <module>cli_tests (runs the built `vesper`)
#   tests/*.cpp       the program <module>_tests: offscreen window and module
#                     tests (link <module>ui and the scripted dialogs)
#   <module>.html     the help page, copied beside the module and installed
# Every test program gets VESPER_WIZARD_MODULE (the built module's path) and
# VESPER_EXE_FIXTURES (the PE fixture folder, empty without cross tools).
# The window, the module and tests/ are built with VESPER_GUI only; a module
# with a window is RESIDENT. Every module is listed in the global property
# VESPER_WIZARD_MODULES (its target names).
function(vesper_wizard name)
  cmake_parse_arguments(A "PE_FIXTURES" "MODULE;WIZARD"
    "CORE;CORE_LIBS;WINDOW;WINDOW_LIBS;TEST_LIBS" ${ARGN})
  if(NOT A_MODULE)
    message(FATAL_ERROR "vesper_wizard(${name}): MODULE is required")
  endif()
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  set(module ${A_MODULE})
  set(module_file ${VESPER_WIZARD_DIR}/${module}.vwz)
  set(core_lib "")
  if(A_CORE)
    set(core_lib ${module}core)
    vesper_library(${core_lib} STATIC SOURCES ${A_CORE} LIBS ${A_CORE_LIBS} vesperplatform)
  endif()

  file(GLOB cli_sources ${dir}/cli/*.cpp)
  if(cli_sources)
    vesper_cli_command(SOURCES ${cli_sources} LIBS ${core_lib} ${A_CORE_LIBS} vesperplatform)
  endif()

  set(gui OFF)
  if(VESPER_GUI AND (A_WINDOW OR A_WIZARD))
    set(gui ON)
  endif()
  set(window_lib "")
  if(gui AND A_WINDOW)
    find_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport)
    set(window_lib ${module}ui)
    add_library(${window_lib} STATIC ${A_WINDOW})
    target_include_directories(${window_lib} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${window_lib} PUBLIC ${core_lib} ${A_WINDOW_LIBS} vesperui vesperide vesperplatform
      Qt6::Widgets)
  endif()
  if(gui AND A_WIZARD)
    set(resident "")
    if(window_lib)
      set(resident RESIDENT)
    endif()
    vesper_module(${module} OUTPUT ${module}.vwz DIR ${VESPER_WIZARD_DIR}
      SOURCES ${A_WIZARD} LIBS ${window_lib} ${core_lib} vesperwizardruntime ${resident})
    install(TARGETS ${module} LIBRARY DESTINATION ${VESPER_INSTALL_WIZARD_DIR})
    set_property(GLOBAL APPEND PROPERTY VESPER_WIZARD_MODULES ${module})
    if(EXISTS ${dir}/${module}.html)
      add_custom_command(TARGET ${module} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dir}/${module}.html ${VESPER_WIZARD_DIR}/${module}.html
        VERBATIM)
      install(FILES ${dir}/${module}.html DESTINATION ${VESPER_INSTALL_WIZARD_DIR})
    endif()
  endif()

  if(NOT VESPER_TESTS)
    return()
  endif()
  set(programs)
  file(GLOB core_tests ${dir}/core/tests/*.cpp)
  if(core_tests AND core_lib)
    vesper_test(${module}core_tests SOURCES ${core_tests} LIBS ${core_lib} ${A_TEST_LIBS})
    list(APPEND programs ${module}core_tests)
  endif()
  file(GLOB cli_tests ${dir}/cli/tests/*.cpp)
  if(cli_tests)
    vesper_test(${module}cli_tests SOURCES ${cli_tests} LIBS ${core_lib} ${A_TEST_LIBS} vesperplatform)
    add_dependencies(${module}cli_tests vesper)
    list(APPEND programs ${module}cli_tests)
  endif()
  file(GLOB window_tests ${dir}/tests/*.cpp)
  if(window_tests AND gui)
    vesper_test(${module}_tests SOURCES ${window_tests}
      LIBS ${window_lib} ${core_lib} ${A_TEST_LIBS} vespercontract vesperui_scripted vesper_mnemonictests)
    add_dependencies(${module}_tests vesper)
    if(A_WIZARD)
      add_dependencies(${module}_tests ${module})
    endif()
    list(APPEND programs ${module}_tests)
  endif()
  foreach(p ${programs})
    target_compile_definitions(${p} PRIVATE VESPER_WIZARD_MODULE="${module_file}"
      VESPER_EXE_FIXTURES="${VESPER_PE_FIXTURES}")
    if(A_PE_FIXTURES)
      add_dependencies(${p} vesper_pe_fixtures)
    endif()
  endforeach()
endfunction()
