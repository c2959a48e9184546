/*
 * Generates the constants file that names each resource id, either as a C++ header with #define
 * lines inside an include guard or as a Pascal unit, chosen by the project's CppOutput flag.
 * TConstsBuilder collects the lines. Build writes the opening, Sections adds one section for each
 * non-empty list, and then the closing lines follow. Each section is announced through the status
 * callback and closed with a dash line (C++) or an empty line (Pascal). WriteConstsFile saves the
 * collected lines under the project's constants file name.
 */
#include "wizards/resedit/core/ResConsts.h"

#include <algorithm>
#include <set>

#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/StrUtils.h"
#include "wizards/resedit/core/ResText.h"
#include "wizards/resedit/core/Resources.h"

namespace vesper::resedit {

namespace {

// These tables are indexed by an entry's compression and kind, and callers use index 0 for any
// value outside them.
const char* kCompressionWords[] = {"Uncompressed", "RLE compression", "LZH compression"};
const char* kKindWords[] = {"RCDATA", "WAVE", "AVI", "Delphi Form"};

// A Pascal brace comment ends at the first "}": keep the text from ending it.
std::string PascalCommentText(std::string_view text) { return StringReplace(text, "}", ")", true); }

// Only ASCII letters, digits and the underscore count as identifier bytes.
bool IsIdentifierByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The identifiers after a code list's prefix, one per item: every byte that
// cannot stand in a Pascal or C++ identifier becomes "_", so a valid name
// stays as it is. A name that had to change, or that repeats one met before
// (ignoring case for Pascal), gets "_2", "_3"... until it is unique; valid
// names are served first.
std::vector<std::string> CodeIdentifiers(const TNameValueList& list, bool ignoreCase) {
  std::vector<std::string> names(list.size());
  std::vector<bool> done(list.size(), false);
  std::set<std::string> used;
  // For Pascal the set stores upper-cased names, so "abc" and "ABC" collide.
  auto take = [&](const std::string& name) { return used.insert(ignoreCase ? UpperCase(name) : name).second; };
  // In the first pass, names that are already valid claim their own spelling before any altered
  // name can take it.
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string& name = list[i].Name;
    if (std::all_of(name.begin(), name.end(), IsIdentifierByte) && take(name)) names[i] = name, done[i] = true;
  }
  // In the second pass, for example, "Error Code" becomes "Error_Code". If that is taken it
  // becomes "Error_Code_2", then "_3", until the name is free.
  for (size_t i = 0; i < list.size(); ++i) {
    if (done[i]) continue;
    std::string base = list[i].Name;
    std::replace_if(base.begin(), base.end(), [](char c) { return !IsIdentifierByte(c); }, '_');
    names[i] = base;
    for (int n = 2; !take(names[i]); ++n) names[i] = base + "_" + std::to_string(n);
  }
  return names;
}

// Section writers use this length to pad names so the trailing comments line up.
template <class List>
size_t LongestName(const List& list) {
  size_t n = 0;
  for (auto& e : list.Items()) n = std::max(n, e->Name.size());
  return n;
}

class TConstsBuilder {
 public:
  TConstsBuilder(const TResources& res, const TResUserIO& io) : res_(res), io_(io), cpp_(res.CppOutput) {}

  TTextLines Build() {
    if (cpp_) {
      std::string guard = ConstsGuard(res_.ConstFileName());
      // The guard is the file name with its folder and every dot removed.
      Add({kDashLine, "#ifndef " + guard, "#define " + guard, kDashLine});
    } else {
      // The unit name is the file name without its folder and extension.
      Add({Format("Unit %s;", {ChangeFileExt(ExtractFileName(res_.ConstFileName()), "")}), "", "Interface", ""});
    }
    Sections();
    if (cpp_)
      Add({"#endif"});
    else
      Add({"", "Implementation", "", "End."});
    // ' Ready' is reported once all sections have been added.
    io_.Status(" Ready");
    return std::move(lines_);
  }

 private:
  const TResources& res_;
  const TResUserIO& io_;
  bool cpp_;
  TTextLines lines_;

  void Add(std::initializer_list<std::string> lines) { lines_.insert(lines_.end(), lines); }
  void Begin(const char* kind, const std::string& cppTitle, const std::string& pasTitle) {
    io_.Status(std::string(" Writing Consts for ") + kind + "...");
    Add({cpp_ ? cppTitle : pasTitle, ""});
  }
  void End() { Add({cpp_ ? kDashLine : ""}); }

  void Sections() {
    if (!res_.Strings.Empty()) Strings();
    if (!res_.RcData.Empty()) RcData();
    if (res_.Is32Bit && !res_.Messages.Empty()) Messages();
    if (!res_.Bitmaps.Empty()) Bitmaps();
    if (!res_.Icons.Empty()) Images("Icons", "Icon", res_.Icons);
    if (!res_.Cursors.Empty()) Images("Cursors", "Cursor", res_.Cursors);
  }

