/*
 * Builds a TExeImage's resource list from one of three kinds of file: a 16-bit or 32-bit resource
 * file, a 16-bit executable read through ReadExeHeaders, or a 32-bit executable walked through
 * TExe32Image. Each source yields TResourceItems that hold only a file offset and size. These are
 * gathered per type into TResourceList, which keeps types ordered by name and lets each type's
 * first item own the rest as children. Items reach a type in batches that AddSorted orders by a
 * key first. An item's data are read from the file only when asked for, and SaveToStream and
 * PictureData turn them into file forms.
 */
#include "wizards/resexplorer/core/ResInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/ByteReader.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/StrUtils.h"
#include "platform/Streams.h"
#include "wizards/resexplorer/core/Exe32img.h"
#include "wizards/resexplorer/core/Exehdr.h"
#include "wizards/resexplorer/core/ResFileForms.h"

namespace vesper::resexplorer {

// One resource of a resource file, in file order. Offset and size are absolute.
struct TExeImage::Record {
  uint16_t Zero = 0;
  uint16_t Id = 0;
  std::string Name;
  uint16_t Type = 0;  // 0xFFFF for a named type
  // Position is where the data begin, just past the record's header.
  uint32_t Position = 0;
  uint32_t Size = 0;
  std::string TypeName;
  uint16_t Language = 0;
};

namespace {

using ItemList = std::vector<std::pair<std::string, std::unique_ptr<TResourceItem>>>;

// At least four upper-case hex digits: 0x8010 gives "8010".
std::string Hex4(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", v);
  return buf;
}

// Example: type 20 gives "Unknown Type: 0x0014".
std::string UnknownTypeName(unsigned rawType) { return "Unknown Type: 0x" + Hex4(rawType); }

// Zero-padded to four digits, so 5 gives "0005"; ids of five digits keep all of them.
std::string Decimal4(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04u", v);
  return buf;
}

// Offsets and sizes of 16-bit executables are in units of 1 << shift.
uint32_t Scaled(uint16_t value, uint16_t shift) {
  // The shift is capped at 32 so the 64-bit shift stays defined; a cap of 32 gives 0 after the cut
  // to 32 bits. Example: value 3 with shift 4 gives 48.
  return uint32_t(uint64_t(value) << std::min<unsigned>(shift, 32));
}

// A type or name of a 16-bit resource file: 0xFF and an id word, or a
// zero-terminated name of at most 255 bytes.
void ReadRes16Ident(TByteReader& r, uint16_t& id, std::string& name, bool& named) {
  // The first byte, unless it is 0xFF, is kept as the name's first character. A name longer than
  // 255 bytes fails the reader, and a leading 0 gives an empty name.
  uint8_t first = r.U8("a resource type or name");
  named = first != 0xFF;
  if (!named) {
    id = r.U16("a resource id");
    return;
  }
  name.clear();
  for (uint8_t c = first; c != 0; c = r.U8("a resource name")) {
    if (name.size() == 255) r.Fail(r.Position(), "a resource name of at most 255 bytes");
    name.push_back(char(c));
  }
}

// A type or name of a 32-bit resource file: 0xFFFF and an id word, or a
// zero-terminated UTF-16 string.
void ReadRes32Ident(TByteReader& r, uint16_t& id, std::string& name, bool& named) {
  // Names are converted from UTF-16 to the ANSI code page; a leading 0 gives an empty name.
  uint16_t first = r.U16("a resource type or name");
  named = first != 0xFFFF;
  if (!named) {
    id = r.U16("a resource id");
    return;
  }
  std::u16string text;
  for (uint16_t c = first; c != 0; c = r.U16("a resource name")) text.push_back(char16_t(c));
  name = Utf16ToAnsi(text);
}

void SortItems(ItemList& items) {
  // The sort is stable, so items with equal keys keep their reading order.
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return CompareText(a.first, b.first) < 0; });
}

std::string ResFileTypeName(uint16_t type) {
  // Types 0 and 13, and types above 16 other than 256, are shown as unknown with their number.
  if (type == 0 || type == 13 || (type > 16 && type != 256)) return UnknownTypeName(type);
  return FixedTypeName(type);
}

