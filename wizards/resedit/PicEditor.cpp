/*
 * Builds the shared editor for bitmap, icon and cursor entries: key fields, a file field with a
 * browse button, memory options, load by name, compression for bitmaps only, a row control and a
 * picture preview. TPicListEditor ties that editor to one project list through a member pointer
 * and supplies the list, the entry built from the fields and the file check. NewPicEditor picks
 * that binding by page. Each edit of the file field resolves the path again and redraws the
 * preview. A double click on the preview either opens a viewer or starts the configured image
 * editor, and that program's saves reload the preview and the list rows.
 */
#include "wizards/resedit/PicEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>

#include <type_traits>

#include "platform/Files.h"
#include "platform/Format.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/QtText.h"
#include "wizards/resedit/FileFields.h"
#include "wizards/resedit/PictureView.h"
#include "wizards/resedit/ResListView.h"
#include "wizards/resedit/core/PictureEditor.h"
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

// Any page other than rpBitmaps or rpIcons gets the cursor settings, so a wrong page falls through
// to cursors rather than failing.
const TPicEditorInfo& InfoOf(TResPage page) {
  static const TPicEditorInfo kBitmap{"BmpEditor", "Bitmap Editor", "Bitmaps (*.bmp)|*.bmp;", 65535,
                                      TSnippetKind::Bitmap};
  static const TPicEditorInfo kIcon{"IconEditor", "Icon Editor", "Icon Files (*.ico)|*.ico", 65534, TSnippetKind::Icon};
  static const TPicEditorInfo kCursor{"CurEditor", "Cursor Editor", "Cursor Files (*.cur)|*.cur", 65535,
                                      TSnippetKind::Cursor};
  return page == rpBitmaps ? kBitmap : page == rpIcons ? kIcon : kCursor;
}

}  // namespace

// Uses the same fallback as InfoOf: any page that is not bitmaps or icons counts as cursors.
TPictureKind PictureKindOf(TResPage page) {
  return page == rpBitmaps ? TPictureKind::pkBitmap : page == rpIcons ? TPictureKind::pkIcon : TPictureKind::pkCursor;
}

TPicEditor::TPicEditor(TResEditr& main, TResPage page)
    : TItemEditor(main, page, InfoOf(page).Caption), kind_(PictureKindOf(page)) {
  const TPicEditorInfo& info = InfoOf(page);
  setObjectName(info.ObjectName);
  auto* form = new QFormLayout;
  AddKeyFields(form, info.MaxId);
  file_ = new QLineEdit;
  file_->setObjectName("edFile");
  file_->setMinimumWidth(240);
  // Each change to the text, including one made by Show or ClearFields, runs FileChanged, so the
  // preview follows the field.
  connect(file_, &QLineEdit::textChanged, this, [this] { FileChanged(); });
  QPushButton* browse = Button("btnBrowse", "...", [this] { BrowseClick(); });
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(file_, 1);
  fileRow->addWidget(browse);
  form->addRow(Caption("&File", file_), fileRow);

  options_ = new TMemOptionsBox;
  form->addRow(options_);
  byName_ = new QCheckBox("&By Name");
  byName_->setObjectName("cbByName");
  form->addRow(byName_);
  if (page == rpBitmaps) {
    // The box asks for the path only when it needs it, so it always reads the field as it stands
    // then. compression_ stays null on the icon and cursor pages.
    compression_ = new TCompressionBox([this] { return PictureFile(); });
    form->addRow(compression_);
  }
  form->addRow("Row", RowControl(nameField_));

  picture_ = new TPictureView;
  picture_->setMinimumSize(160, 160);
  picture_->OnDoubleClick = [this] { RunGuarded([this] { PictureDoubleClick(); }); };
  auto* top = new QHBoxLayout;
  top->addLayout(form, 1);
  top->addWidget(picture_);

  // layout_ is kept because AddButtons runs later, from the subclass constructor, and appends the
  // button row under the form and the picture.
  layout_ = new QVBoxLayout(this);
  layout_->addLayout(top);
}

