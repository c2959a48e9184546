/*
 * Keeps the persisted list of wizard modules and loads each module on demand. TWizardManager owns
 * a TWizards collection of TWizard records, adds or refreshes records from a wizard folder and
 * from registry announcements, and streams itself to and from one registry value. A TWizard loads
 * its module lazily by one of three routes: a COM class, a class-interface entry, or plain
 * exported entry points. Each route yields a reference-counted IVesperWizard, and unloading asks
 * the wizard first unless forced. When a module image is stale, queries and checks run in a child
 * vesper process. Status, not-found and removal events go to the manager's optional callbacks.
 */
#include "host/WizManager.h"

#include <algorithm>
#include <cstring>

#include "host/WizUtils.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/StrUtils.h"
#include "platform/VersionInfo.h"
#include "platform/filer/ComponentStream.h"

namespace vesper {

namespace {

// Listed in TWizardType order, indices 0 to 2, for the WizardType enumeration property.
const std::vector<std::string> kWizardTypeNames = {"wtStandard", "wtResident", "wtUnloadAfterExecute"};

// A wizard type byte as reported by a wizard; unknown values are standard.
TWizardType CheckedWizardType(uint8_t value) {
  // E.g. 1 stays wtResident, and 7 becomes wtStandard.
  return value <= uint8_t(TWizardType::wtUnloadAfterExecute) ? TWizardType(value) : TWizardType::wtStandard;
}

// Runs `body`; then `finish`, also when `body` raised (an exception from
// `finish` while unwinding is dropped in favour of the first).
template <class Body, class Finish>
void TryFinally(Body&& body, Finish&& finish) {
  try {
    body();
  } catch (...) {
    try {
      finish();
    } catch (...) {
    }
    throw;
  }
  finish();
}

// Registers the class name so the component stream reader can construct a TWizardManager.
const TClassRegistration<TWizardManager> kRegistration("TWizardManager");

// Only its address is used, to find this library's own module file.
const char kLibraryAnchor = 0;

// `vesper` of this installation: bin/ beside the lib/vesper/ of this library.
std::string VesperProgram() {
  std::string folder = ExtractFilePath(GetModuleFileNameOfAddress(&kLibraryAnchor));
  // E.g. a library in /opt/x/lib/vesper/ gives /opt/x/bin/vesper.
  return ExpandFileName(folder + "../../bin/vesper");
}

// Turns backslash, line feed and carriage return into two-character escapes, so each text fits on
// one line. E.g. a line break becomes a backslash followed by n.
std::string EscapeInfoText(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

// Reverses EscapeInfoText. It returns false for a trailing lone backslash, or for a backslash
// followed by anything other than a backslash, n or r.
bool UnescapeInfoText(std::string_view line, std::string& text) {
  text.clear();
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\') {
      text += line[i];
      continue;
    }
    if (++i == line.size()) return false;
    char c = line[i];
    if (c != '\\' && c != 'n' && c != 'r') return false;
    text += c == 'n' ? '\n' : c == 'r' ? '\r' : '\\';
  }
  return true;
}

}  // namespace

// Produces seven newline-terminated lines: the six escaped texts, then the type as one digit.
// ParseWizardInfo reads this back.
std::string FormatWizardInfo(const std::string (&texts)[6], TWizardType type) {
  std::string out;
  for (const std::string& t : texts) out += EscapeInfoText(t) + "\n";
  return out + std::to_string(int(type)) + "\n";
}

// The leading colon marks a text argument, so an empty text still arrives as a non-empty argument;
// DecodeWizardInfoArgument requires the colon.
std::string EncodeWizardInfoArgument(const std::string& text) { return ":" + EscapeInfoText(text); }

bool DecodeWizardInfoArgument(const std::string& argument, std::string& text) {
  return !argument.empty() && argument[0] == ':' && UnescapeInfoText(std::string_view(argument).substr(1), text);
}

// Requires exactly seven lines, each ending in a newline, with nothing after the last one, and a
// type line of one digit from 0 to 2. E.g. six texts then 1 gives wtResident. Output lacking its
// final newline fails, because start then stops short of the end.
bool ParseWizardInfo(const std::string& output, std::string (&texts)[6], TWizardType& type) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(std::string_view(output).substr(start, end - start));
  if (lines.size() != 7 || start != output.size()) return false;
  for (int i = 0; i < 6; ++i)
    if (!UnescapeInfoText(lines[i], texts[i])) return false;
  if (lines[6].size() != 1 || lines[6][0] < '0' || lines[6][0] > '2') return false;
  type = TWizardType(lines[6][0] - '0');
  return true;
}

