# The expert manager's reader of ELF dynamic symbols (the library check that
# never loads the library).
vesper_fuzz_target(expert_elf SOURCES ${CMAKE_CURRENT_LIST_DIR}/expert_elf.cpp LIBS vesexpmgcore)
