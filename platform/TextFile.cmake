# Text files as editors keep them (encoding, line ends, saves through links,
# backups) and binary forms edited as text.
list(APPEND VESPER_PLATFORM_SOURCES TextFile.cpp FormTextFile.cpp)