std::string Exe16TypeName(const TTypeInfo& type) {
  // A named type uses its stored name. Numbered types keep a fixed name only for the listed ids,
  // so 11 and 13 show as unknown here.
  if (!(type.TypeId & 0x8000)) return type.Name;
  unsigned id = type.TypeId & 0x7FFF;
  if ((id >= 1 && id <= 10) || id == 12 || id == 14 || id == 15 || id == 16) return FixedTypeName(id);
  return UnknownTypeName(type.TypeId);
}

bool IsForm(std::string_view prefix) { return prefix.size() >= 4 && prefix.substr(0, 4) == "TPF0"; }

}  // namespace

std::string FixedTypeName(unsigned typeId) {
  static const char* const names[] = {
      nullptr,  "CURSOR",      "BITMAP",  "ICON",          "MENU",         "DIALOG",
      "STRINGS", "FONTDIR",    "FONT",    "ACCELERATOR",   "RCDATA",       "MESSAGE TABLE",
      "GROUP CURSOR", nullptr, "GROUP ICON", "NAME TABLE", "VERSION",      "FORMS"};
  // The gaps at 0 and 13, and ids past the table, fall through; 256 is the only name outside the
  // table.
  if (typeId < std::size(names) && names[typeId]) return names[typeId];
  if (typeId == 256) return "POP-UP HELP";
  return "Unknown Type";
}

// ---- TResourceList ----

int TResourceList::IndexOf(const std::string& typeName) const {
  // A linear search compared with SameText; -1 when no type matches.
  for (size_t i = 0; i < types_.size(); ++i)
    if (SameText(types_[i].name, typeName)) return int(i);
  return -1;
}

int TResourceList::Add(const std::string& typeName) {
  int found = IndexOf(typeName);
  if (found >= 0) return found;
  // A new type goes after any whose name CompareText ranks equal, which keeps types_ ordered. The
  // returned index holds only until the next insert, which may shift later types.
  auto at = std::upper_bound(types_.begin(), types_.end(), typeName, [](const std::string& n, const Type& t) {
    return CompareText(n, t.name) < 0;
  });
  auto inserted = types_.insert(at, Type{typeName, nullptr});
  return int(inserted - types_.begin());
}

void TResourceList::AddItem(int index, std::unique_ptr<TResourceItem> item) {
  Type& type = types_.at(size_t(index));
  // The first item of a type owns all the others as its Children; Items lists them flattened,
  // first item first.
  if (!type.first)
    type.first = std::move(item);
  else
    type.first->Children.push_back(std::move(item));
}

std::vector<const TResourceItem*> TResourceList::Items(int index) const {
  std::vector<const TResourceItem*> items;
  const TResourceItem* first = Item(index);
  if (!first) return items;
  items.push_back(first);
  for (auto& child : first->Children) items.push_back(child.get());
  return items;
}

// ---- TResourceItem ----

void TResourceItem::LoadData(TMemoryStream& stream) const {
  // The stream is emptied, filled, then rewound, so the caller reads the data from the start.
  stream.SetSize(0);
  stream.SetPosition(0);
  stream.WriteString(Data());
  stream.SetPosition(0);
}

std::string TResourceItem::Data() const {
  std::string data;
  // An empty step reads the whole item without stopping.
  ReadData(data, {});
  return data;
}

bool TResourceItem::ReadData(std::string& data, const std::function<bool()>& step) const {
  constexpr size_t kPiece = 4u << 20;
  // `step` may free this item and then answers false: nothing of it is
  // used after the first call.
  const size_t size = Size;
  TFileStream file(owner_.FileName(), fmOpenRead);
  // The item is checked against the file's current size, so an item reaching past the end raises
  // SDataOutsideFile before any read.
  if (uint64_t(Offset) + size > uint64_t(file.Size())) throw EExeImage(SDataOutsideFile);
  file.Seek(Offset, SeekOrigin::Beginning);
  data.clear();
  data.reserve(size);
  while (data.size() < size) {
    // Data are read in 4 MiB pieces: a 10 MiB item is read as 4, 4 and 2 MiB, with `step` called
    // after each piece.
    size_t done = data.size(), count = std::min(kPiece, size - done);
    data.resize(done + count);
    file.ReadBuffer(data.data() + done, count);
    if (step && !step()) return false;
  }
  return true;
}