  void Strings() {
    Begin("Strings", "// Strings IDs ", "{ Strings IDs }");
    size_t longest = LongestName(res_.Strings);
    for (auto& e : res_.Strings.Items()) {
      std::string blanks = PadTo(e->Name, longest);
      std::string decl = cpp_ ? Format("#define %s System::Word(%d) %s ", {e->Name, e->Id, blanks})
                              : Format("Const %s = %5.5d; %s ", {e->Name, e->Id, blanks});
      std::string text = cpp_ ? e->Text : PascalCommentText(e->Text);
      std::string comment = cpp_ ? Format("// %s ", {text}) : Format("{ %s }", {text});
      // A comment over 129 characters is rebuilt from the first 122 text bytes, and the C++ form
      // then drops its trailing blank.
      if (comment.size() > 129)
        comment = cpp_ ? Format("// %s", {text.substr(0, 122)}) : Format("{ %s }", {text.substr(0, 122)});
      // The declaration and comment share one line only while their combined length is under 130.
      // Otherwise the comment gets its own line after an unpadded declaration.
      if (decl.size() + comment.size() < 130) {
        Add({decl + comment});
        continue;
      }
      Add({cpp_ ? Format("#define %s System::Word(%d)", {e->Name, e->Id}) : Format("Const %s = %5.5d;", {e->Name, e->Id}),
           comment});
    }
    End();
  }

  void RcData() {
    Begin("RcData", "// RCDATA IDs", "{ RcData IDs }");
    for (auto& e : res_.RcData.Items()) {
      // Kinds and compressions outside the tables print as "RCDATA" and "Uncompressed".
      const char* kind = kKindWords[e->Kind() <= rkForm ? e->Kind() : 0];
      const char* comp = kCompressionWords[e->Compression() <= rcLzh ? e->Compression() : 0];
      Add({cpp_ ? Format("#define %s System::Word(%d) // %s %s", {e->Name, e->Id, kind, comp})
                : Format("Const %s = %5.5d; { %s %s }", {e->Name, e->Id, kind, comp})});
    }
    End();
  }

  void Messages() {
    const TMessageResource& m = res_.Messages;
    Begin("Message Tables", "// Message IDs", "{ Message IDs }");
    size_t longest = LongestName(m);
    // Pascal comments show the text in the first listed language, or in the project language when
    // the table lists no languages.
    uint32_t lang = m.Languages.empty() ? res_.Language : m.Languages.front().Value;
    for (auto& e : m.Items()) {
      if (cpp_) {
        Add({Format("#define %s System::Integer(%d) // %s...", {e->Name, e->FullId, m.DisplayText(*e)})});
      } else {
        // Only the first 50 bytes of the text are shown.
        std::string text = PascalCommentText(m.Text(*e, lang).substr(0, 50));
        Add({Format("Const %s = $%8.8x; %s { %s... }", {e->Name, e->FullId, PadTo(e->Name, longest), text})});
      }
    }
    End();
    // The severity, facility and language lists follow the message ids as sections of their own,
    // and each is skipped when its list is empty.
    CodeList("Severity", "Sev_", m.Severities);
    CodeList("Facility", "Fac_", m.Facilities);
    CodeList("Language", "Lan_", m.Languages);
  }

  void CodeList(const char* title, const char* prefix, const TNameValueList& list) {
    if (list.empty()) return;
    Add({cpp_ ? Format("// %s Codes", {title}) : Format("{ %s Codes }", {title}), ""});
    // Names are made unique within this list only, and the list's prefix is added in front of them
    // afterwards.
    std::vector<std::string> names = CodeIdentifiers(list, !cpp_);
    for (size_t i = 0; i < list.size(); ++i) {
      uint32_t value = list[i].Value;
      Add({cpp_ ? Format("#define %s%s System::Integer(%d)", {prefix, names[i], value})
                : Format("Const %s%s = $%x;", {prefix, names[i], value})});
    }
    End();
  }

  void Bitmaps() {
    Begin("Bitmaps", "// BMP IDs", "{ BMP IDs }");
    for (auto& e : res_.Bitmaps.Items()) {
      std::string comp = e->Compression == rcRle ? " RLE Compression" : e->Compression == rcLzh ? " LZH Compression" : "";
      std::string byName = e->LoadByName ? " Load by Name" : "";
      std::string remark;
      // A remark is added only when the bitmap loads by name or is compressed.
      if (cpp_ && (!byName.empty() || !comp.empty())) remark = " //" + byName + comp;
      if (!cpp_ && (!byName.empty() || !comp.empty())) remark = " {" + byName + comp + " }";
      Add({cpp_ ? Format("#define %s System::Word(%d) %s", {e->Name, e->Id, remark})
                : Format("Const %s = %5.5d; %s", {e->Name, e->Id, remark})});
    }
    End();
  }

  // Icons and cursors share this writer: kind appears in the status message and title in the
  // section heading.
  template <class List>
  void Images(const char* kind, const char* title, const List& list) {
    Begin(kind, Format("// %s IDs", {title}), Format("{ %s IDs }", {title}));
    for (auto& e : list.Items()) {
      std::string remark = !e->LoadByName ? "" : cpp_ ? " // Load by Name" : " { Load by Name }";
      Add({cpp_ ? Format("#define %s System::Word(%d) %s", {e->Name, e->Id, remark})
                : Format("Const %s = %5.5d;%s", {e->Name, e->Id, remark})});
    }
    End();
  }
};

}  // namespace

std::string ConstsGuard(const std::string& fileName) {
  // Every dot is removed and the folder is dropped.
  return StringReplace(ExtractFileName(fileName), ".", "", true);
}

std::vector<std::string> ConstsLines(const TResources& res, const TResUserIO& io) {
  return TConstsBuilder(res, io).Build();
}

void WriteConstsFile(const TResources& res, const TResUserIO& io) { SaveLines(res.ConstFileName(), ConstsLines(res, io)); }

}  // namespace vesper::resedit
