// `vesper rc`: create, change and list resource projects (".VRF") from the
// command line through the resource editor's model.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/StrUtils.h"
#include "tools/vesper/Command.h"
#include "wizards/resedit/core/IconFile.h"
#include "wizards/resedit/core/LibraryProject.h"
#include "wizards/resedit/core/RcScript.h"
#include "wizards/resedit/core/ResChecks.h"
#include "wizards/resedit/core/ResCompiler.h"
#include "wizards/resedit/core/ResConsts.h"
#include "wizards/resedit/core/ResListings.h"
#include "wizards/resedit/core/Resources.h"

namespace vesper::cli {
namespace {

using namespace vesper::resedit;

// The help text registered with the command at the end of the file.
const char kUsage[] =
    "Usage: vesper rc new PROJECT.VRF [--defaults] [--force]\n"
    "       vesper rc show PROJECT.VRF [--json]\n"
    "       vesper rc add PROJECT.VRF KIND ARGUMENTS... [OPTIONS]\n"
    "       vesper rc delete PROJECT.VRF KIND ID\n"
    "       vesper rc set PROJECT.VRF WHAT ARGUMENTS...\n"
    "       vesper rc compile PROJECT.VRF [--16] [--no-version] [--no-compression]\n"
    "                         [--skip KIND,...] [--script FILE.RC] [--consts] [--cpp]\n"
    "       vesper rc listing PROJECT.VRF strings|history|html [--output FILE]\n"
    "       vesper rc library PROJECT.VRF FILE\n"
    "\n"
    "Creates, changes, lists and compiles resource projects.\n"
    "\n"
    "  new        an empty project; --defaults stores the settings in the file.\n"
    "             An existing file is replaced only with --force.\n"
    "  show       every section and entry of the project; --json: a JSON array,\n"
    "             one object per entry with \"kind\" (version, string, bitmap, icon,\n"
    "             cursor, rcdata, message, history, notes) and its fields\n"
    "  add        string ID NAME TEXT\n"
    "             bitmap ID NAME FILE [--options OMD] [--by-name] [--compression none|rle|lzh]\n"
    "             icon|cursor ID NAME FILE [--options OMD] [--by-name]\n"
    "             rcdata ID NAME FILE [--kind rcdata|sound|video|dfm] [--options OMD]\n"
    "                    [--compression none|rle|lzh]\n"
    "             message ID NAME TEXT [--severity N|NAME] [--facility N|NAME]\n"
    "             history AUTHOR COMMENTS   (versions and date of the version record)\n"
    "             language ID               (one of the 45 languages)\n"
    "             facility CODE NAME\n"
    "             NAME must be an identifier (letters, digits, _; blanks become\n"
    "             _). A FILE must exist and be of its kind (a bitmap starts with\n"
    "             \"BM\", icons and cursors are read, a dfm kind has its resource\n"
    "             header); it is stored with its full path.\n"
    "  delete     string|bitmap|icon|cursor|rcdata|message ID, history INDEX,\n"
    "             language ID, facility CODE\n"
    "  set        notes TEXT\n"
    "             message ID LANGUAGE-ID TEXT\n"
    "             version FIELD=VALUE...  (FileVersion=1.2.3.4, ProductVersion, Language,\n"
    "                    CharSet, FileOs, FileType, CompanyName, FileDescription,\n"
    "                    InternalName, LegalCopyright, OriginalFilename, Comments,\n"
    "                    LegalTrademarks, ProductName, SpecialBuild, PrivateBuild,\n"
    "                    FileFlags, FlagsMask, Date=YYYY-MM-DD HH:NN; or IncFileVersion)\n"
    "             setting KEY=VALUE...    (settings keys; DefaultsInVrf=1 stores them)\n"
    "\n"
    "  compile    writes the project's .R32 (--16: .R16; deleted when it would hold\n"
    "             nothing) and the constants file; --no-version leaves the version\n"
    "             record out, --no-compression compiles compressed entries plain,\n"
    "             --skip leaves kinds out (bitmaps, icons, cursors, rcdata, strings,\n"
    "             messages, version); --script also writes a resource script;\n"
    "             --consts writes only the constants file; --cpp writes it as a C++\n"
    "             header (the registry's ZeruzConstFile setting, default res__ids.h)\n"
    "             as the editor does in the C++ IDE. Missing files are listed\n"
    "             under \"Resource Compiler Errors\" and nothing is written; an\n"
    "             entry the compile leaves out (an invalid bitmap, an empty file,\n"
    "             a form without its header) is listed and the exit status is 1.\n"
    "  listing    the strings or history as text, or the history as HTML, to\n"
    "             standard output (UTF-8, LF) or to FILE (the code page, CR LF);\n"
    "             --output - is standard output\n"
    "  library    the source of a resource-only library (FILE.DPR, or FILE.MAK\n"
    "             and FILE.cpp for C++ projects)\n"
    "\n"
    "  --yes      answer Yes to the question before converting an oldest-format file\n"
    "\n"
    "Texts given (names, strings, messages, version values, notes) are UTF-8 and\n"
    "are stored in the project's code page (Windows-1252, or VESPER_ACP); a\n"
    "character the code page cannot hold is refused. Output is UTF-8. Files keep\n"
    "the line ends their format needs (CR LF in .RC scripts, constants files\n"
    "and listing files).\n"
    "A refused change prints its message and exits with 1.\n";

// Declared here so the commands below can pass the command to UsageError. It is defined at the end
// by looking up the registered "rc".
const Command& RcCommand();

using Args = TArgs;

// Options marked true take a value (read with Opt); the others are switches (read with Has).
// pos[0] is the command and pos[1] is the project file.
Args ParseRcArgs(const std::vector<std::string>& args) {
  return ParseArgs(args, {{"--yes"},
                          {"--by-name"},
                          {"--defaults"},
                          {"--force"},
                          {"--16"},
                          {"--no-version"},
                          {"--no-compression"},
                          {"--consts"},
                          {"--cpp"},
                          {"--json"},
                          {"--options", true},
                          {"--compression", true},
                          {"--kind", true},
                          {"--severity", true},
                          {"--facility", true},
                          {"--skip", true},
                          {"--script", true},
                          {"--output", true}});
}

// The project file of the running command, for the error texts.
std::string& ProjectArg() {
  // Set once in RunRc before any command runs. Every warning and refusal is prefixed with it.
  static std::string name;
  return name;
}

// Prints each notice of the model as a warning prefixed with the project name. A question is
// answered Yes only when yes is set and No otherwise, so a conversion prompt is declined without
// --yes. Other notices answer Ok.
TResUserIO ConsoleIO(bool yes) {
  return {[yes](const TResNotice& n) {
            Warn(ProjectArg() + ": " + n.Text);
            if (IsQuestion(n)) return yes ? TModalResult::mrYes : TModalResult::mrNo;
            return TModalResult::mrOk;
          },
          {}};
}

// A project in memory with the default settings and its full path; nothing is read or written
// here. The full path is what FileExists and the later file lookups use.
std::unique_ptr<TResources> NewProject(const std::string& path) {
  TResSettings s;
  auto res = std::make_unique<TResources>(s.DefaultLanguageName, uint16_t(s.Language));
  res->ApplySettings(s);
  res->SetFileName(ExpandFileName(path));
  return res;
}

// The project read from its file; nullptr after the reader's message.
std::unique_ptr<TResources> OpenProject(const std::string& path, bool yes) {
  // Checked first so a missing file gets the plain "not found" text instead of a message from the
  // reader.
  auto res = NewProject(path);
  if (!FileExists(res->FileName())) {
    FileFail(path, "File " + path + " not found");
    return nullptr;
  }
  // The reader reports its own problem through the console notices, so nothing more is printed
  // here.
  if (!res->ReadProject(ConsoleIO(yes))) return nullptr;
  return res;
}

int Refused(const std::string& message) {
  // An empty message prints nothing, for callers whose problem was already printed. All refusals
  // share one exit status.
  if (!message.empty()) FileFail(ProjectArg(), message);
  return kExitNotFound;
}

bool IsIdentifier(const std::string& name) {
  // Bytes are cast to uint8_t because passing a negative char to isdigit or isalnum is undefined.
  // "1abc" and "" are refused; "_x1" passes.
  if (name.empty() || std::isdigit(uint8_t(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(uint8_t(c)) || c == '_'; });
}

// The name argument as the editor's name field takes it: blanks become "_".
std::string NameArg(const std::string& given) {
  // ArgText turns the argument into the text that is stored. "my name" becomes "my_name", with a
  // warning showing both.
  std::string name = ArgText(given);
  if (name.find(' ') == std::string::npos) return name;
  std::replace(name.begin(), name.end(), ' ', '_');
  Warn(ProjectArg() + ": the name '" + given + "' is stored as " + name);
  return name;
}

// Why the file of a new entry cannot be used, or empty. `kind` is the
// entry's kind, `rcKind` the RCDATA kind.
std::string FileProblem(const std::string& kind, uint8_t rcKind, const std::string& path) {
  if (!FileExists(path)) return "File " + path + " not found";
  // The whole file is read once, and every check below works on those bytes.
  std::string bytes = ReadFileBytes(path);
  // A bitmap must start with "BM" and have at least 14 bytes.
  if (kind == "bitmap" && (bytes.size() < 14 || bytes.compare(0, 2, "BM") != 0))
    return Format("Bitmap %s is Invalid", {path});
  if (kind == "icon" || kind == "cursor") {
    try {
      // Icons and cursors are parsed in full, and the reader's exception text becomes the refusal.
      ReadIconFile(bytes, path);
    } catch (const Exception& e) {
      return e.Message();
    }
  }
  // A form entry must start with the three header bytes tested here.
  if (kind == "rcdata" && rcKind == rkForm &&
      (bytes.size() < 3 || uint8_t(bytes[0]) != 255 || uint8_t(bytes[1]) != 10 || bytes[2] != 0))
    return path + " is not a form file with a resource header";
  // Any other RCDATA kind only needs at least one byte.
  if (kind == "rcdata" && bytes.empty()) return path + " is empty";
  return "";
}

uint8_t ParseCompression(const std::string& s) {
  // An empty value, i.e. no --compression option, stores the entry uncompressed. Names match
  // without regard to case.
  if (s.empty() || SameText(s, "none")) return rcNone;
  if (SameText(s, "rle")) return rcRle;
  if (SameText(s, "lzh")) return rcLzh;
  throw EConvertError("unknown compression '" + s + "'");
}

uint8_t ParseRcKind(const std::string& s) {
  static const char* names[] = {"rcdata", "sound", "video", "dfm"};
  // Without --kind an entry is plain RCDATA. Otherwise the kind is the name's position in names,
  // so "video" gives 2.
  if (s.empty()) return rkRcData;
  for (uint8_t k = 0; k < 4; ++k)
    if (SameText(s, names[k])) return k;
  throw EConvertError("unknown RCDATA kind '" + s + "'");
}

// A list value given as a number or by name.
uint32_t ParseListValue(const TNameValueList& list, const std::string& s, const char* what) {
  // A name is tried first, case-insensitively. A number is accepted only if some item has that
  // value, so the default "0" for severity and facility must be in those lists.
  for (auto& item : list)
    if (SameText(item.Name, s)) return item.Value;
  int64_t v;
  if (TryStrToInt64(s, v) && FindListValue(list, uint32_t(v))) return uint32_t(v);
  throw EConvertError(std::string("unknown ") + what + " '" + s + "'");
}

template <class List>
int InsertChecked(List& list, const TEntryFields& f, typename List::EntryType entry) {
  // The model's add check runs first and its message is the refusal. Id and name are then copied
  // from the fields, so callers need not set them.
  if (TResCheck c = CheckAdd(list, f); !c) return Refused(c.Message);
  entry.Id = uint16_t(f.Id);
  entry.Name = f.Name;
  // Insert fails when the id is already taken.
  return list.Insert(std::move(entry)) ? kExitOk : Refused(IdExistsMessage(f.Id));
}

template <class Entry>
Entry FileEntry(const Args& a, const TEntryFields& f) {
  Entry e;
  e.FileName = f.FileName;
  // Without --options the entry keeps its default memory options.
  if (a.Has("--options")) e.MemOptions = ParseMemOptionText(a.Opt("--options"));
  return e;
}

int AddKeyed(TResources& res, const std::string& kind, const Args& a) {
  // The positional arguments are add, project, KIND, ID, NAME and one TEXT or FILE, six in all.
  if (a.pos.size() != 6) return UsageError(RcCommand(), "add " + kind + " needs ID NAME and a " +
                                                            (kind == "string" || kind == "message" ? "TEXT" : "FILE"));
  // The last argument goes into both Text and FileName. NeedsText (strings only) and NeedsFile
  // (file kinds only) tell CheckEntryFields which of the two must be given; messages need neither.
  TEntryFields f{StrToInt64(a.pos[3]), NameArg(a.pos[4]), "", "", false, false};
  bool textKind = kind == "string" || kind == "message";
  // Text kinds are converted like the other texts; a file path is kept as typed.
  const std::string last = textKind ? ArgText(a.pos[5]) : a.pos[5];
  f.Text = last;
  f.NeedsText = kind == "string";
  f.FileName = last;
  f.NeedsFile = !textKind;
  if (TResCheck c = CheckEntryFields(f); !c) return Refused(c.Message);
  // Runs after the blanks are replaced, so "a b" passes as "a_b". "a-b" is refused, quoting the
  // argument as given.
  if (!IsIdentifier(f.Name)) return Refused("'" + a.pos[4] + "' is not an identifier (letters, digits and _)");
  if (kind == "string") {
    // Matches the 255-character limit of the string editor's fields and counts the stored
    // characters.
    if (f.Name.size() > 255 || last.size() > 255) return Refused("String names and texts are at most 255 characters");
    TStringEntry e;
    e.Text = last;
    return InsertChecked(res.Strings, f, e);
  }
  if (kind == "message") {
    // Messages are built by the message model, which needs severity and facility, so they skip
    // InsertChecked. The add check still runs first.
    if (TResCheck c = CheckAdd(res.Messages, f); !c) return Refused(c.Message);
    TMessageResource& m = res.Messages;
    uint32_t severity = ParseListValue(m.Severities, a.Opt("--severity", "0"), "severity");
    uint32_t facility = ParseListValue(m.Facilities, a.Opt("--facility", "0"), "facility");
    m.Insert(m.MakeEntry(uint16_t(f.Id), f.Name, severity, facility, last));
    return kExitOk;
  }
  // A file is stored with its full path, as the file dialog gives it; a
  // plain name is also looked for in the project's folder.
  std::string found = ResolveResFile(res, last);
  // When ResolveResFile finds nothing, the argument itself is used, made absolute.
  f.FileName = ExpandFileName(found.empty() ? last : found);
  // --kind is read only for RCDATA and ignored for the other kinds.
  uint8_t rcKind = kind == "rcdata" ? ParseRcKind(a.Opt("--kind")) : 0;
  if (std::string problem = FileProblem(kind, rcKind, f.FileName); !problem.empty()) return Refused(problem);
  if (kind == "bitmap") {
    auto e = FileEntry<TBmpEntry>(a, f);
    e.LoadByName = a.Has("--by-name");
    e.Compression = ParseCompression(a.Opt("--compression"));
    return InsertChecked(res.Bitmaps, f, e);
  }
  if (kind == "icon" || kind == "cursor") {
    auto e = FileEntry<TIconEntry>(a, f);
    e.LoadByName = a.Has("--by-name");
    return kind == "icon" ? InsertChecked(res.Icons, f, e) : InsertChecked(res.Cursors, f, e);
  }
  auto e = FileEntry<TRcDataEntry>(a, f);
  e.SetKind(rcKind);
  e.SetCompression(ParseCompression(a.Opt("--compression")));
  return InsertChecked(res.RcData, f, e);
}

int AddHistory(TResources& res, const Args& a) {
  // The positional arguments are add, project, history, AUTHOR and COMMENTS.
  if (a.pos.size() != 5) return UsageError(RcCommand(), "add history needs AUTHOR COMMENTS");
  std::string author = ArgText(a.pos[3]), comments = ArgText(a.pos[4]);
  if (TResCheck c = CheckHistoryAdd(comments); !c) return Refused(c.Message);
  const TVersionResource& v = res.Version;
  // The history entry takes the packed versions and the internal date of the current version
  // record, so set the version first to record it.
  res.History.Append({PackVersion(v.FileVersion()), PackVersion(v.ProductVersion()), v.InternalDate(),
                      author, comments});
  return kExitOk;
}

int AddListItem(TResources& res, const std::string& kind, const Args& a) {
  // Every question the message model asks while adding is answered Yes.
  TResUserIO io = ConsoleIO(true);
  TMessageResource& m = res.Messages;
  if (kind == "language") {
    if (a.pos.size() != 4) return UsageError(RcCommand(), "add language needs ID");
    uint32_t id = ParseListValue(VersionLanguageList(), a.pos[3], "language");
    // FindListValue cannot be null here, since ParseListValue only returns values found in the
    // list.
    return m.AddLanguage(FindListValue(VersionLanguageList(), id)->Name, id, io)
               ? kExitOk
               : Refused("Language " + IntToStr(id) + " is already in the list");
  }
  if (a.pos.size() != 5) return UsageError(RcCommand(), "add facility needs CODE NAME");
  // A refused facility returns the failure status without a message of its own here. pos[3] is the
  // code and pos[4] the name.
  return m.AddFacility(ArgText(a.pos[4]), uint32_t(StrToInt(a.pos[3])), io) ? kExitOk : kExitNotFound;
}

// History, language and facility have their own argument layouts; the six keyed kinds share
// AddKeyed.
int Add(TResources& res, const Args& a) {
  if (a.pos.size() < 3) return UsageError(RcCommand(), "add needs a KIND");
  const std::string& kind = a.pos[2];
  if (kind == "history") return AddHistory(res, a);
  if (kind == "language" || kind == "facility") return AddListItem(res, kind, a);
  static const char* keyed[] = {"string", "bitmap", "icon", "cursor", "rcdata", "message"};
  for (const char* k : keyed)
    if (kind == k) return AddKeyed(res, kind, a);
  return UsageError(RcCommand(), "unknown kind '" + kind + "'");
}

// The position of the first item with that value, or -1 when there is none.
int IndexOfValue(const TNameValueList& list, uint32_t value) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].Value == value) return int(i);
  return -1;
}

