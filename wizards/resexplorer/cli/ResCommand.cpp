// `vesper res`: the resources of an executable or resource file.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "platform/Files.h"
#include "platform/PeResources.h"
#include "platform/StrUtils.h"
#include "platform/Streams.h"
#include "tools/vesper/Command.h"
#include "wizards/resexplorer/core/BinaryView.h"
#include "wizards/resexplorer/core/Exe32img.h"
#include "wizards/resexplorer/core/ResFileForms.h"
#include "wizards/resexplorer/core/ResInfo.h"
#include "wizards/resexplorer/core/VerInfo.h"

namespace vesper::cli {
namespace {

using namespace vesper::resexplorer;

const char kUsage[] =
    "Usage: vesper res list FILE [--languages] [--json]\n"
    "       vesper res save FILE TYPE ITEM OUT [--raw] [--lang ID]\n"
    "       vesper res text FILE TYPE ITEM [--lang ID]\n"
    "       vesper res view FILE TYPE ITEM [--hex|--lines|--text] [--lang ID]\n"
    "\n"
    "Reads 16-, 32- and 64-bit executables and resource files (.RES .R32 .R16\n"
    ".DRS .DCR).\n"
    "  list  the file's kind (16Bit, 32Bit, 64Bit), then types and items with\n"
    "        data offset and size (hexadecimal)\n"
    "  save  writes an item in the form a file of its kind holds (icon, cursor,\n"
    "        bitmap, string-table text, form record, raw data); a GROUP ICON or\n"
    "        GROUP CURSOR becomes a complete .ico or .cur file with its images\n"
    "        (--raw: the group data alone). OUT \"-\" is standard output.\n"
    "  text  string tables (one ID,TEXT row per string; \\n \\r \\t \\\\ and \\ddd\n"
    "        stand for control characters and backslashes), forms as text,\n"
    "        version information rows\n"
    "  view  the item's data as the explorer's binary view shows them: --hex\n"
    "        (default) 16 bytes a line, offset, hex and characters, 75 columns;\n"
    "        --lines 64 characters a line; --text the data's own text lines.\n"
    "        Bytes below 0x20 and above 0x7F show as \".\" in --hex and --lines\n"
    "  --languages  list every language of each item: one row per language,\n"
    "               its id last (32-bit images and resource files)\n"
    "  --lang ID    save or show the item's data of language ID (default: the\n"
    "               first language, as the explorer shows it)\n"
    "  --json  list as a JSON array, one object per item:\n"
    "          {\"type\":T,\"name\":N,\"id\":I,\"offset\":O,\"size\":S}\n"
    "          (\"id\" only for numbered items, unpadded; with --languages also\n"
    "          \"language\":L, one object per language)\n"
    "\n"
    "TYPE and ITEM are names as 'list' shows them, compared without regard to\n"
    "case (and to blanks in TYPE); a numbered ITEM matches with or without the\n"
    "leading zeros of its kind (\"1\" = \"0001\"). The same type names serve every\n"
    "file kind. Texts are written as UTF-8.\n"
    "\n"
    "FILE \"-\" reads standard input: data that starts with \"MZ\" is read as an\n"
    "executable, anything else as a resource file.\n";

// Accepts only 1 to 9 decimal digits, so every later stoul or stol on such a name stays within 32
// bits. For example, "0001" passes, while "" and "12a" fail. A ten-digit "1234567890" also fails,
// so it is then compared only as text.
bool IsNumber(const std::string& s) {
  return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string::npos;
}

// The one name of a type for every file kind: the fixed name of a numbered
// standard type, else the name the reader gave.
std::string DisplayType(const TResourceList& list, int index) {
  // A digit-only type name, or a type with no first item, is returned as the reader gave it.
  // Otherwise the first item's ResType decides. A type from rtCursor to rtForms gets its fixed
  // name unless FixedTypeName reports "Unknown Type".
  const std::string& name = list.TypeName(index);
  const TResourceItem* first = list.Item(index);
  if (!first || IsNumber(name)) return name;
  int type = first->ResType;
  if (type >= rtCursor && type <= rtForms) {
    std::string fixed = FixedTypeName(unsigned(type));
    if (fixed != "Unknown Type") return fixed;
  }
  return name;
}

// Only spaces are removed; tabs and other blanks stay. So "GROUP ICON" becomes "GROUPICON".
std::string WithoutBlanks(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

// A TYPE argument matches either the fixed display name or the reader's own name, without regard
// to case or spaces. So "groupicon" and "GROUP ICON" both find the same type.
bool SameType(const TResourceList& list, int index, const std::string& wanted) {
  std::string w = WithoutBlanks(wanted);
  return SameText(WithoutBlanks(DisplayType(list, index)), w) || SameText(WithoutBlanks(list.TypeName(index)), w);
}

// Text equality without regard to case comes first. After that, two digit strings match by value:
// "1" against "0001" gives 1 == 1. IsNumber's length cap keeps both stoul calls in range.
bool SameName(const std::string& name, const std::string& wanted) {
  if (SameText(name, wanted)) return true;
  return IsNumber(name) && IsNumber(wanted) && std::stoul(name) == std::stoul(wanted);
}

// Resource files and 32-bit images both get "32Bit". Only an image that is neither 16-bit nor a
// resource file is opened a second time as TExe32Image to test for 64-bit.
std::string KindLabel(const TExeImage& image) {
  if (image.Is16Bit()) return "16Bit";
  if (!image.IsResFile() && TExe32Image(image.FileName()).Is64Bit()) return "64Bit";
  return "32Bit";
}

// One language of an item: its id and the item with that language's data.
struct TVariant {
  uint16_t Language = 0;
  // Owns a copy of the item that points at this language's data range. It is separate from the
  // entries of the image's resource list.
  std::unique_ptr<TResourceItem> Item;
};

// Every field is copied except Offset and Size, which take the given range. The copy is then the
// same resource pointing at another language's data.
std::unique_ptr<TResourceItem> CopyItem(const TResourceItem& item, uint32_t offset, uint32_t size) {
  auto copy = std::make_unique<TResourceItem>(item.Owner());
  copy->Name = item.Name;
  copy->Offset = offset;
  copy->Size = size;
  copy->ResType = item.ResType;
  copy->Id = item.Id;
  copy->OrdinalId = item.OrdinalId;
  copy->IsUnicode = item.IsUnicode;
  copy->Language = item.Language;
  return copy;
}

// The languages of the items of a 32-bit image, read once: for each name
// directory, keyed by its id and its first language's data, every
// language's data.
class TLanguageIndex {
 public:
  // Resource files and 16-bit images leave the index empty, so Languages returns the item alone.
  // The walk goes three levels deep: type, then name, then language. It skips entries that are not
  // directories at the first two levels, and directories at the third.
  explicit TLanguageIndex(const TExeImage& image) {
    if (image.IsResFile() || image.Is16Bit()) return;
    TExe32Image pe(image.FileName());
    pe.ResourceRoot();
    const TPeResourceTree& tree = pe.ResourceTree();
    // Each data entry's Rva minus this delta gives the offset that is stored. This keeps the key
    // comparable with the items' own Offset. For example, Rva 0x5000 with delta 0x1000 is stored
    // as 0x4000.
    uint32_t delta = pe.ResourceDelta();
    pe.Checked([&] {
      for (unsigned t = 0; t < tree.Count(0); ++t) {
        TPeResEntry type = tree.Entry(0, t);
        if (!type.IsDirectory()) continue;
        for (unsigned n = 0; n < tree.Count(type.TargetOffset()); ++n) {
          TPeResEntry name = tree.Entry(type.TargetOffset(), n);
          if (!name.IsDirectory()) continue;
          uint32_t dir = name.TargetOffset();
          std::vector<Data> languages;
          for (unsigned l = 0; l < tree.Count(dir); ++l) {
            TPeResEntry language = tree.Entry(dir, l);
            if (language.IsDirectory()) continue;
            TPeResData data = tree.Data(language.TargetOffset());
            // The language id is the entry's Name truncated to 16 bits.
            languages.push_back({uint16_t(language.Name), data.Rva - delta, data.Size});
          }
          // The key pairs the name id with the first language's range, which is the range the item
          // in the list carries. A name with no data entries gets no key. On a duplicate key,
          // emplace keeps the earlier languages.
          if (!languages.empty())
            index_.emplace(Key{name.Name, languages[0].Offset, languages[0].Size}, std::move(languages));
        }
      }
      return 0;
    });
  }

  // Every language of `item`: each record of a resource file is an item of
  // its own; an image's item holds its languages.
  std::vector<TVariant> Languages(const TResourceItem& item) const {
    // An item with no key, such as any record of a resource file, yields one variant with its own
    // language and range.
    std::vector<TVariant> found;
    // The lookup uses OrdinalId together with the item's offset and size, so the item must hold
    // its first language's range to be found.
    auto it = index_.find(Key{item.OrdinalId, item.Offset, item.Size});
    if (it == index_.end()) {
      found.push_back({item.Language, CopyItem(item, item.Offset, item.Size)});
      return found;
    }
    for (const Data& d : it->second) found.push_back({d.Language, CopyItem(item, d.Offset, d.Size)});
    return found;
  }

 private:
  struct Data {
    uint16_t Language;
    uint32_t Offset, Size;
  };
  using Key = std::tuple<uint32_t, uint32_t, uint32_t>;  // name id, first offset, first size
  std::map<Key, std::vector<Data>> index_;
};

// The extension that makes the reader take standard input's data for what it
// is: an executable starts with "MZ", a resource file never does.
std::string StdinSuffix(std::string_view data) { return data.substr(0, 2) == "MZ" ? ".exe" : ".res"; }

// Without --languages, no index is built and each item prints once. With it, the index is read
// once for the whole listing.
int List(const TExeImage& image, const std::string& shown, bool json, bool languages) {
  const TResourceList& list = image.Resources();
  std::optional<TLanguageIndex> index;
  if (languages) index.emplace(image);
  TJsonLines lines(json);
  if (!json) std::printf("%s (%s)\n", shown.c_str(), KindLabel(image).c_str());
  for (int t = 0; t < list.Count(); ++t) {
    std::string type = OutText(DisplayType(list, t));
    if (!json) std::printf("%s\n", type.c_str());
    for (const TResourceItem* shown : list.Items(t)) {
      std::string name = OutText(shown->Name);
      std::vector<TVariant> variants;
      if (index) variants = index->Languages(*shown);
      // With --languages, the row count equals the item's variant count, which is at least one.
      size_t rows = languages ? variants.size() : 1;
      for (size_t v = 0; v < rows; ++v) {
        const TResourceItem* item = languages ? variants[v].Item.get() : shown;
        if (!json) {
          // The offset is zero-padded to 7 uppercase hex digits and the size to 5. For example,
          // offset 0x4A0 and size 0x2C print as "00004A0 0002C".
          std::printf("    %s %.7X %.5X", PadRight(name, 32).c_str(), unsigned(item->Offset), unsigned(item->Size));
          if (languages) std::printf(" %u", unsigned(variants[v].Language));
          std::printf("\n");
          continue;
        }
        TJsonObject o;
        o.Str("type", type).Str("name", name);
        // The id appears only for digit names, unpadded: "0001" gives 1. IsNumber's 9-digit cap
        // keeps stol in range.
        if (IsNumber(item->Name)) o.Num("id", std::stol(item->Name));
        o.Num("offset", item->Offset).Num("size", item->Size);
        if (languages) o.Num("language", variants[v].Language);
        lines.Add(o.Text());
      }
    }
  }
  lines.Close();
  return kExitOk;
}

// Returns the first type that SameType accepts, or -1 when none does.
int TypeIndex(const TExeImage& image, const std::string& type) {
  const TResourceList& list = image.Resources();
  for (int t = 0; t < list.Count(); ++t)
    if (SameType(list, t, type)) return t;
  return -1;
}

// A type index of -1 returns null. Otherwise the first item whose name SameName accepts is
// returned.
const TResourceItem* FindIn(const TExeImage& image, int typeIndex, const std::string& name) {
  if (typeIndex < 0) return nullptr;
  for (const TResourceItem* item : image.Resources().Items(typeIndex))
    if (SameName(item->Name, name)) return item;
  return nullptr;
}

// The error repeats TYPE and ITEM as they were typed.
const TResourceItem& Find(const TExeImage& image, const std::string& type, const std::string& name) {
  const TResourceItem* item = FindIn(image, TypeIndex(image, type), name);
  if (!item) throw Exception("no resource " + type + " " + name);
  return *item;
}

// The item's data in language `lang` (a decimal id).
std::unique_ptr<TResourceItem> FindLanguage(const TExeImage& image, const std::string& type, const std::string& name,
                                            const std::string& lang) {
  // The language index is built on every call. A type that is not found, or a non-numeric ID, goes
  // straight to the throw. An ID above 65535 can never equal the 16-bit Language, so it also
  // throws.
  int typeIndex = TypeIndex(image, type);
  TLanguageIndex index(image);
  if (typeIndex >= 0 && IsNumber(lang))
    for (const TResourceItem* item : image.Resources().Items(typeIndex)) {
      if (!SameName(item->Name, name)) continue;
      for (TVariant& v : index.Languages(*item))
        if (v.Language == std::stoul(lang)) return std::move(v.Item);
    }
  throw Exception("no resource " + type + " " + name + " in language " + lang);
}

// The data of a group icon or cursor with its images; the item's file form
// for any other kind.
std::string SaveForm(const TExeImage& image, const TResourceItem& item, bool raw) {
  // With --raw, the item's data is returned as is for every kind, not only for groups. Non-group
  // items are otherwise written through SaveToStream.
  bool group = item.ResType == rtGroupIcon || item.ResType == rtGroupCursor;
  if (raw || !group) {
    if (raw) return item.Data();
    TMemoryStream stream;
    item.SaveToStream(stream);
    return stream.DataString();
  }
  bool cursor = item.ResType == rtGroupCursor;
  // The images' type is found by its fixed name through TypeIndex. If it is absent, the result is
  // -1, and FindIn then returns null for every image id.
  int images = TypeIndex(image, FixedTypeName(cursor ? rtCursor : rtIcon));
  return GroupFileFromResource(item.Data(), cursor, [&](uint16_t id) -> std::optional<std::string> {
    // The image id is turned into decimal text. SameName lets "1" find an item named "0001".
    const TResourceItem* part = FindIn(image, images, std::to_string(id));
    // A missing image is reported as nullopt; GroupFileFromResource decides what happens then.
    if (!part) return std::nullopt;
    return part->Data();
  });
}

// A string row's text on one line: control characters and backslashes as
// the escapes string texts are written with.
std::string EscapedRow(const std::string& text) { return EscapeControls(text, TControlEscape::Octal); }

// Only string tables, forms and version information have a text form. Any other type throws before
// anything is written.
int Text(const TExeImage& image, const std::string& type, const TResourceItem& item) {
  std::string out;
  if (item.ResType == rtString) {
    for (auto& [id, text] : StringTableEntries(item.Data(), StringTableFirstId(item), item.IsUnicode, true))
      out += std::to_string(id) + "," + EscapedRow(text) + "\n";
  } else if (item.ResType == rtForms) {
    out = LfLines(OutText(item.FormText()));
  } else if (item.ResType == rtVersion) {
    // Each version title is padded to 18 characters, followed by one space and then the value.
    for (auto& row : VersionRows(image, item, true)) out += PadRight(row.Title, 18) + " " + row.Value + "\n";
  } else {
    throw Exception("no text form for resources of type " + type);
  }
  WriteStdout(out);
  return kExitOk;
}

// The binary view's lines of the item, one per output line.
int View(const TResourceItem& item, TBinaryMode mode) {
  // Output is written in batches once it reaches 1 MiB (1 << 20 = 1048576 bytes), so a large item
  // never holds all its lines at once. The final write sends whatever remains, even if that is
  // nothing.
  std::string data = item.Data();
  std::string out;
  BuildBinaryLines(data, mode, [&](std::string_view line) {
    out.append(line);
    out.push_back('\n');
    if (out.size() >= (1u << 20)) {
      WriteStdout(out);
      out.clear();
    }
  });
  WriteStdout(out);
  return kExitOk;
}

int RunRes(const std::vector<std::string>& args) {
  const Command& self = *FindCommand("res");
  TArgs a = ParseArgs(args, {{"--json"}, {"--raw"}, {"--languages"}, {"--lang", true}, {"--hex"}, {"--lines"}, {"--text"}});
  if (!a.error.empty()) return UsageError(self, a.error);
  if (a.pos.empty()) return UsageError(self, "expected list, save, text or view");
  const std::string& verb = a.pos[0];
  // The count includes the verb itself: list FILE is 2, and save FILE TYPE ITEM OUT is 5. For
  // example, "save a.exe ICON 1" has 4 positional arguments, so the message says "save takes 4
  // arguments".
  size_t want = verb == "list" ? 2 : verb == "save" ? 5 : verb == "text" || verb == "view" ? 4 : 0;
  if (want == 0) return UsageError(self, "unknown action '" + verb + "'");
  if (a.pos.size() != want) return UsageError(self, verb + " takes " + std::to_string(want - 1) + " arguments");
  // Each Has result adds one, so more than one mode flag is refused.
  int modes = a.Has("--hex") + a.Has("--lines") + a.Has("--text");
  if (modes > 1) return UsageError(self, "choose one of --hex, --lines and --text");
  if (modes && verb != "view") return UsageError(self, "--hex, --lines and --text are options of view");
  // Hex is the default. The mode is worked out for every verb, but only view uses it.
  TBinaryMode mode = a.Has("--lines") ? TBinaryMode::Chars : a.Has("--text") ? TBinaryMode::Text : TBinaryMode::Hex;
  // This is the name used in listings and error messages. Standard input shows as kStdinName, not
  // "-".
  const std::string file = a.pos[1] == "-" ? kStdinName : a.pos[1];
  std::optional<TInputFile> input;
  try {
    // The raw argument is passed, with StdinSuffix, so that the data is read as an executable or a
    // resource file.
    input.emplace(a.pos[1], StdinSuffix);
    TExeImage image(input->Path());
    if (verb == "list") return List(image, file, a.Has("--json"), a.Has("--languages"));
    std::unique_ptr<TResourceItem> picked;
    // --lang yields a copy owned by picked. Without it, item refers into the image's own list,
    // which lives until the try block ends.
    if (a.Has("--lang")) picked = FindLanguage(image, a.pos[2], a.pos[3], a.Opt("--lang"));
    const TResourceItem& item = picked ? *picked : Find(image, a.pos[2], a.pos[3]);
    if (verb == "text") return Text(image, a.pos[2], item);
    if (verb == "view") return View(item, mode);
    std::string data = SaveForm(image, item, a.Has("--raw"));
    WriteOutput(a.pos[4], data);
    return kExitOk;
  } catch (const std::exception& e) {
    // Errors are reported against the shown name. The message goes through input->Named only once
    // the input has been opened.
    return FileFail(file, input ? input->Named(e.what()) : e.what());
  }
}

// Registers RunRes under "res", with kUsage as its usage text.
VESPER_COMMAND("res", "list, save or show the resources of an executable or resource file", kUsage, RunRes);

}  // namespace
}  // namespace vesper::cli