// ---------------------------------------------------------------- TWizard

TWizard::TWizard() = default;

// The forced unload lets a loaded module answer AboutToUnload and then frees it. Errors are
// swallowed because this is a destructor.
TWizard::~TWizard() {
  try {
    Unload(TUnloadingReason::urUnknown, true);
  } catch (...) {
  }
  if (wizard_) FreeVesperWizard();
  if (MenuItem) MenuItem->Release();
  // The manager is told last, so its OnWizardRemoved handler sees a record whose module and menu
  // item are already released.
  if (TWizardManager* m = WizardManager()) m->WizardRemoved(this);
}

void TWizard::PublishedProperties(TPropList& props) {
  auto text = [&](const char* name, std::string& field) {
    // Each property's getter and setter work on the field through a reference, so streaming fills
    // the record directly.
    props.String(name, [&field] { return field; }, [&field](const std::string& v) { field = v; });
  };
  text("Name", Name);
  text("Description", Description);
  text("Author", Author);
  text("ParentMenuText", ParentMenuText);
  text("MenuText", MenuText);
  text("Shortcut", Shortcut);
  props.String("DLLName", [this] { return dllName_; }, [this](const std::string& v) { SetDLLName(v); });
  props.Enumeration(
      "WizardType", kWizardTypeNames, [this] { return int(WizardType); },
      [this](int v) { WizardType = CheckedWizardType(uint8_t(v)); });
  props.Integer("TimeStamp", [this] { return TimeStamp; }, [this](int32_t v) { TimeStamp = v; });
  // Goes through SetActive, so streaming in an active resident wizard does not run it while the
  // manager is loading.
  props.Boolean("Active", [this] { return active_; }, [this](bool v) { SetActive(v); }, 1);
  text("Version", Version);
  text("ClassID", ClassID);
}

// Copies only Name; other kinds of source go to the base Assign.
void TWizard::Assign(const TPersistent& source) {
  if (auto* other = dynamic_cast<const TWizard*>(&source)) {
    Name = other->Name;
    return;
  }
  TCollectionItem::Assign(source);
}

TWizardManager* TWizard::WizardManager() const {
  auto* wizards = static_cast<TWizards*>(Collection());
  return wizards ? wizards->Manager() : nullptr;
}

// Decides whether Refresh queries the module in a child process.
bool TWizard::NeedsRestart() const { return IsModuleImageStale(dllName_); }

// A record needs updating only if it was not checked this session and its file age differs from
// TimeStamp. GetFileTimeStamp raises if the file is missing.
bool TWizard::NeedsUpdating() { return !upToDate_ && GetFileTimeStamp() != TimeStamp; }

void TWizard::SetActive(bool value) {
  if (value == active_) return;
  active_ = value;
  TWizardManager* m = WizardManager();
  if (!value)
    Unload(TUnloadingReason::urDeactivating, true);
  else if (WizardType == TWizardType::wtResident && !(m && (m->ComponentState() & csLoading)))
    Execute();  // not while the list is read from a stream
}

void TWizard::SetDLLName(const std::string& value) {
  // A different name, ignoring case, makes the next CheckTimeStamp compare ages again.
  if (!SameText(value, dllName_)) upToDate_ = false;
  dllName_ = value;
}

void TWizard::FreeVesperWizard() {
  // The field is cleared before Release, so a status handler sees the wizard as not loaded.
  IVesperWizard* w = wizard_;
  wizard_ = nullptr;
  if (w) w->Release();
  if (TWizardManager* m = WizardManager()) m->WizardStatusChanged(this);
}

IVesperWizard* TWizard::LoadComObject() {
  // An empty ClassID skips COM. Any failure here, including a malformed ClassID, yields null, so
  // the next route is tried.
  if (ClassID.empty()) return nullptr;
  try {
    TGUID clsid = StringToGUID(ClassID);
    void* obj = nullptr;
    if (Failed(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, CLSID_VesperWizard, &obj))) return nullptr;
    return static_cast<IVesperWizard*>(obj);
  } catch (...) {
    return nullptr;
  }
}

IVesperWizard* TWizard::LoadClassObject() {
  try {
    // AddRef gives the caller the reference it later Releases. If the adapter cannot be built, for
    // example because the module fails to load, the result is null.
    IVesperWizard* w = new TClassWizardAdapter(*this);
    w->AddRef();
    return w;
  } catch (...) {
    return nullptr;
  }
}

IVesperWizard* TWizard::LoadByEntryPoints() {
  try {
    IVesperWizard* w = new TBasicDLLAdapter(*this);
    w->AddRef();
    return w;
  } catch (...) {
    return nullptr;
  }
}