int Delete(TResources& res, const Args& a) {
  // The positional arguments are delete, project, KIND and ID.
  if (a.pos.size() != 4) return UsageError(RcCommand(), "delete needs KIND and ID");
  const std::string& kind = a.pos[2];
  // Parsed once for every kind. History reads it as an index, language and facility as a value
  // turned into an index (-1 when absent), and the keyed kinds as an id.
  int64_t id = StrToInt64(a.pos[3]);
  TResUserIO io = ConsoleIO(true);
  bool done = false;
  if (kind == "history") done = res.History.Delete(res.History.At(int(id)));
  else if (kind == "language") done = res.Messages.DeleteLanguage(IndexOfValue(res.Messages.Languages, uint32_t(id)), io);
  else if (kind == "facility") done = res.Messages.DeleteFacility(IndexOfValue(res.Messages.Facilities, uint32_t(id)), io);
  else if (id < 0 || id > 65535) done = false;
  else if (kind == "string") done = res.Strings.Delete(uint16_t(id));
  else if (kind == "bitmap") done = res.Bitmaps.Delete(uint16_t(id));
  else if (kind == "icon") done = res.Icons.Delete(uint16_t(id));
  else if (kind == "cursor") done = res.Cursors.Delete(uint16_t(id));
  else if (kind == "rcdata") done = res.RcData.Delete(uint16_t(id));
  else if (kind == "message") done = res.Messages.Delete(uint16_t(id));
  else return UsageError(RcCommand(), "unknown kind '" + kind + "'");
  // Any delete that did not happen, including an id outside 0-65535, gets the same "No kind id"
  // refusal.
  return done ? kExitOk : Refused("No " + kind + " " + a.pos[3] + " in the project");
}

