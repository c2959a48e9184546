// A read-only memory mapping of a whole file. Reads copy out of the mapping
// under a guard: a file that shrinks while it is mapped makes the read stop
// short instead of killing the process with SIGBUS. Reads of 256 KB and more
// (whole-file scans) go through the descriptor instead. Readers of file
// formats walk the mapping in place through View() or Reader().
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ByteReader.h"
#include "platform/Exception.h"

namespace vesper {

// The file opened but could not be mapped.
VESPER_EXCEPTION(EMapError, EFOpenError)

class TMappedFile {
 public:
  TMappedFile() = default;
  ~TMappedFile();
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;

  // Raises EFOpenError when the file cannot be opened or mapped, or is not
  // a regular file.
  void Open(const std::string& path);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& FileName() const { return path_; }
  int64_t Size() const { return size_; }

  // Copies up to `count` bytes at `offset` to `out`; returns how many were
  // copied (fewer at the end of the file, or when the file has shrunk: then
  // Faulted() is true until Refresh()).
  size_t Read(int64_t offset, size_t count, char* out);
  bool Faulted() const { return faulted_; }
  // The whole mapping (empty for an empty file). Unlike Read(), reading it
  // is not guarded: it suits files that are not written while they are read.
  std::string_view View() const { return {data_, data_ ? static_cast<size_t>(size_) : 0}; }
  // A bounds-checked reader over View() whose errors name the file.
  TByteReader Reader() const { return TByteReader(View(), path_); }
  // Maps the file again at its current size; true when the size changed.
  bool Refresh();

 private:
  static constexpr size_t kBulkRead = 256 * 1024;
  size_t ReadBulk(int64_t offset, size_t count, char* out);
  void Map();
  void Unmap();

  std::string path_;
  int fd_ = -1;
  const char* data_ = nullptr;
  int64_t size_ = 0;
  bool faulted_ = false;
};

}  // namespace vesper
