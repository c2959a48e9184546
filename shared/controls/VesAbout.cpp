/*
 * Builds the About dialog: a painted logo, a tagline, version and release lines read from a
 * module's version resource, and a grid of credits with links. The version lines are filled in on
 * each show, so the module file name must be set before the dialog appears. ShowAboutBox does
 * this, falling back when no path is given, then sets the caption and runs the dialog modally. The
 * dialog keeps a fixed size and is centred on its screen's available area each time it is shown.
 */
#include "shared/controls/VesAbout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

#include "platform/DateTime.h"
#include "platform/Modules.h"
#include "platform/VersionInfo.h"
#include "shared/controls/VesLinkLabel.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/QtText.h"

namespace vesper {

namespace {

// "01.02.03.04" from the four words of a version.
std::string FourWords(uint32_t ms, uint32_t ls) {
  char text[32];
  std::snprintf(text, sizeof text, "%02u.%02u.%02u.%02u", ms >> 16, ms & 0xFFFF, ls >> 16,
                ls & 0xFFFF);
  return text;
}

// The packed date and time, or now when it is zero or not a valid date.
std::string DatedText(uint32_t fileDate) {
  TDateTime dated;
  // A zero value, or one that does not decode as a date, shows the current time instead of
  // failing.
  if (fileDate == 0 || !TryFileDateToDateTime(int32_t(fileDate), dated)) dated = Now();
  return DateTimeToStr(dated);
}

// The product logo: the evening star over a dusk sky, on a button-face field.
QPixmap Logo(const QColor& face) {
  // Filling with the dialog's button colour first makes the corners outside the rounded rectangle
  // blend into the dialog.
  QPixmap logo(64, 64);
  logo.fill(face);
  QPainter p(&logo);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 4, 0, 60);
  sky.setColorAt(0, QColor(20, 24, 72));
  sky.setColorAt(1, QColor(236, 128, 60));
  p.setPen(Qt::NoPen);
  p.setBrush(sky);
  p.drawRoundedRect(4, 4, 56, 56, 8, 8);
  QPainterPath star;
  const QPointF c(40, 22);
  // Eight points alternate between radius 11 and radius 3 at 45-degree steps around (40, 22),
  // which forms a four-pointed star; i = 0 gives the top tip at (40, 11).
  for (int i = 0; i < 8; ++i) {
    double r = i % 2 ? 3.0 : 11.0;
    double a = i * 3.14159265 / 4;
    QPointF point(c.x() + r * std::sin(a), c.y() - r * std::cos(a));
    i ? star.lineTo(point) : star.moveTo(point);
  }
  star.closeSubpath();
  p.setBrush(QColor(255, 244, 200));
  p.drawPath(star);
  p.setBrush(QColor(30, 30, 40));
  // The dark band is drawn last, so it covers the gradient's lower part.
  p.drawRect(4, 50, 56, 10);
  return logo;
}

}  // namespace

void TVesAbout::GetVersions(const std::string& fileName, std::string& version,
                            std::string& release) {
  std::string data;
  TVSFixedFileInfo fixed;
  // With no readable version resource, both outputs stay exactly as the caller passed them.
  if (!GetFileVersionInfo(fileName, data) || !VerQueryFixed(data, fixed)) return;
  // Version shows the product version words; release shows the file version words followed by the
  // file date.
  version = FourWords(fixed.dwProductVersionMS, fixed.dwProductVersionLS);
  release = FourWords(fixed.dwFileVersionMS, fixed.dwFileVersionLS) + " Dated " +
            DatedText(fixed.dwFileDateMS);
}

TVesAbout::TVesAbout(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("TVesAbout"));
  setWindowTitle(QStringLiteral("About Vesper"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

  auto* logo = new QLabel(this);
  logo->setObjectName(QStringLiteral("Logo"));
  logo->setPixmap(Logo(palette().color(QPalette::Button)));
  auto* tagline = new QLabel(QStringLiteral("Vesper - A touch of magic for RAD IDE's"), this);
  tagline->setObjectName(QStringLiteral("Tagline"));
  QFont bold = tagline->font();
  bold.setBold(true);
  tagline->setFont(bold);
  versionLabel_ = new QLabel(this);
  versionLabel_->setObjectName(QStringLiteral("VersionLabel"));
  releaseLabel_ = new QLabel(this);
  releaseLabel_->setObjectName(QStringLiteral("ReleaseLabel"));

  auto* texts = new QVBoxLayout;
  texts->addWidget(tagline);
  texts->addWidget(versionLabel_);
  texts->addWidget(releaseLabel_);
  texts->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(logo, 0, Qt::AlignTop);
  top->addLayout(texts, 1);

  auto* heading = new QLabel(QStringLiteral("Vesper is built with:"), this);
  heading->setObjectName(QStringLiteral("CreditsLabel"));
  credits_ = new QGridLayout;
  credits_->setHorizontalSpacing(12);
  AddCredit("Qt", "application framework and widgets", "https://www.qt.io/");
  AddCredit("zlib", "compression library", "https://zlib.net/");

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKBtn"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 8);
  layout->addLayout(top);
  layout->addSpacing(8);
  layout->addWidget(heading);
  layout->addLayout(credits_);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  // With the fixed-size constraint the window size follows its contents and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

TVesAbout::~TVesAbout() = default;

void TVesAbout::AddCredit(const char* name, const char* what, const char* address) {
  // Each credit goes on the next row, and its widgets are named with that row number, so the
  // object names stay distinct.
  int row = credits_->rowCount();
  auto* label = new QLabel(QStringLiteral("%1 - %2").arg(name, what), this);
  label->setObjectName(QStringLiteral("Credit%1").arg(row));
  auto* link = new TVesLinkLabel(this);
  link->setObjectName(QStringLiteral("CreditLink%1").arg(row));
  // The address serves as both the visible caption and the link target.
  link->SetCaption(address);
  link->SetLinkTo(address);
  credits_->addWidget(label, row, 0);
  credits_->addWidget(link, row, 1);
}

void TVesAbout::SetCaption(const std::string& text) {
  setWindowTitle(ToQString(text));
  ProcessMessages();
}

std::string TVesAbout::Caption() const { return FromQString(windowTitle()); }

std::string TVesAbout::VersionText() const { return FromQString(versionLabel_->text()); }

std::string TVesAbout::ReleaseText() const { return FromQString(releaseLabel_->text()); }

void TVesAbout::LoadVersions() {
  std::string version, release;
  GetVersions(moduleFileName_, version, release);
  versionLabel_->setText(ToQString("Version : " + version));
  releaseLabel_->setText(ToQString("Release : " + release));
}

void TVesAbout::showEvent(QShowEvent* event) {
  // The versions are reloaded on every show, before the base handler, so the labels match the
  // module file name set at that time.
  LoadVersions();
  QDialog::showEvent(event);
  // The dialog is recentred on its screen's available area; with no screen, it keeps its position.
  if (QScreen* screen = this->screen())
    move(screen->availableGeometry().center() - rect().center());
}

void ShowAboutBox(QWidget* owner, const std::string& modulePath, const std::string& caption) {
  TVesAbout about(owner);
  // An empty path falls back to the name GetModuleFileName gives for a null handle.
  about.SetModuleFileName(modulePath.empty() ? GetModuleFileName(nullptr) : modulePath);
  about.SetCaption(caption);
  // The dialog lives on the stack, so ShowModal must finish before the dialog is destroyed when
  // this function returns.
  Dialogs().ShowModal(about);
}

}  // namespace vesper
