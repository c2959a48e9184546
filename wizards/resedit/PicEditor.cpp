#include "wizards/resedit/PicEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <type_traits>

#include "platform/Format.h"
#include "platform/Streams.h"
#include "platform/compress/Compress.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/HourGlass.h"
#include "ui/QtText.h"
#include "wizards/resedit/PictureView.h"
#include "wizards/resedit/ResListView.h"
#include "wizards/resedit/core/ResCompiler.h"
#include "wizards/resedit/core/ResListings.h"
#include "wizards/resedit/core/Resources.h"

namespace vesper::resedit {

namespace {

struct TPicEditorInfo {
  const char* ObjectName;
  const char* Caption;
  const char* Filter;
  int MaxId;
  TSnippetKind Snippet;
};

const TPicEditorInfo& InfoOf(TResPage page) {
  static const TPicEditorInfo kBitmap{"BmpEditor", "Bitmap Editor", "Bitmaps (*.bmp)|*.bmp;", 65535,
                                      TSnippetKind::Bitmap};
  static const TPicEditorInfo kIcon{"IconEditor", "Icon Editor", "Icon Files (*.ico)|*.ico", 65534, TSnippetKind::Icon};
  static const TPicEditorInfo kCursor{"CurEditor", "Cursor Editor", "Cursor Files (*.cur)|*.cur", 65535,
                                      TSnippetKind::Cursor};
  return page == rpBitmaps ? kBitmap : page == rpIcons ? kIcon : kCursor;
}

QRadioButton* Radio(const char* name, const char* caption, QLayout* layout) {
  auto* button = new QRadioButton(caption);
  button->setObjectName(name);
  layout->addWidget(button);
  return button;
}

}  // namespace

TPictureKind PictureKindOf(TResPage page) {
  return page == rpBitmaps ? TPictureKind::pkBitmap : page == rpIcons ? TPictureKind::pkIcon : TPictureKind::pkCursor;
}

TPicEditor::TPicEditor(TResEditr& main, TResPage page)
    : TItemEditor(main, page, InfoOf(page).Caption), kind_(PictureKindOf(page)) {
  const TPicEditorInfo& info = InfoOf(page);
  setObjectName(info.ObjectName);
  auto* form = new QFormLayout;
  name_ = new QLineEdit;
  name_->setObjectName("edName");
  name_->setMaxLength(32);
  BlanksToUnderscores(name_);
  id_ = new QSpinBox;
  id_->setObjectName("edId");
  id_->setRange(1, info.MaxId);
  file_ = new QLineEdit;
  file_->setObjectName("edFile");
  file_->setMinimumWidth(240);
  connect(file_, &QLineEdit::textChanged, this, [this] { FileChanged(); });
  auto* browse = new QPushButton("...");
  browse->setObjectName("btnBrowse");
  browse->setAutoDefault(false);
  connect(browse, &QPushButton::clicked, this, Guarded([this] { BrowseClick(); }));
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(file_, 1);
  fileRow->addWidget(browse);
  form->addRow("&Name", name_);
  form->addRow("&Id", id_);
  form->addRow("&File", fileRow);

  auto* options = new QGroupBox("Options");
  auto* optionRows = new QGridLayout(options);
  auto* loading = new QHBoxLayout;
  loadOnCall_ = Radio("rbLoadOnCall", "Load on &call", loading);
  preload_ = Radio("rbPreload", "&Preload", loading);
  auto* memory = new QHBoxLayout;
  moveable_ = Radio("rbMoveable", "&Moveable", memory);
  fixed_ = Radio("rbFixed", "F&ixed", memory);
  auto* loadingBox = new QWidget;
  loadingBox->setLayout(loading);
  auto* memoryBox = new QWidget;
  memoryBox->setLayout(memory);
  discardable_ = new QCheckBox("Dis&cardable");
  discardable_->setObjectName("cbDiscardable");
  optionRows->addWidget(loadingBox, 0, 0);
  optionRows->addWidget(memoryBox, 1, 0);
  optionRows->addWidget(discardable_, 2, 0);
  form->addRow(options);
  byName_ = new QCheckBox("&By Name");
  byName_->setObjectName("cbByName");
  form->addRow(byName_);
  if (page == rpBitmaps) {
    auto* compression = new QGroupBox("Compression");
    auto* methods = new QHBoxLayout(compression);
    none_ = Radio("rbNone", "None", methods);
    rle_ = Radio("rbRle", "Rle", methods);
    lzh_ = Radio("rbLzh", "Lzh", methods);
    auto* test = new QPushButton("Test");
    test->setObjectName("btnTest");
    test->setAutoDefault(false);
    connect(test, &QPushButton::clicked, this, Guarded([this] { TestClick(); }));
    methods->addWidget(test);
    form->addRow(compression);
  }
  form->addRow("Row", RowControl(name_));

  picture_ = new TPictureView;
  picture_->setMinimumSize(160, 160);
  picture_->OnDoubleClick = [this] { RunGuarded([this] { PictureDoubleClick(); }); };
  auto* top = new QHBoxLayout;
  top->addLayout(form, 1);
  top->addWidget(picture_);

  auto* buttons = new QGridLayout;
  const std::tuple<const char*, const char*, void (TPicEditor::*)()> defs[] = {
      {"btnAdd", "&Add", &TPicEditor::AddClick},
      {"btnUpdate", "&Update", &TPicEditor::UpdateClick},
      {"btnDelete", "&Delete", &TPicEditor::DeleteClick},
      {"btnClear", "Cl&ear", &TPicEditor::ClearFields},
      {"btnClipLoadRes", "Clip &Load Res", &TPicEditor::ClipLoadResClick},
  };
  int at = 0;
  for (auto& [name, caption, handler] : defs) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, Guarded([this, h = handler] { (this->*h)(); }));
    buttons->addWidget(button, 0, at++);
  }
  auto* close = new QPushButton("&Close");
  close->setObjectName("btnClose");
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  buttons->addWidget(close, 0, at);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
}