// "KEY=VALUE" split at the first '='.
bool SplitAssignment(const std::string& s, std::string& key, std::string& value) {
  // Split at the first '=', so the value may hold more: "Comments=a=b" gives key "Comments" and
  // value "a=b". An item without '=' gives false and leaves key and value untouched.
  size_t eq = s.find('=');
  if (eq == std::string::npos) return false;
  key = s.substr(0, eq);
  value = s.substr(eq + 1);
  return true;
}

std::string* VersionTextField(TVersionResource& v, const std::string& key) {
  // Maps each text key, compared without regard to case, to its field in v. Keys not listed here
  // give null.
  const std::pair<const char*, std::string*> fields[] = {
      {"FileOs", &v.FileOs},
      {"FileType", &v.FileType},
      {"CompanyName", &v.CompanyName},
      {"FileDescription", &v.FileDescription},
      {"InternalName", &v.InternalName},
      {"LegalCopyright", &v.LegalCopyright},
      {"OriginalFilename", &v.OriginalFilename},
      {"Comments", &v.Comments},
      {"LegalTrademarks", &v.LegalTrademarks},
      {"ProductName", &v.ProductName},
      {"SpecialBuild", &v.SpecialBuild},
      {"PrivateBuild", &v.PrivateBuild},
      {"FileFlags", &v.FileFlags},
      {"FlagsMask", &v.FlagsMask},
  };
  for (auto& [name, field] : fields)
    if (SameText(name, key)) return field;
  return nullptr;
}

