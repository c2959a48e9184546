// `vesper res`: the resources of an executable or resource file.
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/Files.h"
#include "platform/StrUtils.h"
#include "platform/Streams.h"
#include "tools/vesper/Command.h"
#include "wizards/resexplorer/core/Exe32img.h"
#include "wizards/resexplorer/core/ResFileForms.h"
#include "wizards/resexplorer/core/ResInfo.h"
#include "wizards/resexplorer/core/VerInfo.h"

namespace vesper::cli {
namespace {

using namespace vesper::resexplorer;

const char kUsage[] =
    "Usage: vesper res list FILE [--json]\n"
    "       vesper res save FILE TYPE ITEM OUT [--raw]\n"
    "       vesper res text FILE TYPE ITEM\n"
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
    "  --json  list as a JSON array, one object per item:\n"
    "          {\"type\":T,\"name\":N,\"id\":I,\"offset\":O,\"size\":S}\n"
    "          (\"id\" only for numbered items, unpadded)\n"
    "\n"
    "TYPE and ITEM are names as 'list' shows them, compared without regard to\n"
    "case (and to blanks in TYPE); a numbered ITEM matches with or without the\n"
    "leading zeros of its kind (\"1\" = \"0001\"). The same type names serve every\n"
    "file kind. Texts are written as UTF-8.\n";

bool IsNumber(const std::string& s) {
  return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string::npos;
}

// The one name of a type for every file kind: the fixed name of a numbered
// standard type, else the name the reader gave.
std::string DisplayType(const TResourceList& list, int index) {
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

std::string WithoutBlanks(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

bool SameType(const TResourceList& list, int index, const std::string& wanted) {
  std::string w = WithoutBlanks(wanted);
  return SameText(WithoutBlanks(DisplayType(list, index)), w) || SameText(WithoutBlanks(list.TypeName(index)), w);
}

bool SameName(const std::string& name, const std::string& wanted) {
  if (SameText(name, wanted)) return true;
  return IsNumber(name) && IsNumber(wanted) && std::stoul(name) == std::stoul(wanted);
}

std::string KindLabel(const TExeImage& image) {
  if (image.Is16Bit()) return "16Bit";
  if (!image.IsResFile() && TExe32Image(image.FileName()).Is64Bit()) return "64Bit";
  return "32Bit";
}

int List(const TExeImage& image, bool json) {
  const TResourceList& list = image.Resources();
  TJsonLines lines(json);
  if (!json) std::printf("%s (%s)\n", image.FileName().c_str(), KindLabel(image).c_str());
  for (int t = 0; t < list.Count(); ++t) {
    std::string type = OutText(DisplayType(list, t));
    if (!json) std::printf("%s\n", type.c_str());
    for (const TResourceItem* item : list.Items(t)) {
      std::string name = OutText(item->Name);
      if (!json) {
        std::printf("    %-32s %.7X %.5X\n", name.c_str(), unsigned(item->Offset), unsigned(item->Size));
        continue;
      }
      TJsonObject o;
      o.Str("type", type).Str("name", name);
      if (IsNumber(item->Name)) o.Num("id", std::stol(item->Name));
      lines.Add(o.Num("offset", item->Offset).Num("size", item->Size).Text());
    }
  }
  lines.Close();
  return kExitOk;
}

int TypeIndex(const TExeImage& image, const std::string& type) {
  const TResourceList& list = image.Resources();
  for (int t = 0; t < list.Count(); ++t)
    if (SameType(list, t, type)) return t;
  return -1;
}

const TResourceItem* FindIn(const TExeImage& image, int typeIndex, const std::string& name) {
  if (typeIndex < 0) return nullptr;
  for (const TResourceItem* item : image.Resources().Items(typeIndex))
    if (SameName(item->Name, name)) return item;
  return nullptr;
}

const TResourceItem& Find(const TExeImage& image, const std::string& type, const std::string& name) {
  const TResourceItem* item = FindIn(image, TypeIndex(image, type), name);
  if (!item) throw Exception("no resource " + type + " " + name);
  return *item;
}

// The data of a group icon or cursor with its images; the item's file form
// for any other kind.
std::string SaveForm(const TExeImage& image, const TResourceItem& item, bool raw) {
  bool group = item.ResType == rtGroupIcon || item.ResType == rtGroupCursor;
  if (raw || !group) {
    if (raw) return item.Data();
    TMemoryStream stream;
    item.SaveToStream(stream);
    return stream.DataString();
  }
  bool cursor = item.ResType == rtGroupCursor;
  int images = TypeIndex(image, FixedTypeName(cursor ? rtCursor : rtIcon));
  return GroupFileFromResource(item.Data(), cursor, [&](uint16_t id) -> std::optional<std::string> {
    const TResourceItem* part = FindIn(image, images, std::to_string(id));
    if (!part) return std::nullopt;
    return part->Data();
  });
}

// A string row's text on one line: control characters and backslashes as
// the escapes string texts are written with.
std::string EscapedRow(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\%03o", c);
          out += buf;
        } else {
          out += char(c);
        }
    }
  }
  return out;
}

int Text(const TExeImage& image, const std::string& type, const TResourceItem& item) {
  std::string out;
  if (item.ResType == rtString) {
    for (auto& [id, text] : StringTableEntries(item.Data(), StringTableFirstId(item), item.IsUnicode, true))
      out += std::to_string(id) + "," + EscapedRow(text) + "\n";
  } else if (item.ResType == rtForms) {
    out = LfLines(OutText(item.FormText()));
  } else if (item.ResType == rtVersion) {
    char line[512];
    for (auto& row : VersionRows(image, item, true)) {
      std::snprintf(line, sizeof line, "%-18s ", row.Title.c_str());
      out += line + row.Value + "\n";
    }
  } else {
    throw Exception("no text form for resources of type " + type);
  }
  WriteStdout(out);
  return kExitOk;
}

int RunRes(const std::vector<std::string>& args) {
  const Command& self = *FindCommand("res");
  TArgs a = ParseArgs(args, {{"--json"}, {"--raw"}});
  if (!a.error.empty()) return UsageError(self, a.error);
  if (a.pos.empty()) return UsageError(self, "expected list, save or text");
  const std::string& verb = a.pos[0];
  size_t want = verb == "list" ? 2 : verb == "save" ? 5 : verb == "text" ? 4 : 0;
  if (want == 0) return UsageError(self, "unknown action '" + verb + "'");
  if (a.pos.size() != want) return UsageError(self, verb + " takes " + std::to_string(want - 1) + " arguments");
  const std::string& file = a.pos[1];
  try {
    TExeImage image(file);
    if (verb == "list") return List(image, a.Has("--json"));
    const TResourceItem& item = Find(image, a.pos[2], a.pos[3]);
    if (verb == "text") return Text(image, a.pos[2], item);
    std::string data = SaveForm(image, item, a.Has("--raw"));
    WriteOutput(a.pos[4], data);
    return kExitOk;
  } catch (const std::exception& e) {
    return FileFail(file, e.what());
  }
}

VESPER_COMMAND("res", "list, save or show the resources of an executable or resource file", kUsage, RunRes);

}  // namespace
}  // namespace vesper::cli