void TResourceItem::SaveToStream(TStream& stream) const {
  std::string data = Data();
  // Icons, cursors and bitmaps become image files, string tables become "id,text" lines and forms
  // become resource records; any other type is written raw.
  switch (ResType) {
    case rtCursor:
    case rtIcon: stream.WriteString(IconFileFromResource(data, ResType == rtCursor)); break;
    case rtBitmap: stream.WriteString(BitmapFileFromResource(data, Size)); break;
    case rtString: stream.WriteString(StringTableText(data, StringTableFirstId(*this), IsUnicode)); break;
    case rtForms: stream.WriteString(FormResourceRecord(Name, data)); break;
    default: stream.WriteString(data);
  }
}

std::string TResourceItem::PictureData() const {
  switch (ResType) {
    case rtCursor:
    case rtIcon: return IconFileFromResource(Data(), ResType == rtCursor);
    case rtBitmap: return BitmapFileFromResource(Data(), Size);
    default: throw EExeImage(SNotPictureType);
  }
}

std::string TResourceItem::FormText() const { return FormDataToText(Data()); }

// ---- TExeImage ----

TExeImage::TExeImage(std::string fileName) : fileName_(std::move(fileName)) {
  // The upper-cased extension is searched for anywhere in SResFileExtensions. A match reads the
  // file as a resource file without looking at executable headers.
  std::string ext = UpperCase(ExtractFileExt(fileName_));
  if (!ext.empty() && std::string_view(SResFileExtensions).find(ext) != std::string_view::npos) {
    ReadResFile();
    return;
  }
  TExeHeaders headers;
  int rc = ReadExeHeaders(fileName_, headers);
  // ehOk means a 16-bit executable, or a plain DOS one with no types. ehNotNewExe sends the file
  // to the 32-bit reader, and every other code is raised with its message.
  if (rc == ehOk) {
    is16Bit_ = true;
    ReadExe16(headers);
  } else if (rc == ehNotNewExe) {
    ReadExe32();
  } else {
    throw EExeImage(ExeHeaderErrorText(rc));
  }
}

TExeImage::~TExeImage() = default;

const TResourceItem* TExeImage::FindItem(const std::string& typeName, const std::string& itemName) const {
  int index = resources_.IndexOf(typeName);
  // Type and item names are compared with SameText, and the first match wins.
  if (index < 0) return nullptr;
  for (const TResourceItem* item : resources_.Items(index))
    if (SameText(item->Name, itemName)) return item;
  return nullptr;
}

void TExeImage::AddSorted(const std::string& typeName, ItemList& items) {
  SortItems(items);
  int index = resources_.Add(typeName);
  // After sorting, the batch's first item becomes the type's head only when the type has none yet;
  // every other item is appended to the head's children.
  for (auto& [key, item] : items) resources_.AddItem(index, std::move(item));
  items.clear();
}

void TExeImage::ReadResFile() {
  TMemoryStream data;
  try {
    // A file that cannot be loaded raises the same message as a failed open.
    data.LoadFromFile(fileName_);
  } catch (const Exception&) {
    throw EExeImage(ExeHeaderErrorText(ehOpenFailed));
  }
  TByteReader r(data.DataString(), fileName_);
  isResFile_ = true;
  // A 32-bit resource file starts with an empty record: size 0, header size 32, and 0xFFFF and 0
  // as its type words.
  if (r.Has(0, 12) && r.U32At(0, "the header") == 0 && r.U32At(4, "the header") == 32 &&
      r.U16At(8, "the header") == 0xFFFF && r.U16At(10, "the header") == 0) {
    is16Bit_ = false;
    ReadRes32Records(r);
  } else if (r.Has(0, 12) && r.U8At(0, "the header") == 0xFF && r.U16At(4, "the header") != 0) {
    is16Bit_ = true;
    ReadRes16Records(r);
  } else {
    throw EExeImage(SNotValidResFile);
  }
  // is16Bit_ is set before GroupRecords because GroupRecords uses it to set IsUnicode.
  GroupRecords();
}

