/*
 * Builds two group boxes for the resource editors' file entries, plus free helpers for browsing
 * and measuring compression. TMemOptionsBox turns memory option bits into two radio pairs and a
 * check box by going through their letter text: MemOptionText gives the letters for SetOptions,
 * and Options builds letters back and parses them into bits. TCompressionBox holds the method in
 * three radio buttons; its Test button asks the file callback for a path, compresses that file in
 * memory with each method, and writes each percentage into the button's caption.
 */
#include "wizards/resedit/FileFields.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/Streams.h"
#include "platform/compress/Compress.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/HourGlass.h"
#include "ui/QtText.h"
#include "wizards/resedit/core/MemOptions.h"
#include "wizards/resedit/core/ResKinds.h"

namespace vesper::resedit {
namespace {

QRadioButton* Radio(const char* name, const char* caption) {
  auto* radio = new QRadioButton(caption);
  radio->setObjectName(name);
  return radio;
}

}  // namespace

TMemOptionsBox::TMemOptionsBox(QWidget* parent) : QGroupBox("Options", parent) {
  setObjectName("gbOptions");
  auto* grid = new QGridLayout(this);
  // Each pair gets its own parent widget because Qt's auto-exclusive radio buttons exclude only
  // among siblings, so a load choice and a memory choice can both stay checked.
  auto* load = new QWidget;  // each pair is its own group of radio buttons
  auto* loadRow = new QHBoxLayout(load);
  loadRow->setContentsMargins(0, 0, 0, 0);
  loadRow->addWidget(loadOnCall_ = Radio("rbLoadOnCall", "Load on &Call"));
  loadRow->addWidget(preload_ = Radio("rbPreload", "P&reload"));
  auto* memory = new QWidget;
  auto* memoryRow = new QHBoxLayout(memory);
  memoryRow->setContentsMargins(0, 0, 0, 0);
  memoryRow->addWidget(moveable_ = Radio("rbMoveable", "&Moveable"));
  memoryRow->addWidget(fixed_ = Radio("rbFixed", "&Fixed"));
  discardable_ = new QCheckBox("D&iscardable");
  discardable_->setObjectName("cbDiscardable");
  grid->addWidget(load, 0, 0);
  grid->addWidget(memory, 1, 0);
  grid->addWidget(discardable_, 2, 0);
  // Starting from moDefault leaves one button of each pair checked from the start.
  SetOptions(moDefault);
}

void TMemOptionsBox::SetOptions(uint16_t options) {
  // Only the first two letters and the length are read, so MemOptionText must give at least two
  // letters; for example "PFD" checks Preload, Fixed and Discardable.
  std::string letters = MemOptionText(options);
  (letters[0] == 'P' ? preload_ : loadOnCall_)->setChecked(true);
  (letters[1] == 'F' ? fixed_ : moveable_)->setChecked(true);
  discardable_->setChecked(letters.size() > 2);
}

uint16_t TMemOptionsBox::Options() const {
  // Rebuilds the same letter form from the buttons: Load on Call with Fixed and no Discardable
  // gives "OF" for ParseMemOptionText.
  std::string letters = preload_->isChecked() ? "P" : "O";
  letters += fixed_->isChecked() ? "F" : "M";
  if (discardable_->isChecked()) letters += "D";
  return ParseMemOptionText(letters);
}

void BrowseFile(QWidget* owner, QLineEdit* field, const std::string& filter, const char* stateKey) {
  TFileDialogRequest request;
  request.filter = filter;
  request.fileName = FromQString(field->text());
  request.stateKey = stateKey;
  request.owner = owner;
  // The dialog starts from the field's current text, and the field changes only when the dialog
  // reports a choice, so cancelling keeps the text.
  if (Dialogs().OpenDialog(request)) field->setText(FileNameToQString(request.fileName));
}

int CompressionRatio(const std::string& path, uint8_t method) {
  TCompress compress;
  TMemoryStream out;
  // The compressed bytes go into a memory stream that is dropped on return; only the percentage
  // the compressor reports afterward is kept.
  compress.CompressFilesToStream(out, {path}, TCompressMethod(method));
  return compress.CompressedPercentage();
}

TCompressionBox::TCompressionBox(std::function<std::string()> file, QWidget* parent)
    : QGroupBox("Compression", parent), file_(std::move(file)) {
  setObjectName("gbCompression");
  auto* row = new QHBoxLayout(this);
  row->addWidget(none_ = Radio("rbCompNone", "None"));
  row->addWidget(rle_ = Radio("rbCompRle", "Rle"));
  row->addWidget(lzh_ = Radio("rbCompLzh", "Lzh"));
  auto* test = new QPushButton("Test");
  test->setObjectName("btnTest");
  // Not auto-default, so focusing Test never makes it the button that Enter presses.
  test->setAutoDefault(false);
  connect(test, &QPushButton::clicked, this, Guarded([this] { TestClick(); }));
  row->addWidget(test);
  none_->setChecked(true);
}

void TCompressionBox::SetMethod(uint8_t method) {
  (method == rcRle ? rle_ : method == rcLzh ? lzh_ : none_)->setChecked(true);
}

uint8_t TCompressionBox::Method() const { return rle_->isChecked() ? rcRle : lzh_->isChecked() ? rcLzh : rcNone; }

void TCompressionBox::TestClick() {
  std::string path = file_();
  // An empty path restores the plain captions instead of testing; otherwise both ratios are
  // computed under the hourglass, giving captions such as "Lzh ( 42% )".
  if (path.empty()) return ResetCaptions();
  THourGlass hourGlass;
  rle_->setText(QString("Rle ( %1% )").arg(CompressionRatio(path, rcRle)));
  lzh_->setText(QString("Lzh ( %1% )").arg(CompressionRatio(path, rcLzh)));
}

void TCompressionBox::ResetCaptions() {
  rle_->setText("Rle");
  lzh_->setText("Lzh");
}

}  // namespace vesper::resedit
