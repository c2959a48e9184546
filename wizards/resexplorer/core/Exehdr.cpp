/*
 * Reads a 16-bit executable's headers from a stream. It reads the 64-byte DOS header and then,
 * when the DOS header points to one, the 64-byte NE header and its entry table. When the NE byte
 * at 0x36 is 2, it also reads the resource table with its types, entries and names. Each step
 * returns a numeric code, and the first non-zero code ends the walk. The public ReadExeHeaders
 * turns allocation and stream failures into codes and resets the headers whenever the result is
 * not ehOk.
 */
#include "wizards/resexplorer/core/Exehdr.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/ByteReader.h"
#include "platform/Exception.h"
#include "platform/Streams.h"

namespace vesper::resexplorer {
namespace {

// A reader over borrowed bytes: the buffer must outlive it, and bytes written into the buffer
// after the reader is made are still seen by it.
TByteReader Bytes(const uint8_t* data, size_t size) {
  return TByteReader(std::string_view(reinterpret_cast<const char*>(data), size));
}

template <size_t N>
TByteReader Bytes(const std::array<uint8_t, N>& data) {
  return Bytes(data.data(), N);
}

bool ReadExact(TStream& s, void* buffer, size_t count) { return s.Read(buffer, count) == count; }

// Succeeds only when the stream lands exactly at `pos`; a negative position fails without seeking.
bool SeekTo(TStream& s, int64_t pos) { return pos >= 0 && s.Seek(pos, SeekOrigin::Beginning) == pos; }

// A name of the resource table: a length byte and that many bytes.
int ReadTableName(TStream& s, int64_t tableStart, uint16_t offset, std::string& name) {
  uint8_t len;
  if (!SeekTo(s, tableStart + offset) || !ReadExact(s, &len, 1)) return ehReadFailed;
  name.assign(len, '\0');
  if (len && !ReadExact(s, name.data(), len)) return ehReadFailed;
  return ehOk;
}

// Type records are 8 bytes and the list ends at a zero type id, so only 2 bytes are read first.
// The reader `e` views the whole array, so its Fields call sees the 6 bytes read afterwards and
// continues after the id.
int ReadTypes(TStream& s, TExeHeaders& h) {
  for (;;) {
    std::array<uint8_t, 8> entry;
    if (!ReadExact(s, entry.data(), 2)) return ehReadFailed;
    TByteReader e = Bytes(entry);
    TTypeInfo type;
    type.TypeId = e.U16("a type id");
    if (type.TypeId == 0) return ehOk;
    if (!ReadExact(s, entry.data() + 2, 6)) return ehReadFailed;
    e.Fields("a type", type.Count, type.Reserved);
    // Each resource entry is 12 bytes, six words; for example Count 3 reads 36 bytes.
    std::vector<uint8_t> raw(size_t(type.Count) * 12);
    if (!raw.empty() && !ReadExact(s, raw.data(), raw.size())) return ehReadFailed;
    TByteReader names = Bytes(raw.data(), raw.size());
    type.Resources.resize(type.Count);
    for (TNameInfo& r : type.Resources)
      names.Fields("a resource entry", r.Offset, r.Length, r.Flags, r.Id, r.Handle, r.Usage);
    h.Types.push_back(std::move(type));
  }
}

int ReadNames(TStream& s, TExeHeaders& h, int64_t tableStart) {
  for (TTypeInfo& type : h.Types) {
    // A clear high bit makes the id an offset of a length-prefixed name in the resource table; a
    // set high bit marks a number, and no name is read.
    if (!(type.TypeId & 0x8000)) {
      if (int rc = ReadTableName(s, tableStart, type.TypeId, type.Name)) return rc;
    }
    for (TNameInfo& r : type.Resources) {
      if (r.Id & 0x8000) continue;
      if (int rc = ReadTableName(s, tableStart, r.Id, r.Name)) return rc;
    }
  }
  return ehOk;
}

int ReadResourceTable(TStream& s, TExeHeaders& h, uint32_t newOffset) {
  const TByteReader ne = Bytes(h.NewHeader);
  uint16_t tableOffset = ne.U16At(0x24, "the resource table offset");
  // Equal offsets mean the resource table is empty: success with no types.
  if (tableOffset == ne.U16At(0x26, "the resident name table offset")) return ehOk;
  int64_t tableStart = int64_t(newOffset) + tableOffset;
  std::array<uint8_t, 2> shift;
  if (!SeekTo(s, tableStart) || !ReadExact(s, shift.data(), 2)) return ehReadFailed;
  // The table's first word is the shift that scales every entry's offset and length.
  h.AlignShift = Bytes(shift).U16("the alignment shift");
  if (int rc = ReadTypes(s, h)) return rc;
  return ReadNames(s, h, tableStart);
}

int ReadHeaders(TStream& s, TExeHeaders& h) {
  if (!SeekTo(s, 0) || !ReadExact(s, h.DosHeader.data(), 64)) return ehReadFailed;
  if (h.DosHeader[0] != 'M' || h.DosHeader[1] != 'Z') return ehNotExecutable;
  const TByteReader dos = Bytes(h.DosHeader);
  // A relocation table offset below 0x40 is taken as a plain DOS program: the NE signature bytes
  // are zeroed and the result is success with no further headers.
  if (dos.U16At(0x18, "the relocation table offset") < 0x40) {
    h.NewHeader[0] = h.NewHeader[1] = 0;
    return ehOk;
  }
  uint32_t newOffset = dos.U32At(0x3C, "the new header offset");
  if (!SeekTo(s, newOffset) || !ReadExact(s, h.NewHeader.data(), 64)) return ehReadFailed;
  // Any other signature at the new header offset, a 32-bit image among them, gives ehNotNewExe,
  // which TExeImage uses to try the 32-bit reader.
  if (h.NewHeader[0] != 'N' || h.NewHeader[1] != 'E') return ehNotNewExe;
  const TByteReader ne = Bytes(h.NewHeader);
  // The entry table's size and offset come from the NE header, and the offset is relative to the
  // NE header itself.
  h.EntryTable.resize(ne.U16At(0x06, "the entry table size"));
  if (!SeekTo(s, int64_t(newOffset) + ne.U16At(0x04, "the entry table offset"))) return ehReadFailed;
  if (!h.EntryTable.empty() && !ReadExact(s, h.EntryTable.data(), h.EntryTable.size()))
    return ehReadFailed;
  // Only when this byte is 2 is the resource table read; otherwise the result is success with no
  // types.
  if (h.NewHeader[0x36] != 2) return ehOk;
  return ReadResourceTable(s, h, newOffset);
}

}  // namespace

int ReadExeHeaders(TStream& stream, TExeHeaders& headers) {
  int rc;
  try {
    rc = ReadHeaders(stream, headers);
  } catch (const std::bad_alloc&) {
    rc = ehNoMemory;
  } catch (const EStreamError&) {
    rc = ehReadFailed;
  }
  // A failed read leaves no partial result: every field, FileName included, goes back to its
  // default.
  if (rc != ehOk) FreeExeHeaders(headers);
  return rc;
}

int ReadExeHeaders(const std::string& fileName, TExeHeaders& headers) {
  FreeExeHeaders(headers);
  std::unique_ptr<TFileStream> file;
  try {
    // Any failure to open the file becomes ehOpenFailed.
    file = std::make_unique<TFileStream>(fileName, fmOpenRead);
  } catch (const Exception&) {
    return ehOpenFailed;
  }
  headers.FileName = fileName;
  int rc = ReadExeHeaders(*file, headers);
  // FileName is set again because a failed read clears it, so after a failure it stays empty.
  if (rc == ehOk) headers.FileName = fileName;
  return rc;
}

void FreeExeHeaders(TExeHeaders& headers) { headers = TExeHeaders{}; }

std::string ExeHeaderErrorText(int code) {
  switch (code) {
    case ehOpenFailed: return "Opening File";
    case ehNotExecutable: return "Unable to read Executable";
    case ehReadFailed: return "Read file";
    case ehNoMemory: return "Memory allocation";
    case ehNotResFile: return "Not a valid resource file";
    default: return "";
  }
}

}  // namespace vesper::resexplorer