TDateTime ParseDate(const std::string& text) {
  int y, mo, d, h = 0, mi = 0;
  TDateTime date, time;
  // At least the three date numbers are needed. A missing time leaves hour and minute at 0, and an
  // hour without minutes keeps minute 0. A date or time that cannot be encoded is refused.
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d", &y, &mo, &d, &h, &mi) < 3 || !TryEncodeDate(y, mo, d, date) ||
      !TryEncodeTime(h, mi, 0, 0, time))
    throw EConvertError("'" + text + "' is not a valid date (YYYY-MM-DD HH:NN)");
  return date + time;
}

void SetVersionField(TVersionResource& v, const std::string& item) {
  std::string key, value;
  // The bare word IncFileVersion, with no '=', steps the file version.
  if (SameText(item, "IncFileVersion")) return v.IncFileVersion();
  if (!SplitAssignment(item, key, value)) throw EConvertError("expected FIELD=VALUE, got '" + item + "'");
  TVersionParts parts;
  if (SameText(key, "FileVersion") || SameText(key, "ProductVersion")) {
    // ParseVersionText rejects a version text it cannot read or any part outside 0-99.
    if (!ParseVersionText(value, parts)) throw EConvertError("'" + value + "' is not a version (0-99 each)");
    return SameText(key, "FileVersion") ? v.SetFileVersion(parts) : v.SetProductVersion(parts);
  }
  if (SameText(key, "Language")) v.Language = uint16_t(ParseListValue(VersionLanguageList(), value, "language"));
  else if (SameText(key, "CharSet")) v.CharSet = uint16_t(ParseListValue(VersionCodePageList(), value, "code page"));
  else if (SameText(key, "Date")) v.SetInternalDate(ParseDate(value));
  else if (std::string* field = VersionTextField(v, key)) *field = ArgText(value);
  else throw EConvertError("unknown version field '" + key + "'");
}