// Tries COM, then the class interface, then plain entry points, and raises only when all three
// fail. The wizard is initialised for executing with the manager's IDE kind and version, or
// ideDelphi 300 when there is no manager. If Initialize raises, the new reference is released.
IVesperWizard* TWizard::LoadVesperWizard() {
  IVesperWizard* w = LoadComObject();
  if (!w) w = LoadClassObject();
  if (!w) w = LoadByEntryPoints();
  if (!w) FmtError("Unable to load %s\r%s", {Description, dllName_});
  TWizardManager* m = WizardManager();
  try {
    w->Initialize(TInitReason::irExecuting, m ? m->ToolServices() : ide::ToolServices(),
                  m ? m->IDEType : TIDEType::ideDelphi, m ? m->IDEVersion : 300, m ? m->AppHandle() : nullptr);
  } catch (...) {
    w->Release();
    throw;
  }
  return w;
}

IVesperWizard* TWizard::GetVesperWizard() {
  // Loaded once and cached until Unload frees it; the status event fires only on a new load.
  if (!wizard_) {
    wizard_ = LoadVesperWizard();
    if (TWizardManager* m = WizardManager()) m->WizardStatusChanged(this);
  }
  return wizard_;
}

int32_t TWizard::GetFileTimeStamp() {
  // FileAge gives -1 for a missing file, and that becomes an error.
  int32_t age = FileAge(dllName_);
  if (age == -1) FmtError("%s does not exist", {dllName_});
  return age;
}

std::string TWizard::GetVersion() {
  std::string data;
  TVSFixedFileInfo fixed;
  // A module without readable version data gives an empty string.
  if (!GetFileVersionInfo(dllName_, data) || !VerQueryFixed(data, fixed)) return "";
  // A zero or unreadable date shows the current date and time.
  TDateTime dated = Now();
  if (fixed.dwFileDateMS != 0) TryFileDateToDateTime(int32_t(fixed.dwFileDateMS), dated);
  // Product version words come first, then file version words, high half before low. E.g. product
  // words 0x00020001 and 0x00000003 give 02.01.00.03.
  return Format("%02.2d.%02.2d.%02.2d.%02.2d Build %02.2d.%02.2d.%02.2d.%02.2d Dated %s",
                {int(fixed.dwProductVersionMS >> 16), int(fixed.dwProductVersionMS & 0xFFFF),
                 int(fixed.dwProductVersionLS >> 16), int(fixed.dwProductVersionLS & 0xFFFF),
                 int(fixed.dwFileVersionMS >> 16), int(fixed.dwFileVersionMS & 0xFFFF),
                 int(fixed.dwFileVersionLS >> 16), int(fixed.dwFileVersionLS & 0xFFFF),
                 DateToStr(dated) + " " + TimeToStr(dated)});
}

void TWizard::CallExecute() { GetVesperWizard()->Execute(); }

void TWizard::FinishExecute() {
  // Only unload-after-execute wizards are released after running, and unused libraries are freed
  // only if the wizard agreed to unload.
  if (WizardType == TWizardType::wtUnloadAfterExecute && Unload(TUnloadingReason::urAutoUnload, false))
    CoFreeUnusedLibraries();
}

void TWizard::Execute() {
  try {
    // If Execute raises, the wizard is still offered for unloading and unused COM libraries are
    // freed. The original error propagates, and an error from that cleanup is dropped.
    CallExecute();
  } catch (...) {
    try {
      FinishExecute();
    } catch (...) {
    }
    CoFreeUnusedLibraries();
    throw;
  }
  FinishExecute();
}

void TWizard::MenuClick(ide::TIMenuItemIntf*) { Execute(); }