template <class F>
decltype(auto) TPicEditor::WithList(F f) {
  TResources& r = main_.Project();
  if (page_ == rpBitmaps) return f(r.Bitmaps);
  if (page_ == rpIcons) return f(r.Icons);
  return f(r.Cursors);
}

template <class E>
E TPicEditor::Entry() const {
  E e;
  e.Id = uint16_t(id_->value());
  e.Name = FromQString(name_->text());
  e.FileName = FromQString(file_->text());
  e.MemOptions = Options();
  e.LoadByName = byName_->isChecked();
  if constexpr (std::is_same_v<E, TBmpEntry>) e.Compression = Compression();
  return e;
}

TEntryFields TPicEditor::Fields() const {
  TEntryFields f;
  f.Id = id_->value();
  f.Name = FromQString(name_->text());
  f.FileName = FromQString(file_->text());
  f.NeedsFile = true;
  return f;
}

std::string TPicEditor::PictureFile() const {
  std::string name = Trim(FromQString(file_->text()));
  return name.empty() ? "" : ResolveResFile(main_.Project(), name);
}

TResCheck TPicEditor::FileCheck() const {
  return CheckPictureFile(kind_, PictureFile(), Trim(FromQString(file_->text())));
}

uint16_t TPicEditor::Options() const {
  return uint16_t((preload_->isChecked() ? moPreload : moLoadOnCall) | (fixed_->isChecked() ? moFixed : moMoveable) |
                  (discardable_->isChecked() ? moDiscardable : 0));
}

void TPicEditor::SetOptions(uint16_t options) {
  // As the list shows them: the letters decide.
  std::string letters = MemOptionText(options);
  (letters[0] == 'P' ? preload_ : loadOnCall_)->setChecked(true);
  (letters[1] == 'F' ? fixed_ : moveable_)->setChecked(true);
  discardable_->setChecked(letters.size() > 2);
}

uint8_t TPicEditor::Compression() const {
  if (rle_ && rle_->isChecked()) return rcRle;
  if (lzh_ && lzh_->isChecked()) return rcLzh;
  return rcNone;
}