void SetSetting(TResources& res, const std::string& item) {
  std::string key, value;
  if (!SplitAssignment(item, key, value)) throw EConvertError("expected KEY=VALUE, got '" + item + "'");
  const TSettingInfo* info = FindSettingByKey(key);
  if (!info) throw EConvertError("unknown setting '" + key + "'");
  // Works on a copy and checks both constants file names before applying, so a refused value
  // leaves the project's settings unchanged.
  TResSettings s = res.Settings;
  SetSettingText(s, *info, ArgText(value));
  for (const std::string* name : {&s.ConstFileName, &s.ZeruzConstFile})
    if (TResCheck c = CheckConstFileName(*name); !c) throw EConvertError(c.Message);
  res.ApplySettings(s);
}

int SetMessageText(TResources& res, const Args& a) {
  // The positional arguments are set, project, message, ID, LANGUAGE-ID and TEXT.
  if (a.pos.size() != 6) return UsageError(RcCommand(), "set message needs ID LANGUAGE-ID TEXT");
  TMessageResource& m = res.Messages;
  TMessageEntry* e = m.FindById(uint16_t(StrToInt(a.pos[3])));
  uint32_t lang = uint32_t(StrToInt(a.pos[4]));
  if (!e) return Refused("No message " + a.pos[3] + " in the project");
  // A text can only be set for a language already in the project's list.
  if (IndexOfValue(m.Languages, lang) < 0) return Refused("Language " + a.pos[4] + " is not in the project");
  m.SetText(*e, lang, ArgText(a.pos[5]));
  return kExitOk;
}

int Set(TResources& res, const Args& a) {
  if (a.pos.size() < 4) return UsageError(RcCommand(), "set needs WHAT and values");
  const std::string& what = a.pos[2];
  // notes takes exactly one text; with more arguments it falls through to "cannot set".
  if (what == "notes" && a.pos.size() == 4) {
    res.Notes.Text = ArgText(a.pos[3]);
  } else if (what == "message") {
    return SetMessageText(res, a);
  } else if (what == "version") {
    // Items are applied left to right, so a later item can overwrite an earlier one.
    for (size_t i = 3; i < a.pos.size(); ++i) SetVersionField(res.Version, a.pos[i]);
  } else if (what == "setting") {
    for (size_t i = 3; i < a.pos.size(); ++i) SetSetting(res, a.pos[i]);
  } else {
    return UsageError(RcCommand(), "cannot set '" + what + "'");
  }
  return kExitOk;
}

// ---- show ------------------------------------------------------------------

// An 8-bit text of the project as UTF-8, for printing.
std::string T(std::string_view ansi) { return OutText(ansi); }
// The same padded to `width` characters, for a text column.
std::string Column(std::string_view ansi, int width) { return PadRight(T(ansi), width); }

// The same short date form is used by show and by the JSON lines.
std::string DateText(TDateTime dateTime) { return FormatDateTime("yyyy-mm-dd hh:nn", dateTime); }

std::string ListName(const TNameValueList& list, uint32_t value) {
  const TNameValue* item = FindListValue(list, value);
  // A value missing from its list is shown as "?".
  return item ? item->Name : "?";
}

