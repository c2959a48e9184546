# Windows executables, libraries and resource files for the tests, built
# with the mingw-w64 cross tools when they are found. Every set lands in one
# folder, VESPER_PE_FIXTURES (empty without the tools: the tests that need
# them skip), so that one set may use another's files. A test that reads
# them depends on the target vesper_pe_fixtures.
#
# A set is declared in a list file beside its sources (outputs are file
# names in VESPER_PE_FIXTURES, "@US@" in link arguments stands for the
# 32-bit symbol prefix):
#   vesper_pe_resource(app64.o 64 app.rc icon.ico)   # windres, COFF object
#   vesper_pe_resource(app.res 32 app.rc icon.ico)   # windres, .res file
#   vesper_pe_implib(libdep64.a 64 dep.def)
#   vesper_pe_link(app64.exe 64 -Wl,-e,@US@entry app.c app64.o libdep64.a -lkernel32)
#   vesper_pe_objcopy(copy64.exe app64.exe --rename-section .idata=.rdata)
#   vesper_pe_fixture_set(name app64.o app.res libdep64.a app64.exe)

find_program(MINGW64_GCC x86_64-w64-mingw32-gcc)
find_program(MINGW64_WINDRES x86_64-w64-mingw32-windres)
find_program(MINGW64_DLLTOOL x86_64-w64-mingw32-dlltool)
find_program(MINGW64_OBJCOPY x86_64-w64-mingw32-objcopy)
find_program(MINGW32_GCC i686-w64-mingw32-gcc)
find_program(MINGW32_WINDRES i686-w64-mingw32-windres)
find_program(MINGW32_DLLTOOL i686-w64-mingw32-dlltool)

if(MINGW64_GCC AND MINGW64_WINDRES AND MINGW64_DLLTOOL AND MINGW64_OBJCOPY
   AND MINGW32_GCC AND MINGW32_WINDRES AND MINGW32_DLLTOOL)
  set(VESPER_PE_FIXTURES ${CMAKE_BINARY_DIR}/fixtures/pe)
  file(MAKE_DIRECTORY ${VESPER_PE_FIXTURES})
else()
  message(STATUS "mingw-w64 tools not found: executable image fixtures are not built")
  set(VESPER_PE_FIXTURES "")
endif()
add_custom_target(vesper_pe_fixtures)

# A fixture path: a file name of the set's folder, an output of a set, or as it is.
function(vesper_pe_path out name)
  if(IS_ABSOLUTE ${name} OR name MATCHES "^-")
    set(${out} ${name} PARENT_SCOPE)
  elseif(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${name})
    set(${out} ${CMAKE_CURRENT_LIST_DIR}/${name} PARENT_SCOPE)
  else()
    set(${out} ${VESPER_PE_FIXTURES}/${name} PARENT_SCOPE)
  endif()
endfunction()

function(vesper_pe_tool out arch kind)
  if(arch STREQUAL 64)
    set(${out} ${MINGW64_${kind}} PARENT_SCOPE)
  else()
    set(${out} ${MINGW32_${kind}} PARENT_SCOPE)
  endif()
endfunction()

function(vesper_pe_paths out)
  set(paths)
  foreach(a ${ARGN})
    vesper_pe_path(p ${a})
    list(APPEND paths ${p})
  endforeach()
  set(${out} ${paths} PARENT_SCOPE)
endfunction()

# A COFF object (name ending in .o) or a 32-bit .res file from a script.
function(vesper_pe_resource out arch rc)
  if(NOT VESPER_PE_FIXTURES)
    return()
  endif()
  vesper_pe_tool(windres ${arch} WINDRES)
  vesper_pe_paths(deps ${rc} ${ARGN})
  list(GET deps 0 script)
  set(format coff)
  if(out MATCHES "\\.res$")
    set(format res)
  endif()
  add_custom_command(OUTPUT ${VESPER_PE_FIXTURES}/${out}
    COMMAND ${windres} -I${CMAKE_CURRENT_LIST_DIR} ${script} -O ${format} -o ${VESPER_PE_FIXTURES}/${out}
    DEPENDS ${deps} VERBATIM)
endfunction()

# An import library from a module definition file.
function(vesper_pe_implib out arch def)
  if(NOT VESPER_PE_FIXTURES)
    return()
  endif()
  vesper_pe_tool(dlltool ${arch} DLLTOOL)
  vesper_pe_path(d ${def})
  add_custom_command(OUTPUT ${VESPER_PE_FIXTURES}/${out}
    COMMAND ${dlltool} -d ${d} -l ${VESPER_PE_FIXTURES}/${out}
    DEPENDS ${d} VERBATIM)
endfunction()

# An executable or library linked without the C library.
function(vesper_pe_link out arch)
  if(NOT VESPER_PE_FIXTURES)
    return()
  endif()
  vesper_pe_tool(cc ${arch} GCC)
  set(us "")
  if(arch STREQUAL 32)
    set(us "_")
  endif()
  set(args ${ARGN})
  list(TRANSFORM args REPLACE "@US@" "${us}")
  vesper_pe_paths(args ${args})
  set(deps ${args})
  list(FILTER deps INCLUDE REGEX "^/")
  add_custom_command(OUTPUT ${VESPER_PE_FIXTURES}/${out}
    COMMAND ${cc} -O1 -nostdlib -o ${VESPER_PE_FIXTURES}/${out} ${args}
    DEPENDS ${deps} VERBATIM)
endfunction()

# A copy of another fixture changed by objcopy's options.
function(vesper_pe_objcopy out in)
  if(NOT VESPER_PE_FIXTURES)
    return()
  endif()
  vesper_pe_path(i ${in})
  add_custom_command(OUTPUT ${VESPER_PE_FIXTURES}/${out}
    COMMAND ${MINGW64_OBJCOPY} ${ARGN} ${i} ${VESPER_PE_FIXTURES}/${out}
    DEPENDS ${i} VERBATIM)
endfunction()

# The target `name` that builds the listed outputs of this folder's rules;
# vesper_pe_fixtures builds every set.
function(vesper_pe_fixture_set name)
  set(files)
  if(VESPER_PE_FIXTURES)
    foreach(f ${ARGN})
      list(APPEND files ${VESPER_PE_FIXTURES}/${f})
    endforeach()
  endif()
  add_custom_target(${name} DEPENDS ${files})
  add_dependencies(vesper_pe_fixtures ${name})
endfunction()