void TWizard::Refresh() {
  // A wizard that was not loaded before the query is unloaded again afterwards, whether or not the
  // query succeeded.
  bool wasLoaded = WizardLoaded();
  // The class adapter reads this flag through Querying() to pass irQuerying to the module.
  querying_ = true;
  TryFinally(
      [&] {
        // The buffers and the type start with the record's current values; the child process also
        // receives these values.
        TShortString texts[6] = {TShortString(Name),           TShortString(Description), TShortString(Author),
                                 TShortString(ParentMenuText), TShortString(MenuText),    TShortString(Shortcut)};
        TWizardType type = WizardType;
        // An old image would answer with the old module's texts, which the
        // new file's time stamp would then seal.
        if (NeedsRestart())
          ReadInfoInChild(texts, type);
        else
          GetVesperWizard()->GetWizardInfo(texts[0].Data, kShortStringMax, texts[1].Data, kShortStringMax,
                                           texts[2].Data, kShortStringMax, texts[3].Data, kShortStringMax,
                                           texts[4].Data, kShortStringMax, texts[5].Data, kShortStringMax, &type);
        Name = texts[0].Str();
        Description = texts[1].Str();
        Author = texts[2].Str();
        ParentMenuText = texts[3].Str();
        MenuText = texts[4].Str();
        Shortcut = texts[5].Str();
        WizardType = CheckedWizardType(uint8_t(type));
        // The time stamp is set only after all texts were read, so a failed query leaves the old
        // stamp. This call raises if the file vanished.
        TimeStamp = GetFileTimeStamp();
        Version = GetVersion();
      },
      [&] {
        querying_ = false;
        if (!wasLoaded) Unload(TUnloadingReason::urWasQuerying, true);
      });
}

void TWizard::ReadInfoInChild(TShortString (&texts)[6], TWizardType& type) {
  TWizardManager* m = WizardManager();
  // The arguments are the program, wizinfo, the module path, ClassID, the current type, the IDE
  // kind and version, then the six current texts, each escaped and prefixed with a colon.
  std::vector<std::string> argv = {VesperProgram(),
                                   "wizinfo",
                                   dllName_,
                                   ClassID,
                                   IntToStr(int(type)),
                                   IntToStr(int(m ? m->IDEType : TIDEType::ideDelphi)),
                                   IntToStr(m ? m->IDEVersion : 300)};
  for (const TShortString& t : texts) argv.push_back(EncodeWizardInfoArgument(t.Str()));
  TProcessResult result = ExecuteAndWait(argv, true);
  std::string read[6];
  // A child that does not start, a non-zero exit or malformed output all raise the same load
  // error.
  if (!result.Started || result.ExitCode != 0 || !ParseWizardInfo(result.Output, read, type))
    FmtError("Unable to load %s\r%s", {Description, dllName_});
  // Texts are copied back only after the whole parse succeeded; ParseWizardInfo writes type only
  // on success as well.
  for (int i = 0; i < 6; ++i) texts[i] = TShortString(read[i]);
}

void TWizard::CheckTimeStamp() {
  // A record is checked at most once until ClearUpToDateFlags runs or its DLL name changes. An
  // unchanged file age skips the query.
  if (upToDate_) return;
  if (GetFileTimeStamp() != TimeStamp) Refresh();
  upToDate_ = true;
}

// Asks a loaded wizard whether it may go; a forced unload frees it whatever the answer. Returns
// whether the wizard is now unloaded, which is true when nothing was loaded.
bool TWizard::Unload(TUnloadingReason reason, bool forced) {
  bool canUnload = true;
  if (wizard_) {
    try {
      wizard_->AboutToUnload(reason, forced, &canUnload);
    } catch (...) {
      // A forced unload happens whatever the wizard does.
      if (forced) FreeVesperWizard();
      throw;
    }
  }
  bool result = forced || canUnload;
  if (result) FreeVesperWizard();
  return result;
}

// ---------------------------------------------------------------- TWizards

TWizards::TWizards(TWizardManager* manager)
    : TCollection([] { return std::make_unique<TWizard>(); }), manager_(manager) {}

// Items are cleared while manager_ still points at the live manager, so each TWizard destructor
// can notify it.
TWizards::~TWizards() { Clear(); }

TPersistent* TWizards::GetOwner() const { return manager_; }

TWizard* TWizards::Items(int index) const { return static_cast<TWizard*>(TCollection::Items(index)); }

// Assign copies only Name (see TWizard::Assign).
void TWizards::SetItems(int index, const TWizard& value) { Items(index)->Assign(value); }

TWizard* TWizards::Add() { return static_cast<TWizard*>(TCollection::Add()); }

// Compares paths ignoring case. The first match wins; the result is null when there is none.
TWizard* TWizards::FindByFileName(const std::string& fileName) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->DLLName(), fileName)) return Items(i);
  return nullptr;
}

TWizard* TWizards::FindByName(const std::string& name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->Name, name)) return Items(i);
  return nullptr;
}

void TWizards::Remove(TWizard* wizard) {
  int i = IndexOf(wizard);
  // A wizard not in the collection is ignored.
  if (i >= 0) Delete(i);
}

// ---------------------------------------------------------------- TWizardManager

TWizardManager::TWizardManager(TComponent* owner) : TComponent(owner), wizards_(std::make_unique<TWizards>(this)) {}

// The wizards go first, while the manager is still whole, because each destroyed TWizard calls
// back into it.
TWizardManager::~TWizardManager() { wizards_.reset(); }