// Besides the four parsed parts, the version texts also print FileVersionText and
// ProductVersionText. The date comes from the separate Year to Minute fields.
void ShowVersion(const TVersionResource& v) {
  std::printf("Version information%s\n", v.Present ? "" : " (not in the file)");
  std::printf("  Language: %u %s\n", v.Language, T(ListName(VersionLanguageList(), v.Language)).c_str());
  std::printf("  Code page: %u %s\n", v.CharSet, T(ListName(VersionCodePageList(), v.CharSet)).c_str());
  std::printf("  File OS: %s\n  File type: %s\n", T(v.FileOs).c_str(), T(v.FileType).c_str());
  std::printf("  File version: %s\n  Product version: %s\n", VersionText(v.FileVersion()).c_str(),
              VersionText(v.ProductVersion()).c_str());
  std::printf("  Internal date: %04u-%02u-%02u %02u:%02u\n", v.Year, v.Month, v.Day, v.Hour, v.Minute);
  const std::pair<const char*, const std::string*> texts[] = {
      {"CompanyName", &v.CompanyName},       {"FileDescription", &v.FileDescription},
      {"FileVersion", &v.FileVersionText},   {"InternalName", &v.InternalName},
      {"LegalCopyright", &v.LegalCopyright}, {"OriginalFilename", &v.OriginalFilename},
      {"Comments", &v.Comments},             {"LegalTrademarks", &v.LegalTrademarks},
      {"ProductName", &v.ProductName},       {"ProductVersion", &v.ProductVersionText},
      {"SpecialBuild", &v.SpecialBuild},     {"PrivateBuild", &v.PrivateBuild}};
  for (auto& [name, text] : texts) std::printf("  %s: %s\n", name, T(*text).c_str());
}

void ShowStrings(const TStringResource& list) {
  if (list.Empty()) return;
  std::printf("Strings (%d)\n  %-24s %6s %6s  %s\n", list.Count(), "Name", "Id", "Block", "Text");
  for (auto& e : list.Items())
    std::printf("  %s %6u %6d  %s\n", Column(e->Name, 24).c_str(), e->Id, e->Id / 16 + 1, T(e->Text).c_str());
}

const char* CompressionText(uint8_t c) {
  // An unknown compression code prints "?".
  return c == rcRle ? "RLE" : c == rcLzh ? "LZH" : c == rcNone ? "none" : "?";
}

template <class List, class Extra>
void ShowFiles(const char* title, const List& list, Extra extra) {
  // An empty list prints nothing, not even its title. extra supplies the kind's own column, and
  // the file name is printed as stored.
  if (list.Empty()) return;
  std::printf("%s (%d)\n", title, list.Count());
  for (auto& e : list.Items())
    std::printf("  %s %6u %-3s %s %s\n", Column(e->Name, 24).c_str(), e->Id, MemOptionText(e->MemOptions).c_str(),
                extra(*e).c_str(), e->FileName.c_str());
}

// "by-id" is padded to the width of "by-name" so the columns line up.
std::string ByName(bool byName) { return byName ? "by-name" : "by-id  "; }

void ShowHistory(const THistoryResource& h) {
  if (h.Empty()) return;
  std::printf("History (%d)\n", h.Count());
  for (auto& e : h.Items())
    std::printf("  %s  %s  %s  %s %s\n", VersionText(UnpackVersion(e->FileVersion)).c_str(),
                VersionText(UnpackVersion(e->ProductVersion)).c_str(), DateText(e->Date).c_str(),
                Column(e->Author, 12).c_str(), T(e->Comments).c_str());
}

void ShowList(const char* title, const TNameValueList& list) {
  std::printf("  %s:", title);
  for (auto& item : list) std::printf(" %s=%u", T(item.Name).c_str(), item.Value);
  std::printf("\n");
}

void ShowMessages(const TMessageResource& m) {
  // Message tables are printed even when empty, together with their severity, facility and
  // language lists. Each entry is followed by its text in every language, in the list's order.
  std::printf("Message tables (%d)\n", m.Count());
  ShowList("Severities", m.Severities);
  ShowList("Facilities", m.Facilities);
  ShowList("Languages", m.Languages);
  for (auto& e : m.Items()) {
    std::printf("  %s %6u %s %s 0x%08X\n", Column(e->Name, 24).c_str(), e->Id, T(ListName(m.Severities, e->Severity)).c_str(),
                T(ListName(m.Facilities, e->Facility)).c_str(), e->FullId);
    for (auto& lang : m.Languages)
      std::printf("    [%u] %s\n", lang.Value, T(m.Text(*e, lang.Value)).c_str());
  }
}

void ShowSettings(const TResources& res) {
  // Settings are printed only when the project stores its own settings, and only those with a
  // Number above 0.
  if (!res.DefaultsInProject) return;
  std::printf("Settings\n");
  for (auto& info : ResSettingInfos())
    if (info.Number > 0) std::printf("  %s=%s\n", info.Key, T(SettingText(res.Settings, info)).c_str());
}

void Show(const TResources& res) {
  // Sections are printed in this fixed order, and empty sections skip themselves.
  std::printf("Project: %s\nSaved: %s\n", res.FileName().c_str(), DateText(res.SavedStamp).c_str());
  ShowVersion(res.Version);
  ShowStrings(res.Strings);
  ShowHistory(res.History);
  if (!res.Notes.Text.empty()) std::printf("Notes\n%s\n", T(LfLines(res.Notes.Text)).c_str());
  ShowMessages(res.Messages);
  ShowFiles("RcData", res.RcData, [](const TRcDataEntry& e) {
    return RcDataKindCaption(e.Kind()) + " " + CompressionText(e.Compression());
  });
  ShowFiles("Bitmaps", res.Bitmaps,
            [](const TBmpEntry& e) { return ByName(e.LoadByName) + " " + CompressionText(e.Compression); });
  ShowFiles("Icons", res.Icons, [](const TIconEntry& e) { return ByName(e.LoadByName); });
  ShowFiles("Cursors", res.Cursors, [](const TIconEntry& e) { return ByName(e.LoadByName); });
  ShowSettings(res);
}

// ---- show --json ------------------------------------------------------------