// Records up to the first one that does not fit in the file.
void TExeImage::ReadRes16Records(TByteReader& r) {
  try {
    for (;;) {
      Record rec;
      bool typeNamed, nameNamed;
      ReadRes16Ident(r, rec.Type, rec.TypeName, typeNamed);
      ReadRes16Ident(r, rec.Id, rec.Name, nameNamed);
      r.U16("the memory flags");
      rec.Size = r.U32("a resource size");
      if (typeNamed) rec.Type = 0xFFFF;
      if (!nameNamed) rec.Name = Decimal4(rec.Id);
      // The data start right after the header; a position that does not fit in 32 bits ends the
      // list.
      uint64_t pos = r.Position();
      if (pos > UINT32_MAX) return;
      rec.Position = uint32_t(pos);
      records_.push_back(std::move(rec));
      // The next record follows the data directly. Any read or seek error ends the list and keeps
      // the records already added.
      r.Seek(pos + records_.back().Size, "a resource");
    }
  } catch (const EByteReadError&) {
  }
}

// Records after the empty first one, up to the first that does not fit.
void TExeImage::ReadRes32Records(TByteReader& r) {
  try {
    for (bool first = true;; first = false) {
      Record rec;
      rec.Size = r.U32("a resource size");
      r.U32("a header size");
      bool typeNamed, nameNamed;
      ReadRes32Ident(r, rec.Type, rec.TypeName, typeNamed);
      ReadRes32Ident(r, rec.Id, rec.Name, nameNamed);
      // Type and name are padded to a 4-byte boundary before the rest of the header.
      r.Align(4);
      r.Skip(6, "a resource header");  // data version, memory flags
      rec.Language = r.U16("a language id");
      r.Skip(8, "a resource header");  // version, characteristics
      uint64_t pos = r.Position();
      if (pos > UINT32_MAX) return;
      if (typeNamed) rec.Type = 0xFFFF;
      if (!nameNamed) rec.Name = Decimal4(rec.Id);
      rec.Position = uint32_t(pos);
      // The first record is the empty marker that ReadResFile checked, and it is not kept.
      if (!first) records_.push_back(rec);
      // Records start on 4-byte boundaries: data at 40 with size 5 put the next record at 48.
      r.Seek((pos + rec.Size + 3) & ~uint64_t(3), "a resource");
    }
  } catch (const EByteReadError&) {
  }
}

void TExeImage::GroupRecords() {
  size_t i = 0;
  // Runs of adjacent records with the same type, and the same name for named types, form one
  // batch. For example, types 2, 2, 3, 2 give three batches, and the last is appended to the type
  // of the first. Sorting only reorders items within a batch.
  while (i < records_.size()) {
    const Record& head = records_[i];
    std::string typeName = head.Type == 0xFFFF ? head.TypeName : ResFileTypeName(head.Type);
    ItemList batch;
    for (; i < records_.size(); ++i) {
      const Record& r = records_[i];
      if (r.Type != head.Type || (r.Type == 0xFFFF && r.TypeName != head.TypeName)) break;
      auto item = std::make_unique<TResourceItem>(*this);
      item->Name = r.Name;
      item->Offset = r.Position;
      item->Size = r.Size;
      item->ResType = r.Type;
      item->Id = r.Id;
      item->OrdinalId = r.Id;
      // Items are marked Unicode only for 32-bit resource files.
      item->IsUnicode = !is16Bit_;
      item->Language = r.Language;
      batch.emplace_back(r.Name, std::move(item));
    }
    AddSorted(typeName, batch);
  }
}

void TExeImage::ReadExe16(const TExeHeaders& headers) {
  // AlignShift is kept even when there are no types; the file is opened only when there are some.
  resources_.AlignShift = headers.AlignShift;
  if (headers.Types.empty()) return;
  TFileStream file(fileName_, fmOpenRead);
  for (size_t t = 0; t < headers.Types.size(); ++t) ReadExe16Type(file, headers, t);
}

