/*
 * TRegistry maps the HKEY roots to RegHive objects and keeps an open-key state: whether a key is
 * open, whether it is read-only, and its path as parts. Relative names extend the open path, while
 * a leading backslash starts from the root. Reads look the path up through Tree(). Writes run a
 * callback through RegHive::Update, and callers take Update's result as success. Exceptions from
 * Update become false or an ERegistryException. TRegIniFile treats subkeys of the key it opened as
 * sections and switches the open state to one for each call.
 */
#include "platform/Registry.h"

#include <algorithm>
#include <cstring>

#include "platform/ByteReader.h"
#include "platform/Exception.h"
#include "platform/RegHive.h"
#include "platform/StrUtils.h"
#include "platform/StringList.h"

namespace vesper {

namespace {

[[noreturn]] void ReadError(const std::string& name) {
  throw ERegistryException("Invalid data type for '" + name + "'");
}

[[noreturn]] void GetDataError(const std::string& name) {
  throw ERegistryException("Failed to get data for '" + name + "'");
}

[[noreturn]] void SetDataError(const std::string& name) {
  throw ERegistryException("Failed to set data for '" + name + "'");
}

// Only these four types are mapped; every other type reports rdUnknown.
TRegDataType DataTypeOf(uint32_t type) {
  switch (type) {
    case REG_SZ: return rdString;
    case REG_EXPAND_SZ: return rdExpandString;
    case REG_DWORD: return rdInteger;
    case REG_BINARY: return rdBinary;
    default: return rdUnknown;
  }
}

// Creates the key at `path`; false when it cannot be created.
bool CreatePath(RegHive& hive, const std::vector<std::string>& path) {
  // Names with CR or LF are refused before the hive is touched.
  if (!std::all_of(path.begin(), path.end(), IsRegNameWritable)) return false;
  try {
    hive.Update([&](RegKey& root) {
      // For an existing key the callback returns false without creating anything; CreatePath
      // ignores that result and fails only on an exception.
      if (root.Find(path)) return false;
      root.FindOrCreate(path);
      return true;
    });
  } catch (const Exception&) {
    return false;
  }
  return true;
}

std::string JoinRegPath(const std::vector<std::string>& path) {
  std::string s;
  for (auto& p : path) s += (s.empty() ? "" : "\\") + p;
  return s;
}

// Replaces the contents of `strings` with `items`.
void Fill(TStrings& strings, const std::vector<std::string>& items) {
  strings.BeginUpdate();
  strings.Clear();
  for (auto& s : items) strings.Add(s);
  strings.EndUpdate();
}

}  // namespace

// ---- TRegistry ---------------------------------------------------------------

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY root) {
  // The open path belonged to the previous root's hive, so it is closed.
  CloseKey();
  root_ = root;
}

std::string TRegistry::CurrentPath() const { return state_.open ? JoinRegPath(state_.path) : ""; }

std::shared_ptr<RegHive> TRegistry::Hive() const {
  // Only these two roots are backed; for any other root, operations return false, return empty
  // results or raise.
  if (root_ == HKEY_CURRENT_USER) return RegHive::Open(RegRoot::CurrentUser);
  if (root_ == HKEY_LOCAL_MACHINE) return RegHive::Open(RegRoot::LocalMachine);
  return nullptr;
}

std::vector<std::string> TRegistry::ResolvePath(const std::string& key) const {
  std::vector<std::string> parts = SplitRegPath(key);
  // With no key open, or with a leading backslash, the name is absolute. With "Software" open,
  // "A\B" resolves to Software, A, B.
  if (!state_.open || (!key.empty() && key.front() == '\\')) return parts;
  std::vector<std::string> path = state_.path;
  path.insert(path.end(), parts.begin(), parts.end());
  return path;
}

bool TRegistry::Open(const std::string& key, bool canCreate, bool readOnly) {
  auto hive = Hive();
  if (!hive) return false;
  std::vector<std::string> path = ResolvePath(key);
  // The open state is replaced only on success; a failed Open keeps the previous key open.
  if (canCreate ? !CreatePath(*hive, path) : !hive->Tree().Find(path)) return false;
  state_ = {true, readOnly, std::move(path)};
  return true;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) { return Open(key, canCreate, false); }

bool TRegistry::OpenKeyReadOnly(const std::string& key) { return Open(key, false, true); }

void TRegistry::CloseKey() { state_ = {}; }

bool TRegistry::CreateKey(const std::string& key) {
  auto hive = Hive();
  // Unlike Open, raises on failure, including for a root with no hive.
  if (!hive || !CreatePath(*hive, ResolvePath(key))) throw ERegistryException("Failed to create key " + key);
  return true;
}

bool TRegistry::DeleteKey(const std::string& key) {
  auto hive = Hive();
  std::vector<std::string> path = ResolvePath(key);
  // An empty path (for example "" with no key open) names no key to delete.
  if (!hive || path.empty()) return false;
  std::string last = path.back();
  path.pop_back();
  try {
    return hive->Update([&](RegKey& root) {
      RegKey* parent = root.Find(path);
      return parent && parent->RemoveSubKey(last);
    });
  } catch (const Exception&) {
    return false;
  }
}