// The folder goes through its setter, so reading a stream stores it under csLoading without
// starting a scan.
void TWizardManager::PublishedProperties(TPropList& props) {
  TComponent::PublishedProperties(props);
  props.Object("Wizards", [this] { return wizards_.get(); });
  props.String("WizardDirectory", [this] { return wizardDirectory_; },
               [this](const std::string& v) { SetWizardDirectory(v); });
}

void TWizardManager::SetWizards(const TWizards& value) { wizards_->Assign(value); }

void TWizardManager::SetWizardDirectory(const std::string& value) {
  if (value == wizardDirectory_) return;
  std::string old = wizardDirectory_;
  wizardDirectory_ = value;
  // A change that differs only in case does not rescan.
  if (!(ComponentState() & csLoading) && !SameText(old, value)) CheckWizardDirectory();
}

ide::TIToolServices* TWizardManager::ToolServices() const { return ide::ToolServices(); }

HWND TWizardManager::AppHandle() const {
  ide::TIToolServices* ts = ToolServices();
  // Null when there are no tool services.
  return ts ? ts->GetParentHandle() : nullptr;
}

void TWizardManager::InstallWizard(const std::string& fileName) {
  // Reuses the record for this file when one exists. A record created here is removed again if its
  // check fails, so a failure leaves no empty record.
  TWizard* w = wizards_->FindByFileName(fileName);
  bool added = !w;
  if (added) w = wizards_->Add();
  try {
    w->SetDLLName(fileName);
    w->CheckTimeStamp();
  } catch (...) {
    if (added) wizards_->Remove(w);
    throw;
  }
}

void TWizardManager::RefreshClassID(const std::string& classID, const std::string& dllName) {
  // An announcement without a module file is ignored.
  if (dllName.empty()) return;
  TWizard* w = wizards_->FindByFileName(dllName);
  bool added = !w;
  if (added) {
    w = wizards_->Add();
    w->SetDLLName(dllName);
  }
  try {
    w->ClassID = classID;
    w->CheckTimeStamp();
  } catch (...) {
    if (added) wizards_->Remove(w);
    throw;
  }
}

// Installs or refreshes the wizard in one module file. Up-to-date records are skipped. A stale
// image is checked in a child process; otherwise the module is loaded, asked to register as a COM
// server, and otherwise tested for entry points. On any error the text goes to failure when given,
// and an existing record is removed if it has no description or deactivated if it has one.
void TWizardManager::CheckWizard(const std::string& fileName, std::string* failure) {
  TWizard* w = wizards_->FindByFileName(fileName);
  try {
    if (w && !w->NeedsUpdating()) return;
    if (IsModuleImageStale(fileName)) return CheckInChild(fileName);
    HMODULE module = LoadLibrary(fileName);
    if (!module) FmtSysError("Failed to load %s", {fileName});
    TryFinally(
        [&] {
          // If the module registers but announces no class for this file, the entry-point test
          // still runs.
          if (RegisterCom(module) && ScanNewClassIDs(fileName)) return;
          if (GetProcAddress(module, kGetInstanceEntry) || GetProcAddress(module, kInitWizardEntry))
            InstallWizard(fileName);
          else
            FmtError("%s is not a Vesper Wizard", {fileName});
        },
        [&] { FreeLibrary(module); });
  } catch (...) {
    if (failure) *failure = CurrentExceptionText();
    // Nothing more is done when there is no record, or when the record was removed during the
    // check.
    if (!w || wizards_->IndexOf(w) < 0) return;
    try {
      if (w->Description.empty())
        wizards_->Remove(w);
      else
        w->SetActive(false);
    } catch (...) {
    }
  }
}

void TWizardManager::CheckInChild(const std::string& fileName) {
  // The child does the registering and prints a com line, an entry line, or both, for what it
  // found.
  TProcessResult result = ExecuteAndWait({VesperProgram(), "wizinfo", "--register", fileName}, true);
  if (!result.Started || result.ExitCode != 0) FmtError("Failed to load %s", {fileName});
  bool com = false, entry = false;
  for (const std::string& line : SplitString(result.Output, '\n')) {
    com = com || line == "com";
    entry = entry || line == "entry";
  }
  // Makes the same decision as CheckWizard, taken from the child's report.
  if (com && ScanNewClassIDs(fileName)) return;
  if (!entry) FmtError("%s is not a Vesper Wizard", {fileName});
  InstallWizard(fileName);
}