void TPicEditor::AddButtons(const TButtonDefs& defs) { layout_->addLayout(Buttons(defs, 6)); }

// Builds an entry of type E from the fields; the id spin value is cut to 16 bits. The compression
// line is compiled only for TBmpEntry, which belongs to the bitmap page, the only page where
// compression_ exists.
template <class E>
E TPicEditor::FieldsAs() const {
  E e;
  e.Id = uint16_t(idField_->value());
  e.Name = FromQString(nameField_->text());
  e.FileName = FromQString(file_->text());
  e.MemOptions = options_->Options();
  e.LoadByName = byName_->isChecked();
  if constexpr (std::is_same_v<E, TBmpEntry>) e.Compression = compression_->Method();
  return e;
}

TEntryFields TPicEditor::KeyFields() const {
  TEntryFields f;
  f.Id = idField_->value();
  f.Name = FromQString(nameField_->text());
  f.FileName = FromQString(file_->text());
  f.NeedsFile = true;
  return f;
}

// Trims the text first; blank text returns "" without resolving, which clears the preview and
// leaves nothing for the viewer to open.
std::string TPicEditor::PictureFile() const {
  std::string name = Trim(FromQString(file_->text()));
  return name.empty() ? "" : ResolveResFile(main_.Project(), name);
}

// The check gets both the resolved path and the trimmed text as typed, and file_ is passed to
// Refused along with the result.
bool TPicEditor::RefusedFile() {
  return Refused(CheckPictureFile(kind_, PictureFile(), Trim(FromQString(file_->text()))), file_);
}

void TPicEditor::FileChanged() {
  if (compression_) compression_->ResetCaptions();
  picture_->SetFile(kind_, PictureFile());
}

template <class E>
void TPicEditor::Show(const E& e, int row) {
  nameField_->setText(ToQString(e.Name));
  idField_->setValue(e.Id);
  // Setting the file text fires FileChanged, so the preview is refreshed before SyncRowControl
  // moves the row control.
  file_->setText(FileNameToQString(e.FileName));
  options_->SetOptions(e.MemOptions);
  byName_->setChecked(e.LoadByName);
  if constexpr (std::is_same_v<E, TBmpEntry>) compression_->SetMethod(e.Compression);
  SyncRowControl(row);
}

void TPicEditor::ClearFields() {
  const TResSettings& s = Settings();
  // The prefix for the cleared key is chosen by page, and compression is reset only where the box
  // exists.
  ClearKey(page_ == rpBitmaps ? s.BitmapPrefix : page_ == rpIcons ? s.IconPrefix : s.CursorPrefix);
  file_->clear();
  options_->SetOptions(moDefault);
  byName_->setChecked(false);
  if (compression_) compression_->SetMethod(rcNone);
  picture_->Clear();
}

void TPicEditor::BrowseClick() { BrowseFile(this, file_, InfoOf(page_).Filter, "ResEditorPictures"); }

void TPicEditor::Clip() { ClipLoadResClick(); }

void TPicEditor::ClipLoadResClick() {
  // The snippet is built from the current name field and the by-name flag.
  QApplication::clipboard()->setText(
      ToQString(CodeSnippet(InfoOf(page_).Snippet, FromQString(nameField_->text()), byName_->isChecked())));
}

void TPicEditor::PictureDoubleClick() {
  std::string path = PictureFile();
  TPictureEditCommand command = PictureEditCommand(Settings().ImageEditor, path);
  // The settings' image editor and the path decide the action. peView with an empty path does
  // nothing. peFailed reports with a message that names the configured editor.
  switch (command.Action) {
    case TPictureEdit::peView:
      if (!path.empty()) ShowBitmapView(this, kind_, path);
      break;
    case TPictureEdit::peFailed: MessageDlg(PictureEditFailedMessage(Settings().ImageEditor), mtError, mbOK); break;
    case TPictureEdit::peEdited: StartImageEditor(command.Argv, path); break;
  }
}