TJsonObject Keyed(const char* kind, const TResEntry& e) {
  // The three fields every keyed entry starts with.
  TJsonObject o;
  o.Str("kind", kind).Num("id", e.Id).Str("name", T(e.Name));
  return o;
}

template <class List, class Extra>
void JsonFiles(TJsonLines& lines, const char* kind, const List& list, Extra extra) {
  // One object per entry. extra adds the kind's fields and returns the same object, so it can be
  // chained before Text.
  for (auto& e : list.Items()) {
    TJsonObject o = Keyed(kind, *e);
    o.Str("file", e->FileName).Str("options", MemOptionText(e->MemOptions));
    lines.Add(extra(o, *e).Text());
  }
}

// Builds one object each for the version record, strings, messages, RCDATA, bitmaps, icons,
// cursors, history entries and the notes, in that order.
void ShowJson(const TResources& res) {
  TJsonLines lines;
  const TVersionResource& v = res.Version;
  TJsonObject version;
  version.Str("kind", "version").Bool("present", v.Present).Num("language", v.Language).Num("codePage", v.CharSet);
  version.Str("fileVersion", VersionText(v.FileVersion())).Str("productVersion", VersionText(v.ProductVersion()));
  char date[32];
  std::snprintf(date, sizeof date, "%04u-%02u-%02u %02u:%02u", v.Year, v.Month, v.Day, v.Hour, v.Minute);
  version.Str("date", date);
  version.Str("FileOs", T(v.FileOs)).Str("FileType", T(v.FileType));
  const std::pair<const char*, const std::string*> texts[] = {
      {"CompanyName", &v.CompanyName},       {"FileDescription", &v.FileDescription},
      {"InternalName", &v.InternalName},     {"LegalCopyright", &v.LegalCopyright},
      {"OriginalFilename", &v.OriginalFilename}, {"Comments", &v.Comments},
      {"LegalTrademarks", &v.LegalTrademarks}, {"ProductName", &v.ProductName},
      {"SpecialBuild", &v.SpecialBuild},     {"PrivateBuild", &v.PrivateBuild}};
  for (auto& [name, text] : texts) version.Str(name, T(*text));
  lines.Add(version.Text());
  for (auto& e : res.Strings.Items()) lines.Add(Keyed("string", *e).Str("text", T(e->Text)).Text());
  const TMessageResource& m = res.Messages;
  for (auto& e : m.Items()) {
    TJsonObject msgTexts;
    // A message's texts form a nested object keyed by the language number as text.
    for (auto& lang : m.Languages) msgTexts.Str(std::to_string(lang.Value).c_str(), T(m.Text(*e, lang.Value)));
    lines.Add(Keyed("message", *e)
                  .Str("severity", T(ListName(m.Severities, e->Severity)))
                  .Str("facility", T(ListName(m.Facilities, e->Facility)))
                  .Num("fullId", e->FullId)
                  .Raw("texts", msgTexts.Text())
                  .Text());
  }
  JsonFiles(lines, "rcdata", res.RcData, [](TJsonObject& o, const TRcDataEntry& e) -> TJsonObject& {
    return o.Str("rcKind", RcDataKindCaption(e.Kind())).Str("compression", CompressionText(e.Compression()));
  });
  JsonFiles(lines, "bitmap", res.Bitmaps, [](TJsonObject& o, const TBmpEntry& e) -> TJsonObject& {
    return o.Bool("byName", e.LoadByName).Str("compression", CompressionText(e.Compression));
  });
  auto icon = [](TJsonObject& o, const TIconEntry& e) -> TJsonObject& { return o.Bool("byName", e.LoadByName); };
  JsonFiles(lines, "icon", res.Icons, icon);
  JsonFiles(lines, "cursor", res.Cursors, icon);
  for (auto& e : res.History.Items())
    lines.Add(TJsonObject()
                  .Str("kind", "history")
                  .Str("fileVersion", VersionText(UnpackVersion(e->FileVersion)))
                  .Str("productVersion", VersionText(UnpackVersion(e->ProductVersion)))
                  .Str("date", DateText(e->Date))
                  .Str("author", T(e->Author))
                  .Str("comments", T(e->Comments))
                  .Text());
  if (!res.Notes.Text.empty()) lines.Add(TJsonObject().Str("kind", "notes").Str("text", T(res.Notes.Text)).Text());
}

// ---- compile and outputs ------------------------------------------------------

TCompileSwitches ParseSkips(const std::string& list) {
  // Each kind named in the list has its switch cleared. Blank items such as the one in
  // "icons,,strings" are skipped, and an unknown name is refused.
  TCompileSwitches sw;
  const std::pair<const char*, bool*> kinds[] = {
      {"bitmaps", &sw.Bitmaps}, {"icons", &sw.Icons},     {"cursors", &sw.Cursors},
      {"rcdata", &sw.RcData},   {"strings", &sw.Strings}, {"messages", &sw.MessageTables},
      {"version", &sw.Version}, {"popups", &sw.PopUps}};
  for (const std::string& item : SplitString(list, ',')) {
    if (Trim(item).empty()) continue;
    bool found = false;
    for (auto& [name, flag] : kinds)
      if (SameText(name, Trim(item))) *flag = false, found = true;
    if (!found) throw EConvertError("unknown kind '" + item + "' to skip");
  }
  return sw;
}