// Handles every class announced under the new-wizards key; each announcement creates or refreshes
// a record. Returns true if one names fileName. With an empty name it only handles the
// announcements.
bool TWizardManager::ScanNewClassIDs(const std::string& fileName) {
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (!reg.OpenKey(std::string(kVesperKey) + "\\" + kNewComWizardsKey, false)) return false;
  bool result = false;
  for (const std::string& classID : reg.GetValueNames()) {
    try {
      std::string dllName = reg.ReadString(classID);
      if (!fileName.empty() && SameText(fileName, dllName)) result = true;
      RefreshClassID(classID, dllName);
      // The value is deleted only after a successful refresh, so a failing announcement stays for
      // the next scan.
      reg.DeleteValue(classID);
    } catch (...) {
      ShowCurrentException();
    }
  }
  return result;
}

bool TWizardManager::RegisterCom(HMODULE module) {
  using TRegisterServerProc = HRESULT (*)();
  auto registerServer = reinterpret_cast<TRegisterServerProc>(GetProcAddress(module, "DllRegisterServer"));
  if (!registerServer) return false;
  HRESULT hr = registerServer();
  // A failing HRESULT raises through OleCheck; true means the registration entry exists and
  // succeeded.
  OleCheck(hr);
  return true;
}

void TWizardManager::CheckWizardDirectory() {
  if (wizardDirectory_.empty()) return;
  std::string folder = IncludeTrailingPathDelimiter(wizardDirectory_);
  std::vector<TSearchRec> files;
  // A listing failure is shown and leaves nothing to check. Each .vwz file is then checked on its
  // own, so one bad file does not stop the rest.
  try {
    files = FindFiles(folder, "*.vwz", 0);
  } catch (...) {
    ShowCurrentException();
  }
  for (const TSearchRec& f : files) {
    try {
      CheckWizard(folder + f.Name);
    } catch (...) {
      ShowCurrentException();
    }
  }
}

void TWizardManager::CheckExplicitWizards() {
  // Walks backwards because records can be removed during the walk.
  for (int i = wizards_->Count() - 1; i >= 0; --i) {
    // A check can shrink the list, so the index is compared with the current count again.
    if (i >= wizards_->Count()) continue;
    TWizard* w = wizards_->Items(i);
    if (FileExists(w->DLLName())) {
      try {
        CheckWizard(w->DLLName());
      } catch (...) {
        ShowCurrentException();
      }
    } else {
      // Without a handler, a missing wizard is removed by default.
      bool remove = true;
      WizardNotFound(w, remove);
      if (remove) wizards_->Remove(w);
    }
  }
}

void TWizardManager::CheckTimeStamps() {
  // Handles pending announcements first, then scans the folder, then rechecks each listed file,
  // and finally frees COM libraries no longer in use.
  ScanNewClassIDs();
  CheckWizardDirectory();
  CheckExplicitWizards();
  CoFreeUnusedLibraries();
}

void TWizardManager::ForceCheckTimeStamps() {
  // Makes every record compare its file age again.
  ClearUpToDateFlags();
  CheckTimeStamps();
}

void TWizardManager::ClearUpToDateFlags() {
  for (int i = 0; i < wizards_->Count(); ++i) wizards_->Items(i)->upToDate_ = false;
}

void TWizardManager::LoadResidentWizards() {
  for (int i = 0; i < wizards_->Count(); ++i) {
    TWizard* w = wizards_->Items(i);
    // Runs only active resident wizards. A failure is shown and the rest still run.
    if (!w->Active() || w->WizardType != TWizardType::wtResident) continue;
    try {
      w->Execute();
    } catch (...) {
      ShowCurrentException();
    }
  }
}

void TWizardManager::UnloadAll() {
  for (int i = 0; i < wizards_->Count(); ++i) {
    TWizard* w = wizards_->Items(i);
    if (!w->WizardLoaded()) continue;
    try {
      // Forced, so each wizard is released even if it declines.
      w->Unload(TUnloadingReason::urDeactivating, true);
    } catch (...) {
      ShowCurrentException();
    }
  }
  CoFreeUnusedLibraries();
}

// Each notification does nothing when its handler is unset.
void TWizardManager::WizardStatusChanged(TWizard* wizard) {
  if (OnWizardStatusChange) OnWizardStatusChange(this, wizard);
}

void TWizardManager::WizardNotFound(TWizard* wizard, bool& remove) {
  if (OnWizardNotFound) OnWizardNotFound(this, wizard, remove);
}

void TWizardManager::WizardRemoved(TWizard* wizard) {
  if (OnWizardRemoved) OnWizardRemoved(this, wizard);
}

void TWizardManager::SaveToStream(TStream& stream) { WriteComponent(stream, *this); }