bool TRegistry::DeleteValue(const std::string& name) {
  auto hive = Hive();
  // Refused when no key is open or the key was opened read-only.
  if (!hive || !state_.open || state_.readOnly) return false;
  try {
    return hive->Update([&](RegKey& root) {
      RegKey* k = root.Find(state_.path);
      return k && k->RemoveValue(name);
    });
  } catch (const Exception&) {
    return false;
  }
}

bool TRegistry::KeyExists(const std::string& key) {
  auto hive = Hive();
  // Existence checks read Tree() directly, without Update.
  return hive && hive->Tree().Find(ResolvePath(key));
}

const RegKey* TRegistry::CurrentKey() const {
  auto hive = Hive();
  // Looks the open path up again on every call, so a key deleted after it was opened gives null.
  return hive && state_.open ? hive->Tree().Find(state_.path) : nullptr;
}

const RegValueData* TRegistry::FindData(const std::string& name) const {
  const RegKey* k = CurrentKey();
  const RegValue* v = k ? k->Value(name) : nullptr;
  return v ? &v->data : nullptr;
}

bool TRegistry::ValueExists(const std::string& name) { return FindData(name) != nullptr; }

bool TRegistry::HasSubKeys() {
  const RegKey* k = CurrentKey();
  return k && !k->SubKeys().empty();
}

std::vector<std::string> TRegistry::GetKeyNames() {
  std::vector<std::string> names;
  if (const RegKey* k = CurrentKey())
    for (auto& sub : k->SubKeys()) names.push_back(sub->Name());
  return names;
}

std::vector<std::string> TRegistry::GetValueNames() {
  std::vector<std::string> names;
  if (const RegKey* k = CurrentKey())
    for (auto& v : k->Values()) names.push_back(v.name);
  return names;
}

void TRegistry::GetKeyNames(TStrings& strings) { Fill(strings, GetKeyNames()); }

void TRegistry::GetValueNames(TStrings& strings) { Fill(strings, GetValueNames()); }

int TRegistry::GetDataSize(const std::string& name) {
  const RegValueData* d = FindData(name);
  // -1 marks a missing value.
  return d ? int(d->bytes.size()) : -1;
}

TRegDataType TRegistry::GetDataType(const std::string& name) {
  const RegValueData* d = FindData(name);
  return d ? DataTypeOf(d->type) : rdUnknown;
}

const RegValueData& TRegistry::GetData(const std::string& name, size_t bufSize) const {
  const RegValueData* d = FindData(name);
  // Raises both for a missing value and for data larger than bufSize: ReadInteger passes 4, so 5
  // bytes of data raise.
  if (!d || d->bytes.size() > bufSize) GetDataError(name);
  return *d;
}

void TRegistry::PutData(const std::string& name, RegValueData data) {
  auto hive = Hive();
  // Raises before any write for a root with no hive, no open key, a read-only key, or a name with
  // a line end.
  if (!hive || !state_.open || state_.readOnly || !IsRegNameWritable(name)) SetDataError(name);
  bool written = false;
  try {
    written = hive->Update([&](RegKey& root) {
      RegKey* k = root.Find(state_.path);
      if (k) k->SetValue(name, std::move(data));
      return k != nullptr;
    });
  } catch (const Exception&) {
  }
  // An exception from Update is swallowed and leaves written false, so it ends here as
  // SetDataError.
  if (!written) SetDataError(name);
}

std::string TRegistry::ReadString(const std::string& name) {
  const RegValueData* d = FindData(name);
  // Missing or empty data give "" without any type check.
  if (!d || d->bytes.empty()) return "";
  if (d->type != REG_SZ && d->type != REG_EXPAND_SZ) ReadError(name);
  // Cut at the first NUL.
  return RegDataText(*d);
}

void TRegistry::WriteString(const std::string& name, const std::string& value) { PutData(name, RegStringData(value)); }

void TRegistry::WriteExpandString(const std::string& name, const std::string& value) {
  RegValueData d = RegStringData(value);
  d.type = REG_EXPAND_SZ;
  PutData(name, std::move(d));
}

int32_t TRegistry::ReadInteger(const std::string& name) {
  const RegValueData& d = GetData(name, sizeof(int32_t));
  if (d.type != REG_DWORD) ReadError(name);
  std::string bytes = d.bytes;  // at most 4: shorter data are zero-extended
  bytes.resize(sizeof(uint32_t), '\0');
  // Little-endian: the bytes 01 02 give 0x0201, which is 513.
  return int32_t(LoadLE<uint32_t>(bytes.data()));
}

void TRegistry::WriteInteger(const std::string& name, int32_t value) { PutData(name, RegDwordData(uint32_t(value))); }

bool TRegistry::ReadBool(const std::string& name) { return ReadInteger(name) != 0; }

void TRegistry::WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }

double TRegistry::ReadFloat(const std::string& name) {
  const RegValueData& d = GetData(name, sizeof(double));
  // The double is stored as its 8 raw bytes in REG_BINARY, as WriteFloat writes it.
  if (d.type != REG_BINARY || d.bytes.size() != sizeof(double)) ReadError(name);
  double v;
  std::memcpy(&v, d.bytes.data(), sizeof v);
  return v;
}

void TRegistry::WriteFloat(const std::string& name, double value) { WriteBinaryData(name, &value, sizeof value); }

int TRegistry::ReadBinaryData(const std::string& name, void* buffer, int bufSize) {
  const RegValueData* d = FindData(name);
  if (!d) return 0;
  // A type or size mismatch raises rather than truncating; a missing value returns 0 and leaves
  // the buffer alone.
  if (d->type != REG_BINARY || bufSize < 0 || d->bytes.size() > size_t(bufSize)) ReadError(name);
  // An empty value leaves memcpy uncalled, so a null buffer with size 0 is never passed to it.
  if (!d->bytes.empty()) std::memcpy(buffer, d->bytes.data(), d->bytes.size());
  return int(d->bytes.size());
}

std::string TRegistry::ReadBinaryData(const std::string& name) {
  const RegValueData* d = FindData(name);
  if (!d) return "";
  if (d->type != REG_BINARY) ReadError(name);
  return d->bytes;
}

void TRegistry::WriteBinaryData(const std::string& name, const void* buffer, int bufSize) {
  // A negative size raises before the cast to size_t.
  if (bufSize < 0) SetDataError(name);
  PutData(name, RegBinaryData(std::string_view(static_cast<const char*>(buffer), size_t(bufSize))));
}

// ---- TRegIniFile -------------------------------------------------------------

TRegIniFile::TRegIniFile(const std::string& fileName) : fileName_(fileName) { OpenKey(fileName, true); }

// Runs f with the open state switched to `section` and restores the previous state whether f
// returns or throws. With `create`, CreateKey raises on failure; a missing section returns false
// without calling f.
template <class F>
bool TRegIniFile::InSection(const std::string& section, bool create, F&& f) {
  if (create) CreateKey(section);
  if (!KeyExists(section)) return false;
  OpenState saved = State();
  // Keeps the read-only flag of the outer state.
  SetState({true, saved.readOnly, ResolvePath(section)});
  try {
    f();
  } catch (...) {
    SetState(std::move(saved));
    throw;
  }
  SetState(std::move(saved));
  return true;
}

std::string TRegIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& def) {
  std::string result = def;
  InSection(section, false, [&] {
    // A missing value keeps def; a value that exists but is not a string raises through
    // TRegistry::ReadString.
    if (ValueExists(ident)) result = TRegistry::ReadString(ident);
  });
  return result;
}

void TRegIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  InSection(section, true, [&] { TRegistry::WriteString(ident, value); });
}

int32_t TRegIniFile::ReadInteger(const std::string& section, const std::string& ident, int32_t def) {
  int32_t result = def;
  InSection(section, false, [&] {
    if (!ValueExists(ident)) return;
    std::string s = TRegistry::ReadString(ident);
    // Integers are stored as text by WriteInteger; a "0x" prefix is rewritten as "$" before
    // StrToIntDef, so "0x1A" becomes "$1A".
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s = "$" + s.substr(2);
    result = StrToIntDef(s, def);
  });
  return result;
}

void TRegIniFile::WriteInteger(const std::string& section, const std::string& ident, int32_t value) {
  WriteString(section, ident, IntToStr(value));
}

bool TRegIniFile::ReadBool(const std::string& section, const std::string& ident, bool def) {
  // Any nonzero integer reads as true.
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

std::vector<std::string> TRegIniFile::ReadSection(const std::string& section) {
  std::vector<std::string> names;
  InSection(section, false, [&] { names = GetValueNames(); });
  return names;
}

// Sections are the subkeys of the key opened by the constructor.
std::vector<std::string> TRegIniFile::ReadSections() { return GetKeyNames(); }

std::vector<std::string> TRegIniFile::ReadSectionValues(const std::string& section) {
  std::vector<std::string> lines;
  for (auto& ident : ReadSection(section)) {
    std::string value = ReadString(section, ident, "");
    // Values that read as empty are left out, so an ident whose value is "" gives no line.
    if (!value.empty()) lines.push_back(ident + "=" + value);
  }
  return lines;
}

void TRegIniFile::ReadSection(const std::string& section, TStrings& strings) { Fill(strings, ReadSection(section)); }

void TRegIniFile::ReadSections(TStrings& strings) { Fill(strings, ReadSections()); }

void TRegIniFile::ReadSectionValues(const std::string& section, TStrings& strings) {
  // Unlike the vector overload, this one passes empty values to SetValue too and does not clear
  // `strings` first.
  for (auto& ident : ReadSection(section)) strings.SetValue(ident, ReadString(section, ident, ""));
}

void TRegIniFile::EraseSection(const std::string& section) { TRegistry::DeleteKey(section); }

void TRegIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  // DeleteValue's result is ignored; a missing section or value changes nothing.
  InSection(section, false, [&] { DeleteValue(ident); });
}

}  // namespace vesper