int Compile(TResources& res, const Args& a) {
  // The positional arguments are compile and the project file; the rest comes from options.
  if (a.pos.size() != 2) return UsageError(RcCommand(), "compile needs only the project file");
  TResUserIO io = ConsoleIO(false);
  if (a.Has("--cpp")) {
    // The header's name is the user's setting, as in the editor.
    res.Settings.ZeruzConstFile = ReadRegistrySettings(io).ZeruzConstFile;
    res.SetCppOutput(true);
  }
  // The script is written before the --consts check, so --script with --consts writes both files.
  if (a.Has("--script")) WriteRcScript(res, a.Opt("--script"));
  if (a.Has("--consts")) {
    // --consts writes only the constants file and compiles nothing.
    WriteConstsFile(res, io);
    return kExitOk;
  }
  res.CompressionAllowed = !a.Has("--no-compression");
  std::vector<std::string> errors, leftOut;
  // The first flag chooses the 32-bit output unless --16 is given. The version record is left out
  // by the option or by the project's setting.
  if (CompileCommand(res, !a.Has("--16"), a.Has("--no-version") || res.Settings.NoVerResource, io,
                     ParseSkips(a.Opt("--skip")), &errors, &leftOut)) {
    for (const std::string& line : leftOut) Warn(ProjectArg() + ": left out: " + line);
    // A compile that leaves entries out still succeeds but returns the failure status, after
    // listing each entry it left out.
    return leftOut.empty() ? kExitOk : kExitNotFound;
  }
  Warn(ProjectArg() + ": " + kCompilerErrorsCaption);
  // On failure the errors go to standard error under the compiler's caption.
  for (const std::string& line : errors) std::fprintf(stderr, "%s\n", line.c_str());
  return kExitNotFound;
}

int Listing(TResources& res, const Args& a) {
  // The positional arguments are listing, project and one of strings, history or html.
  if (a.pos.size() != 3) return UsageError(RcCommand(), "listing needs strings, history or html");
  const std::string& what = a.pos[2];
  std::string output = a.Opt("--output", "-");
  bool toStdout = output == "-";
  TTextLines lines;
  if (what == "strings") lines = StringListingLines(res);
  else if (what == "history") lines = HistoryListingLines(res);
  else if (what == "html") lines = HistoryHtmlLines(res, toStdout ? "utf-8" : "");
  else return UsageError(RcCommand(), "unknown listing '" + what + "'");
  // An empty listing is refused. The html listing also reports "history", since it lists the
  // history.
  if (lines.empty()) return Refused("The project has no " + std::string(what == "strings" ? "strings" : "history"));
  if (toStdout)
    WriteStdout(LfLines(OutText(JoinLines(lines))));
  else
    SaveLines(output, lines);
  return kExitOk;
}

int Library(TResources& res, const Args& a) {
  if (a.pos.size() != 3) return UsageError(RcCommand(), "library needs a FILE");
  // Prints what WriteLibraryProject returns for the given FILE.
  std::printf("%s\n", WriteLibraryProject(res, a.pos[2]).c_str());
  return kExitOk;
}

// ---- dispatch ----------------------------------------------------------------

int RunNew(const Args& a) {
  // Checked first: new takes only the project file.
  if (a.pos.size() != 2) return UsageError(RcCommand(), "new needs only the project file");
  auto res = NewProject(a.pos[1]);
  // An existing file is kept unless --force is given.
  if (FileExists(res->FileName()) && !a.Has("--force"))
    return Refused("the project exists; 'vesper rc new --force' replaces it");
  TResSettings s = res->Settings;
  s.DefaultsInVrf = a.Has("--defaults");
  res->ApplySettings(s);
  // The version record is reset from the final settings before the first write.
  res->Version.Reset(s);
  res->WriteProject();
  return kExitOk;
}

// The project name is recorded before dispatch so every message can name it. new builds a project
// without reading one. compile, listing and library read the project and never save it. show only
// prints, and add, delete and set save the project only when the change succeeds. An unknown
// command is refused before any file is opened.
int RunRc(const std::vector<std::string>& args) {
  Args a = ParseRcArgs(args);
  if (!a.error.empty()) return UsageError(RcCommand(), a.error);
  if (a.pos.size() < 2) return UsageError(RcCommand(), "expected a command and a project file");
  ProjectArg() = a.pos[1];
  const std::string& cmd = a.pos[0];
  if (cmd == "new") return RunNew(a);
  int (*output)(TResources&, const Args&) = nullptr;
  if (cmd == "compile") output = Compile;
  else if (cmd == "listing") output = Listing;
  else if (cmd == "library") output = Library;
  if (output) {
    auto res = OpenProject(a.pos[1], a.Has("--yes"));
    // A project that could not be opened has already been reported by OpenProject.
    return res ? output(*res, a) : kExitError;
  }
  int (*change)(TResources&, const Args&) = nullptr;
  if (cmd == "add") change = Add;
  else if (cmd == "delete") change = Delete;
  else if (cmd == "set") change = Set;
  else if (cmd != "show") return UsageError(RcCommand(), "unknown command '" + cmd + "'");
  auto res = OpenProject(a.pos[1], a.Has("--yes"));
  if (!res) return kExitError;
  if (!change) {
    if (a.Has("--json"))
      ShowJson(*res);
    else
      Show(*res);
    return kExitOk;
  }
  int rc = change(*res, a);
  // Writing only after success means a refused change leaves the file on disk untouched.
  if (rc == kExitOk) res->WriteProject();
  return rc;
}

// Registers the command with its one-line summary, usage text and entry point.
VESPER_COMMAND("rc", "create, change, list and compile resource projects (.VRF)", kUsage, RunRc);

// Relies on the registration above, since the result of FindCommand is dereferenced directly.
const Command& RcCommand() { return *FindCommand("rc"); }

}  // namespace
}  // namespace vesper::cli