std::unique_ptr<TWizardManager> TWizardManager::LoadFromStream(TStream& stream) {
  return ReadComponentAs<TWizardManager>(stream);
}

void TWizardManager::SaveToRegistry(const std::string& key) {
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  // Opens or creates the key under the current user; an empty name selects the default key.
  if (!reg.OpenKey(key.empty() ? kVesperKey : key, true)) FmtError("Unable to open key %s", {key});
  std::string bytes = WriteComponentStream(*this);
  // The whole manager, wizards included, is stored as one binary value.
  reg.WriteBinaryData(kWizardInfoValue, bytes.data(), int(bytes.size()));
}

std::unique_ptr<TWizardManager> TWizardManager::LoadFromRegistry(const std::string& key) {
  try {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    // A missing key or value, empty data or any stream error gives null, which the expert treats
    // as no saved list.
    if (!reg.OpenKeyReadOnly(key.empty() ? kVesperKey : key) || !reg.ValueExists(kWizardInfoValue)) return nullptr;
    std::string bytes = reg.ReadBinaryData(kWizardInfoValue);
    if (bytes.empty()) return nullptr;
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), bytes.size());
    // Rewound so the reader starts at the first byte.
    stream.SetPosition(0);
    return LoadFromStream(stream);
  } catch (...) {
    return nullptr;
  }
}

// ---------------------------------------------------------------- adapters

TDLLLoader::TDLLLoader(const std::string& dllName) {
  module_ = LoadLibrary(dllName);
  // A module that cannot be loaded raises with the system error, so no adapter exists without a
  // module.
  if (!module_) FmtSysError("Failed to load %s", {dllName});
}

TDLLLoader::~TDLLLoader() {
  if (module_) FreeLibrary(module_);
}

uint32_t TDLLLoader::DoRelease() {
  // The object deletes itself on the last release, and its destructor frees the module.
  uint32_t n = --refCount_;
  if (n == 0) delete this;
  return n;
}


TClassWizardAdapter::TClassWizardAdapter(TWizard& wizard) : TDLLLoader(wizard.DLLName()) {
  TWizardManager* m = wizard.WizardManager();
  // Passes irQuerying while the record is being refreshed, otherwise irExecuting.
  object_ = LoadWizardInterface(Module(), wizard.Querying() ? TInitReason::irQuerying : TInitReason::irExecuting,
                                m ? m->ToolServices() : ide::ToolServices(), wizard.DLLName(),
                                m ? m->IDEType : TIDEType::ideDelphi, m ? m->IDEVersion : 300,
                                m ? m->AppHandle() : nullptr);
}

TClassWizardAdapter::~TClassWizardAdapter() {
  if (object_) object_->Release();
}

HRESULT TClassWizardAdapter::QueryInterface(const TGUID& iid, void** obj) {
  // Answers only IUnknown and IVesperWizard, both with this object.
  if (iid == IID_IUnknown || iid == IVesperWizard::IID) {
    *obj = static_cast<IVesperWizard*>(this);
    DoAddRef();
    return S_OK;
  }
  *obj = nullptr;
  return E_NOINTERFACE;
}

int32_t TClassWizardAdapter::Initialize(TInitReason reason, ide::TIToolServices* toolServices, TIDEType ideType,
                                        int32_t ideVersion, HWND appHandle) {
  return object_->Initialize(reason, toolServices, ideType, ideVersion, appHandle);
}

void TClassWizardAdapter::GetWizardInfo(unsigned char* name, int32_t nameMax, unsigned char* description,
                                        int32_t descriptionMax, unsigned char* author, int32_t authorMax,
                                        unsigned char* parentMenuText, int32_t parentMenuTextMax,
                                        unsigned char* menuText, int32_t menuTextMax, unsigned char* shortcut,
                                        int32_t shortcutMax, TWizardType* wizardType) {
  object_->GetWizardInfo(name, nameMax, description, descriptionMax, author, authorMax, parentMenuText,
                         parentMenuTextMax, menuText, menuTextMax, shortcut, shortcutMax, wizardType);
}

bool TClassWizardAdapter::IsIDESupported(TIDEType ideType, int32_t ideVersion) {
  return object_->IsIDESupported(ideType, ideVersion);
}

void TClassWizardAdapter::AboutToUnload(TUnloadingReason reason, bool forced, bool* canUnload) {
  object_->AboutToUnload(reason, forced, canUnload);
}

void TClassWizardAdapter::Execute() { object_->Execute(); }

void TClassWizardAdapter::Run(int32_t param) { object_->Run(param); }