// The run is no child of this window: closing the window neither waits for
// the program nor ends it (with the user's unsaved picture). It deletes
// itself when the program ends.
void TPicEditor::StartImageEditor(const std::vector<std::string>& argv, const std::string& path) {
  auto* run = new QObject;
  auto* process = new QProcess(run);
  process->setProgram(FileNameToQString(argv[0]));
  QStringList args;
  for (size_t i = 1; i < argv.size(); ++i) args << FileNameToQString(argv[i]);
  process->setArguments(args);
  std::string folder = ExtractFilePath(main_.Project().FileName());
  if (!folder.empty()) process->setWorkingDirectory(FileNameToQString(folder));
  auto* watcher = new QFileSystemWatcher(run);
  watcher->addPath(FileNameToQString(path));
  // The guard turns later reloads into no-ops if this editor window has been destroyed while the
  // program still runs.
  QPointer<TPicEditor> editor(this);
  auto reload = [editor] {
    if (editor) RunGuarded([&] { editor->ReloadPicture(); });
  };
  connect(watcher, &QFileSystemWatcher::fileChanged, run, [watcher, reload](const QString& file) {
    reload();
    // A program that saves by replacing the file ends the watch of the old one.
    if (!watcher->files().contains(file) && QFileInfo::exists(file)) watcher->addPath(file);
  });
  // The exit of the program reloads once more before its owner object is freed.
  connect(process, &QProcess::finished, run, [run, reload] {
    reload();
    run->deleteLater();
  });
  std::string name = Settings().ImageEditor;
  // Only a failure to start frees the run here; other errors leave it alive until finished. The
  // name is copied now so that the message shows the editor that was started.
  connect(process, &QProcess::errorOccurred, run, [run, editor, name](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    if (editor) MessageDlg(PictureEditFailedMessage(name), mtError, mbOK);
    run->deleteLater();
  });
  main_.SetStatus(" " + ExtractFileName(argv[0]) + " " + ExtractFileName(path));
  process->start();
}

// Reads the preview again, then refills the page's list inside WhileBusy while keeping the current
// row selected.
void TPicEditor::ReloadPicture() {
  picture_->SetFile(kind_, PictureFile());
  WhileBusy(main_, [&] { main_.FillList(page_, CurrentRow()); });
}

namespace {

// The editor over one of the project's picture lists.
template <class List>
class TPicListEditor final : public TKeyedEditor<List, TPicEditor> {
 public:
  using Entry = typename List::EntryType;

  TPicListEditor(TResEditr& main, TResPage page, List TResources::*list)
      : TKeyedEditor<List, TPicEditor>(main, page), list_(list) {
    // The subclass adds its button row here, because AddButtons needs the layout built by the
    // TPicEditor constructor.
    this->AddButtons(this->EditButtons({{"btnClipLoadRes", "Clip &Load Res", [this] { this->ClipLoadResClick(); }}}));
  }

  void LoadRow(int row) override {
    // A row with no entry, such as one out of range, clears the fields instead of showing stale
    // values.
    if (const Entry* e = Items().At(row)) return this->Show(*e, row);
    this->ClearFields();
  }

 private:
  // Reaches this page's list inside the current project through the member pointer given at
  // construction.
  List& Items() const override { return this->main_.Project().*list_; }
  TEntryFields Fields() const override { return this->KeyFields(); }
  Entry FieldsEntry() const override { return this->template FieldsAs<Entry>(); }
  bool RefusedFields() override { return this->RefusedFile(); }

  List TResources::*list_;
};

}  // namespace

// Any page other than bitmaps or icons gets the cursor list.
TPicEditor* NewPicEditor(TResEditr& main, TResPage page) {
  if (page == rpBitmaps) return new TPicListEditor<TBmpResource>(main, page, &TResources::Bitmaps);
  if (page == rpIcons) return new TPicListEditor<TIconResource>(main, page, &TResources::Icons);
  return new TPicListEditor<TCursorResource>(main, page, &TResources::Cursors);
}

}  // namespace vesper::resedit
