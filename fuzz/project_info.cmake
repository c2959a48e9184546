# The project manager's project information: project sources and ".DOF" files.
vesper_fuzz_target(project_info SOURCES ${CMAKE_CURRENT_LIST_DIR}/project_info.cpp LIBS vesprojmcore)