void TPicEditor::SetCompression(uint8_t method) {
  if (!none_) return;
  (method == rcRle ? rle_ : method == rcLzh ? lzh_ : none_)->setChecked(true);
}

void TPicEditor::FileChanged() {
  if (rle_) {
    rle_->setText("Rle");
    lzh_->setText("Lzh");
  }
  picture_->SetFile(kind_, PictureFile());
}

void TPicEditor::LoadRow(int row) {
  WithList([&](auto& list) {
    const auto* e = list.At(row);
    if (!e) return ClearFields();
    name_->setText(ToQString(e->Name));
    id_->setValue(e->Id);
    file_->setText(FileNameToQString(e->FileName));
    SetOptions(e->MemOptions);
    byName_->setChecked(e->LoadByName);
    if constexpr (std::is_same_v<std::decay_t<decltype(*e)>, TBmpEntry>) SetCompression(e->Compression);
    SyncRowControl(row);
  });
}

void TPicEditor::ClearFields() {
  const TResSettings& s = Settings();
  name_->setText(ToQString(page_ == rpBitmaps ? s.BitmapPrefix : page_ == rpIcons ? s.IconPrefix : s.CursorPrefix));
  name_->setFocus();
  name_->setCursorPosition(name_->text().size());
  id_->setValue(s.BumpResId);
  file_->clear();
  SetOptions(moDefault);
  byName_->setChecked(false);
  SetCompression(rcNone);
  picture_->Clear();
}

void TPicEditor::AddClick() {
  WithList([&](auto& list) {
    using E = typename std::decay_t<decltype(list)>::EntryType;
    if (Refused(CheckAdd(list, Fields()), id_) || Refused(FileCheck(), file_)) return;
    int added = id_->value();
    E* entry = list.Insert(Entry<E>());
    AfterChange(list.IndexOf(entry));
    FinishAdd(added, id_);
  });
}

void TPicEditor::UpdateClick() {
  WithList([&](auto& list) {
    using E = typename std::decay_t<decltype(list)>::EntryType;
    if (list.Empty()) return AddClick();
    const E* own = list.At(CurrentRow());
    if (!own) return;
    if (Refused(CheckUpdate(list, own->Id, Fields()), id_) || Refused(FileCheck(), file_)) return;
    E* entry = list.Update(own->Id, Entry<E>());
    if (!entry) return;
    AfterChange(list.IndexOf(entry));
    if (Settings().AutoClip) Clip();
  });
}

void TPicEditor::DeleteClick() {
  WithList([&](auto& list) {
    int row = CurrentRow();
    const auto* own = list.At(row);
    if (!own) return;
    list.Delete(own->Id);
    AfterDelete(row, list.Count());
  });
}

void TPicEditor::BrowseClick() {
  TFileDialogRequest request;
  request.filter = InfoOf(page_).Filter;
  request.fileName = FromQString(file_->text());
  request.stateKey = "ResEditorPictures";
  request.owner = this;
  if (Dialogs().OpenDialog(request)) file_->setText(FileNameToQString(request.fileName));
}

void TPicEditor::TestClick() {
  std::string path = PictureFile();
  if (path.empty() || !rle_) return FileChanged();
  THourGlass hourGlass;
  for (auto [button, method, caption] : {std::tuple{rle_, cmRLE, "Rle ( %d%% )"}, std::tuple{lzh_, cmLZH, "Lzh ( %d%% )"}}) {
    TMemoryStream stream;
    TCompress compress;
    compress.CompressFilesToStream(stream, {path}, method);
    button->setText(ToQString(Format(caption, {compress.CompressedPercentage()})));
  }
}

void TPicEditor::Clip() { ClipLoadResClick(); }

void TPicEditor::ClipLoadResClick() {
  QApplication::clipboard()->setText(
      ToQString(CodeSnippet(InfoOf(page_).Snippet, FromQString(name_->text()), byName_->isChecked())));
}

void TPicEditor::PictureDoubleClick() {
  std::string path = PictureFile();
  if (!path.empty()) ShowBitmapView(this, kind_, path);
}

}  // namespace vesper::resedit