void TExeImage::ReadExe16Type(TStream& file, const TExeHeaders& headers, size_t typeIndex) {
  const TTypeInfo& type = headers.Types[typeIndex];
  std::string typeName = Exe16TypeName(type);
  bool rcdata = typeName == "RCDATA";
  ItemList forms, others;
  for (const TNameInfo& r : type.Resources) {
    auto item = std::make_unique<TResourceItem>(*this);
    std::string key;
    // For a numbered item, Id 0x8005 gives the key "0x80055" and the name "5", which is the text
    // after the first six characters. A named item uses its name as both key and name.
    if (r.Id & 0x8000) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "0x%04X%u", unsigned(r.Id), unsigned(r.Id & 0x7FFF));
      key = buf;
      item->Name = key.substr(6);
    } else {
      key = item->Name = r.Name;
    }
    item->Offset = Scaled(r.Offset, headers.AlignShift);
    item->Size = Scaled(r.Length, headers.AlignShift);
    // Named types get ResType 0; numbered ones get their id without the flag bit.
    item->ResType = (type.TypeId & 0x8000) ? (type.TypeId & 0x7FFF) : 0;
    item->Id = r.Id;
    item->IsUnicode = false;
    bool form = false;
    // Only RCDATA items are checked. Those whose data start with "TPF0" become forms and are
    // listed under the FORMS type, while a short read leaves an item as RCDATA.
    if (rcdata) {
      char magic[4];
      file.Seek(item->Offset, SeekOrigin::Beginning);
      form = file.Read(magic, 4) == 4 && IsForm(std::string_view(magic, 4));
    }
    if (form) item->ResType = rtForms;
    (form ? forms : others).emplace_back(key, std::move(item));
  }
  if (!forms.empty()) AddSorted(FixedTypeName(rtForms), forms);
  // Other types are added even when empty; RCDATA is added only when some item is not a form.
  if (!others.empty() || !rcdata) AddSorted(typeName, others);
}

void TExeImage::ReadExe32() {
  // The image goes out of scope on return, so the items keep only file offsets and sizes and are
  // read again later through the file name.
  TExe32Image image(fileName_);
  TResource32List& root = image.ResourceRoot();
  // Every real item has a directory entry of its own; directories shared by
  // many entries of a hostile file would otherwise multiply without end.
  uint64_t budget = image.FileSize() / 8 + 16;
  auto take = [&budget] {
    if (budget-- == 0) throw EExe32Image("Damaged file: resource directories refer to each other");
  };
  for (int t = 0; t < root.Count(); ++t) {
    TResource32Item& type = root.Items(t);
    std::string typeName = UpperCase(type.Name());
    // The type name "STRING" is renamed to "STRINGS", the name FixedTypeName uses for string
    // tables.
    if (typeName == "STRING") typeName = "STRINGS";
    // Named types get ResType 0; numbered ones get the low 7 bits of their id.
    int resType = type.IsNamed() ? 0 : int(type.RawId() & 0x7F);
    auto makeItem = [&](TResource32Item& entry) {
      take();
      bool form = IsForm(entry.DataPrefix(4));
      auto item = std::make_unique<TResourceItem>(*this);
      item->Name = entry.Name();
      item->Size = entry.DataSize();
      item->Offset = entry.Offset();
      item->ResType = form ? int(rtForms) : resType;
      item->IsUnicode = true;
      item->OrdinalId = entry.RawId();
      item->Id = uint16_t(entry.RawId());
      return item;
    };
    ItemList forms, others;
    // A type entry without subdirectories becomes a single item made from the type entry itself.
    if (!type.IsList()) {
      others.emplace_back(type.Name(), makeItem(type));
    } else {
      TResource32List& list = type.SubList();
      bool rcdata = typeName == "RCDATA";
      for (int i = 0; i < list.Count(); ++i) {
        TResource32Item& entry = list.Items(i);
        auto item = makeItem(entry);
        bool form = rcdata && item->ResType == rtForms;
        char key[32];
        // Items other than forms sort by their hex id before the name, as in "0x0065 - 101"; forms
        // sort by name alone.
        std::snprintf(key, sizeof key, "0x%04X - ", entry.RawId());
        std::string sortKey = form ? item->Name : key + item->Name;
        (form ? forms : others).emplace_back(sortKey, std::move(item));
      }
      if (rcdata) {
        if (!forms.empty()) AddSorted(FixedTypeName(rtForms), forms);
        // An RCDATA type that holds only forms is not added at all.
        if (others.empty()) continue;
      }
    }
    AddSorted(typeName, others);
  }
}

}  // namespace vesper::resexplorer
