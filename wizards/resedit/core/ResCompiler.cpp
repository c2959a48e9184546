/*
 * Turns a loaded resource project into the bytes of a 32-bit or 16-bit resource file and writes
 * them to the project's output name. Compile first runs PreCheck, which only looks for the files
 * that entries name. CompileBytes then writes the file start, followed by one section per kind
 * that the switches enable, in a fixed order: version, strings, message tables, RCDATA, bitmaps,
 * cursors, icons. The compiler keeps running icon and cursor image ids and a left-out list, and
 * resets all of them at the start of each CompileBytes. CompileCommand and CompileOnSave wrap a
 * compile and then write the constants file.
 */
#include "wizards/resedit/core/ResCompiler.h"

#include <map>

#include "platform/ByteReader.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/compress/Compress.h"
#include "wizards/resedit/core/IconFile.h"
#include "wizards/resedit/core/ResChecks.h"
#include "wizards/resedit/core/ResConsts.h"
#include "wizards/resedit/core/ResRecord.h"
#include "wizards/resedit/core/Resources.h"
#include "wizards/resedit/core/VersionRecord.h"

namespace vesper::resedit {

namespace {

// Load-by-name entries are keyed by their name text, and all others by their numeric id.
TResName EntryName(const TResEntry& e, bool byName) {
  return byName ? TResName::Text(e.Name) : TResName::Number(e.Id);
}

// The form name and header size of a form file with a 16-bit RCDATA
// resource header; false when the file has no such header.
bool ParseFormHeader(const std::string& bytes, std::string& name, size_t& headerSize) {
  // The header must begin with the bytes 255, 10, 0, followed by a zero-terminated name.
  if (bytes.size() < 3 || uint8_t(bytes[0]) != 255 || uint8_t(bytes[1]) != 10 || bytes[2] != 0) return false;
  size_t end = bytes.find('\0', 3);
  // The terminator must lie before offset 129, so the name holds at most 125 bytes.
  if (end == std::string::npos || end >= 129) return false;
  name = bytes.substr(3, end - 3);
  // The header is 3 lead bytes, the name, its terminator and 6 more bytes. For example, a 4-byte
  // name gives 3 + 4 + 1 + 6 = 14.
  headerSize = name.size() + 10;
  return !name.empty() && headerSize <= bytes.size();
}

void AppendStringSlot(std::string& data, const std::string& text, bool is32) {
  // Texts without a backslash are used as they are, which skips the decode pass.
  std::string decoded = text.find('\\') == std::string::npos ? text : DecodeEscapes(text);
  if (!is32) {
    // A 16-bit slot is one length byte followed by at most 255 bytes, so a 300-byte text is cut to
    // 255.
    data += char(std::min<size_t>(decoded.size(), 255));
    data.append(decoded, 0, 255);
    return;
  }
  // A 32-bit slot is a 16-bit count of UTF-16 units followed by the units, each written
  // little-endian.
  std::u16string wide = AnsiToUtf16(decoded);
  AppendLE(data, uint16_t(wide.size()));
  for (char16_t c : wide) AppendLE(data, uint16_t(c));
}

// Bit count of an icon group entry: the directory's own when it has one,
// else derived from the colour count.
uint16_t GroupBitCount(const TIconDirEntry& d, bool is32) {
  if (d.BitCount != 0) return d.BitCount;
  // When the directory has no bit count, 2 colours give 1 bit and 16 colours give 16/4 = 4. A
  // count of 0 gives 24 for 32-bit output and 0 for 16-bit output.
  if (d.ColorCount == 2) return 1;
  if (d.ColorCount == 0) return is32 ? 24 : 0;
  return uint16_t(d.ColorCount / 4);
}

}  // namespace

std::string ResolveResFile(const TResources& res, const std::string& fileName) {
  // A path that exists as given is returned first.
  if (FileExists(fileName)) return fileName;
  // A name that contains '/' already names a folder, so it is not looked up in the project folder.
  if (fileName.find('/') != std::string::npos) return {};
  std::string inProject = ExtractFilePath(res.FileName()) + fileName;
  return FileExists(inProject) ? inProject : std::string();
}

TResCompiler::TResCompiler(TResources& res, const TResUserIO& io, TCompileSwitches switches)
    : res_(res), io_(io), sw_(switches) {}

std::vector<std::string> TResCompiler::PreCheck() const {
  std::vector<std::string> lines;
  // Only entries whose file cannot be resolved produce a line. Strings, messages and version need
  // no files, so they are not checked.
  auto check = [&](const char* kind, const auto& list) {
    for (auto& e : list.Items())
      if (ResolveResFile(res_, e->FileName).empty()) lines.push_back(Format("%s : %s", {kind, e->FileName}));
  };
  check("RcData", res_.RcData);
  check("Bitmap", res_.Bitmaps);
  check("Cursor", res_.Cursors);
  check("Icon", res_.Icons);
  return lines;
}

bool TResCompiler::Compile(bool is32, bool omitVersion, std::vector<std::string>* errors) {
  std::vector<std::string> lines = PreCheck();
  // errors is overwritten even when the pre-check passes, which leaves it empty in that case.
  if (errors) *errors = lines;
  if (!lines.empty()) return false;
  std::string bytes = CompileBytes(is32, omitVersion);
  const std::string& output = is32 ? res_.Res32Name() : res_.Res16Name();
  // An output of at most 32 bytes (32-bit) or of no bytes at all (16-bit) counts as holding
  // nothing, so the existing output file is deleted instead of written.
  if (int64_t(bytes.size()) <= (is32 ? 32 : 0))
    DeleteFile(output);
  else
    SaveFileAtomic(output, bytes);
  io_.Status(" Ready");
  return true;
}

std::string TResCompiler::CompileBytes(bool is32, bool omitVersion) {
  TResStream out;
  TResRecordWriter w(out, is32);
  // Image ids restart for each compile, so every compile numbers icon and cursor images from 1.
  iconIds_ = cursorIds_ = 0;
  leftOut_.clear();
  w.WriteFileStart();
  if (!omitVersion && sw_.Version) WriteVersion(w);
  if (sw_.Strings && !res_.Strings.Empty()) WriteStrings(w);
  // Message tables are written only in 32-bit output.
  if (is32 && sw_.MessageTables && !res_.Messages.Empty()) WriteMessageTables(w);
  if (sw_.RcData && !res_.RcData.Empty()) WriteRcData(w);
  if (sw_.Bitmaps && !res_.Bitmaps.Empty()) WriteBitmaps(w);
  // Cursors and icons have no emptiness test because the loops simply do nothing on an empty list.
  if (sw_.Cursors)
    for (auto& e : res_.Cursors.Items()) WriteCursor(w, *e);
  if (sw_.Icons)
    for (auto& e : res_.Icons.Items()) WriteIcon(w, *e);
  return std::move(out.DataString());
}

void TResCompiler::WriteVersion(TResRecordWriter& w) {
  io_.Status(" Compiling Version information...");
  const TVersionResource& v = res_.Version;
  std::string data = w.Is32() ? VersionRecordData32(v) : VersionRecordData16(v);
  w.WriteRecord(TResName::Number(rtVersion), TResName::Number(1), kFixedRecordFlags, v.Language, data);
}

void TResCompiler::WriteStrings(TResRecordWriter& w) {
  io_.Status(" Compiling Strings...");
  std::map<int, std::map<int, const TStringEntry*>> blocks;  // block -> slot -> entry
  // Strings go 16 to a block, and block numbers start at 1. For example, id 35 goes to block 35/16
  // + 1 = 3, slot 35 % 16 = 3.
  for (auto& e : res_.Strings.Items()) blocks[e->Id / 16 + 1][e->Id % 16] = e.get();
  for (auto& [block, slots] : blocks) {
    std::string data;
    // Every block holds all 16 slots. A slot with no string becomes one zero byte (16-bit) or a
    // zero 16-bit count (32-bit).
    for (int slot = 0; slot < 16; ++slot) {
      auto it = slots.find(slot);
      if (it != slots.end())
        AppendStringSlot(data, it->second->Text, w.Is32());
      else
        data += w.Is32() ? std::string(2, '\0') : std::string(1, '\0');
    }
    // In 32-bit output every slot is a whole number of 2-byte units, so the block size is always
    // even and 2 bytes of padding are enough to reach a multiple of 4.
    if (w.Is32() && data.size() % 4 != 0) data += std::string(2, '\0');
    w.WriteRecord(TResName::Number(rtString), TResName::Number(uint16_t(block)), kStringTableFlags,
                  res_.Language, data);
  }
}

void TResCompiler::WriteMessageTables(TResRecordWriter& w) {
  io_.Status(" Compiling Message Tables...");
  const TMessageResource& m = res_.Messages;
  struct Block {
    uint32_t Low, High;
    std::vector<const TMessageEntry*> Entries;
  };
  std::vector<Block> blocks;
  // Entries whose FullIds follow on without a gap share a block. For example, ids 5, 6, 7, 10 in
  // list order give the blocks 5-7 and 10-10.
  for (auto& e : m.Items()) {
    if (blocks.empty() || e->FullId != blocks.back().High + 1)
      blocks.push_back({e->FullId, e->FullId, {}});
    blocks.back().High = e->FullId;
    blocks.back().Entries.push_back(e.get());
  }
  // One record is written per language. Every language uses the same blocks, and only the texts
  // differ.
  for (auto& lang : m.Languages) {
    std::string head, entries;
    AppendLE<uint32_t>(head, uint32_t(blocks.size()));
    // Entry data begins after the 4-byte block count and 12 bytes per block, so with 2 blocks the
    // first entry is at offset 28.
    uint32_t offset = uint32_t(4 + blocks.size() * 12);
    for (auto& b : blocks) {
      AppendLE<uint32_t>(head, b.Low);
      AppendLE<uint32_t>(head, b.High);
      // Each block's offset points at its first entry, past the entries of all earlier blocks.
      AppendLE<uint32_t>(head, offset + uint32_t(entries.size()));
      for (const TMessageEntry* e : b.Entries) {
        // The text is capped at 0xFFFF - 5 bytes so that the entry length still fits in 16 bits.
        std::string text = m.Text(*e, lang.Value).substr(0, 0xFFFF - 5);
        // The length counts the 2-byte length, the 2-byte zero, the text and its terminator, so a
        // 10-byte text gives 15.
        AppendLE<uint16_t>(entries, uint16_t(text.size() + 5));
        AppendLE<uint16_t>(entries, 0);
        entries += text;
        entries += '\0';
      }
    }
    std::string data = head + entries;
    while (data.size() % 4) data += '\0';
    w.WriteRecord(TResName::Number(rtMessageTable), TResName::Number(1), kFixedRecordFlags, uint16_t(lang.Value),
                  data);
  }
}

std::string TResCompiler::Compressed(const std::string& path, uint8_t method) {
  io_.Status("Compressing " + path);
  // The file is read from disk here, independently of any bytes the caller already read.
  return CompressBytes(ReadFileBytes(path), TCompressMethod(method));
}

void TResCompiler::WriteRcData(TResRecordWriter& w) {
  io_.Status(" Compiling RcData...");
  for (auto& e : res_.RcData.Items()) {
    std::string path = ResolveResFile(res_, e->FileName);
    // A missing or empty file is recorded in LeftOut and skipped, and the compile continues with
    // the next entry.
    if (path.empty() || FileSizeOf(path) <= 0) {
      leftOut_.push_back(Format("RcData %s: %s is empty", {e->Name, e->FileName}));
      continue;
    }
    std::string bytes = ReadFileBytes(path);
    // Kinds beyond rkForm are compiled as plain RCDATA.
    uint8_t kind = e->Kind() <= rkForm ? uint8_t(e->Kind()) : uint8_t(rkRcData);
    std::string formName;
    size_t headerSize = 0;
    // A form needs its header, because the form name in the header becomes the resource name.
    if (kind == rkForm && !ParseFormHeader(bytes, formName, headerSize)) {
      leftOut_.push_back(Format("RcData %s: %s is not a form file with a resource header", {e->Name, path}));
      continue;
    }
    TResName name = kind == rkForm ? TResName::Text(formName) : TResName::Number(e->Id);
    const TRcDataKindInfo& info = RcDataKinds()[kind];
    // Compression is used only when the project allows it and the entry chose RLE or LZH. The
    // kind's packed type name then replaces its normal type.
    bool packed = res_.CompressionAllowed && (e->Compression() == rcRle || e->Compression() == rcLzh);
    TResName type = packed           ? TResName::Text(info.PackedType)
                    : info.TypeName ? TResName::Text(info.TypeName)
                                    : TResName::Number(rtRcData);
    // Uncompressed data drops headerSize bytes, which is 0 for every kind except forms.
    std::string data = packed ? Compressed(path, e->Compression()) : bytes.substr(headerSize);
    w.WriteRecord(type, name, ResMemoryFlags(e->MemOptions), res_.Language, data);
  }
}

void TResCompiler::WriteBitmaps(TResRecordWriter& w) {
  io_.Status(" Compiling Bitmaps...");
  const auto& items = res_.Bitmaps.Items();
  for (auto it = items.begin(); it != items.end(); ++it) {
    auto& e = *it;
    std::string path = ResolveResFile(res_, e->FileName);
    TResName name = EntryName(*e, e->LoadByName);
    uint16_t flags = ResMemoryFlags(e->MemOptions);
    // Compressed bitmaps are stored under the CMPBMP type and skip the 'BM' check below.
    if (res_.CompressionAllowed && (e->Compression == rcRle || e->Compression == rcLzh)) {
      w.WriteRecord(TResName::Text("CMPBMP"), name, flags, res_.Language, Compressed(path, e->Compression));
      continue;
    }
    std::string bytes = ReadFileBytes(path);
    // The first invalid bitmap ends the section. It and every bitmap after it go to LeftOut, while
    // the bitmaps already written stay in the output.
    if (bytes.size() < 14 || bytes[0] != 'B' || bytes[1] != 'M') {
      io_.ShowError(Format("Bitmap %s is Invalid", {path}));
      for (; it != items.end(); ++it) leftOut_.push_back(Format("Bitmap %s: %s", {(*it)->Name, (*it)->FileName}));
      return;
    }
    // The size stored at offset 2 is used only when it lies between 14 and the real file size.
    // Otherwise the real size is used. Either way the 14-byte file header is dropped, so a
    // declared 1000 in a 1200-byte file stores bytes 14 to 999.
    uint32_t declared = TByteReader(bytes, path).U32At(2, "the file size");
    size_t size = declared >= 14 && declared <= bytes.size() ? declared : bytes.size();
    w.WriteRecord(TResName::Number(rtBitmap), name, flags, res_.Language, bytes.substr(14, size - 14));
  }
}

void TResCompiler::WriteIcon(TResRecordWriter& w, const TIconEntry& e) {
  std::string path = ResolveResFile(res_, e.FileName);
  TIconFile f = ReadIconFile(ReadFileBytes(path), path);
  uint16_t flags = ResMemoryFlags(e.MemOptions);
  // Image ids run on across all icon entries of one compile, so the images of a second icon file
  // follow those of the first.
  uint16_t first = uint16_t(iconIds_ + 1);
  for (auto& d : f.Entries)
    w.WriteRecord(TResName::Number(rtIcon), TResName::Number(++iconIds_), flags, 0, d.Image);
  std::string group = f.Header;
  for (size_t i = 0; i < f.Entries.size(); ++i) {
    const TIconDirEntry& d = f.Entries[i];
    group += char(d.Width);
    group += char(d.Height);
    group += char(d.ColorCount);
    group += char(d.Reserved);
    // A planes value of 0 is written as 1.
    AppendLE<uint16_t>(group, d.Planes == 0 ? 1 : d.Planes);
    AppendLE<uint16_t>(group, GroupBitCount(d, w.Is32()));
    AppendLE<uint32_t>(group, d.BytesInRes);
    // These ids match the image records written above, in the same order.
    AppendLE<uint16_t>(group, uint16_t(first + i));
  }
  w.WriteRecord(TResName::Number(rtGroupIcon), EntryName(e, e.LoadByName), flags, 0, group);
}

void TResCompiler::WriteCursor(TResRecordWriter& w, const TIconEntry& e) {
  std::string path = ResolveResFile(res_, e.FileName);
  TIconFile f = ReadIconFile(ReadFileBytes(path), path);
  // Only the file's first directory entry and its image are used.
  const TIconDirEntry& d = f.Entries[0];
  uint16_t flags = ResMemoryFlags(e.MemOptions);
  std::string image;
  AppendLE<uint16_t>(image, d.Planes);    // hot spot x
  AppendLE<uint16_t>(image, d.BitCount);  // hot spot y
  image += d.Image;
  w.WriteRecord(TResName::Number(rtCursor), TResName::Number(++cursorIds_), flags, 0, image);
  // The group keeps the first 4 bytes of the file header and then writes its own count of 1.
  std::string group = f.Header.substr(0, 4);
  AppendLE<uint16_t>(group, 1);  // the group holds the first image only
  AppendLE<uint16_t>(group, d.Width);
  // The group height is twice the directory height.
  AppendLE<uint16_t>(group, uint16_t(d.Height * 2));
  AppendLE<uint16_t>(group, 1);
  AppendLE<uint16_t>(group, 1);
  // The image size grows by 4 for the two 16-bit hot-spot values written before the image.
  AppendLE<uint32_t>(group, d.BytesInRes + 4);
  AppendLE<uint16_t>(group, cursorIds_);
  w.WriteRecord(TResName::Number(rtGroupCursor), EntryName(e, e.LoadByName), flags, 0, group);
}

bool CompileCommand(TResources& res, bool is32, bool omitVersion, const TResUserIO& io, TCompileSwitches switches,
                    std::vector<std::string>* errors, std::vector<std::string>* leftOut) {
  // The project's flags are switched to the chosen format while compiling, so the constants
  // written afterwards follow that format.
  bool saved32 = res.Is32Bit;
  res.Is32Bit = is32;
  res.OmitVersion = omitVersion;
  struct Restore {
    TResources& r;
    bool is32;
    // The destructor also runs when the compile throws. OmitVersion returns to the NoVerResource
    // setting, not to the value it had before the call.
    ~Restore() {
      r.Is32Bit = is32;
      r.OmitVersion = r.Settings.NoVerResource;
    }
  } restore{res, saved32};
  TResCompiler compiler(res, io, switches);
  bool compiled = compiler.Compile(is32, omitVersion, errors);
  // LeftOut is handed back even when the pre-check failed, and in that case it is empty because
  // nothing was compiled.
  if (leftOut) *leftOut = compiler.LeftOut();
  if (!compiled) return false;
  WriteConstsFile(res, io);
  return true;
}

bool CompileOnSave(TResources& res, const TResUserIO& io, TCompileSwitches switches, std::vector<std::string>* errors) {
  TResCompiler compiler(res, io, switches);
  if (!compiler.Compile(res.Is32Bit, res.OmitVersion, errors)) return false;
  // The other format is compiled only after the first compile passed, and the constants file is
  // written only when every requested compile passed.
  if (res.Settings.CompileBoth && !compiler.Compile(!res.Is32Bit, res.OmitVersion, errors)) return false;
  WriteConstsFile(res, io);
  return true;
}

}  // namespace vesper::resedit
