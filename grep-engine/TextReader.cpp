#include "grep-engine/TextReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "grep-engine/LineCount.h"

namespace vesper::rx {

TextReader::~TextReader() { Close(); }

int TextReader::Open(const char* fileName) { return Open(AT_FDCWD, fileName); }

int TextReader::Open(int dirFd, const char* fileName) {
  Close();
  fd_ = ::openat(dirFd, fileName, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) return errno ? errno : ENOENT;
  ended_ = false;
  pendingCr_ = false;
  return 0;
}

int TextReader::Close() {
  if (fd_ < 0) return -1;
  int rc = ::close(fd_);
  fd_ = -1;
  return rc == 0 ? 0 : -1;
}

// Translates dst[0, len) in place from `first`, its first carriage return
// or Ctrl-Z, moving the runs between such bytes: drops each carriage return
// that a line feed follows, holds back one that ends the chunk until the
// next byte is known, and ends the input at a Ctrl-Z. Returns the new
// length.
size_t TextReader::Translate(uint8_t* dst, const uint8_t* first, size_t len, std::vector<uint32_t>* drops) {
  const uint8_t* end = dst + len;
  const uint8_t* in = first;
  uint8_t* out = dst + (first - dst);
  while (in) {
    if (*in == 26) {
      end = in;
      ended_ = true;
      break;
    }
    const uint8_t* next = in + 1;
    if (next == end && !ended_) {
      pendingCr_ = true;
      break;
    }
    if (next < end && *next == '\n') {
      if (drops) drops->push_back(static_cast<uint32_t>(out - dst));
    } else {
      *out++ = '\r';
    }
    in = FindCrOrCtrlZ(next, end);
    const uint8_t* runEnd = in ? in : end;
    std::memmove(out, next, static_cast<size_t>(runEnd - next));
    out += runEnd - next;
  }
  return static_cast<size_t>(out - dst);
}

long TextReader::Read(uint8_t* dst, size_t n, std::vector<uint32_t>* drops) {
  if (n == 0) return 0;
  while (!ended_) {
    size_t have = 0;
    if (pendingCr_) {
      dst[have++] = '\r';
      pendingCr_ = false;
    }
    ssize_t got;
    do {
      got = ::read(fd_, dst + have, n - have);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return -1;
    if (got == 0) ended_ = true;
    size_t len = have + static_cast<size_t>(got);
    if (const uint8_t* first = FindCrOrCtrlZ(dst, dst + len)) len = Translate(dst, first, len, drops);
    if (len > 0) return static_cast<long>(len);
  }
  return 0;
}

}  // namespace vesper::rx
