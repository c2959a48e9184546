# Starting programs with an argument vector.
list(APPEND VESPER_PLATFORM_SOURCES Process.cpp)