TBasicDLLAdapter::TBasicDLLAdapter(TWizard& wizard) : TDLLLoader(wizard.DLLName()) {
  auto entry = [this](const char* name) { return GetProcAddress(Module(), name); };
  initWizard_ = reinterpret_cast<TInitWizardProc>(entry(kInitWizardEntry));
  if (!initWizard_) FmtError("%s is not a Vesper Wizard", {wizard.DLLName()});
  getWizardInfo_ = reinterpret_cast<TGetWizardInfoProc>(entry(kGetWizardInfoEntry));
  isIDESupported_ = reinterpret_cast<TIsIDESupportedProc>(entry(kIsIDESupportedEntry));
  aboutToUnload_ = reinterpret_cast<TAboutToUnloadProc>(entry(kAboutToUnloadEntry));
  execute_ = reinterpret_cast<TExecuteProc>(entry(kExecuteEntry));
  run_ = reinterpret_cast<TRunProc>(entry(kRunEntry));
  editProperties_ = reinterpret_cast<TEditPropertiesProc>(entry(kEditPropertiesEntry));
}

HRESULT TBasicDLLAdapter::QueryInterface(const TGUID& iid, void** obj) {
  // Without an EditProperties entry, every query returns E_NOINTERFACE, including IUnknown.
  if (!editProperties_) {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  if (iid == IID_IUnknown || iid == IVesperWizard::IID) {
    *obj = static_cast<IVesperWizard*>(this);
  } else if (iid == IVesperProperty::IID) {
    *obj = static_cast<IVesperProperty*>(this);
  } else {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  DoAddRef();
  return S_OK;
}

int32_t TBasicDLLAdapter::Initialize(TInitReason reason, ide::TIToolServices* toolServices, TIDEType ideType,
                                     int32_t ideVersion, HWND appHandle) {
  return initWizard_(reason, toolServices, ideType, ideVersion, appHandle);
}

void TBasicDLLAdapter::GetWizardInfo(unsigned char* name, int32_t nameMax, unsigned char* description,
                                     int32_t descriptionMax, unsigned char* author, int32_t authorMax,
                                     unsigned char* parentMenuText, int32_t parentMenuTextMax,
                                     unsigned char* menuText, int32_t menuTextMax, unsigned char* shortcut,
                                     int32_t shortcutMax, TWizardType* wizardType) {
  if (!getWizardInfo_) FmtError("Wizard is missing entry point %s", {kGetWizardInfoEntry});
  // The caller passes length-prefixed strings. Each is copied into a null-terminated 256-byte
  // buffer for the entry point and written back afterwards within that caller's maximum.
  unsigned char* strings[6] = {name, description, author, parentMenuText, menuText, shortcut};
  int32_t maxLens[6] = {nameMax, descriptionMax, authorMax, parentMenuTextMax, menuTextMax, shortcutMax};
  char buffers[6][256];
  for (int i = 0; i < 6; ++i) {
    // The first byte is the length, at most 255, so the text and its terminator fit in 256 bytes.
    std::memcpy(buffers[i], strings[i] + 1, strings[i][0]);
    buffers[i][strings[i][0]] = '\0';
  }
  getWizardInfo_(buffers[0], buffers[1], buffers[2], buffers[3], buffers[4], buffers[5], kShortStringMax,
                 wizardType);
  for (int i = 0; i < 6; ++i) {
    // A terminator is forced in case the module filled the buffer, and the length is then capped
    // at kShortStringMax.
    buffers[i][255] = '\0';
    size_t n = std::min<size_t>(std::strlen(buffers[i]), kShortStringMax);
    SetShortString(strings[i], maxLens[i], std::string_view(buffers[i], n));
  }
}

bool TBasicDLLAdapter::IsIDESupported(TIDEType ideType, int32_t ideVersion) {
  // A module without this entry counts as supporting every IDE.
  return isIDESupported_ ? isIDESupported_(ideType, ideVersion) : true;
}

void TBasicDLLAdapter::AboutToUnload(TUnloadingReason reason, bool forced, bool* canUnload) {
  if (aboutToUnload_) aboutToUnload_(reason, forced, canUnload);
}

void TBasicDLLAdapter::Execute() {
  if (!execute_) FmtError("Wizard is missing entry point %s", {kExecuteEntry});
  execute_();
}

void TBasicDLLAdapter::Run(int32_t param) {
  // Without a run entry, Run falls back to Execute and param is not used.
  if (run_)
    run_(param);
  else
    Execute();
}

void TBasicDLLAdapter::EditProperties() {
  if (editProperties_) editProperties_();
}

}  // namespace vesper
