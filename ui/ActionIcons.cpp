#include "ui/ActionIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vesper {

namespace {

constexpr int kSize = 32;  // drawn at 32 pixels, scaled down by the tool bars

const QColor kInk(60, 60, 60);

void DrawPage(QPainter& p, const QRectF& page) {
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(Qt::white);
  p.drawRect(page);
  p.setPen(QPen(QColor(120, 120, 120), 1.5));
  for (double y = page.top() + 5; y < page.bottom() - 3; y += 4)
    p.drawLine(QPointF(page.left() + 4, y), QPointF(page.right() - 4, y));
}

void DrawPrinter(QPainter& p) {
  DrawPage(p, QRectF(9, 3, 14, 12));
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(QColor(150, 155, 165));
  p.drawRoundedRect(QRectF(3, 13, 26, 12), 3, 3);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(9, 21, 14, 8));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(70, 190, 70));
  p.drawEllipse(QPointF(25, 17), 1.5, 1.5);
}

void DrawMagnifier(QPainter& p, QPointF centre, double radius) {
  p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(centre + QPointF(radius * 0.7, radius * 0.7), centre + QPointF(radius * 1.9, radius * 1.9));
  p.setPen(QPen(kInk, 2));
  p.setBrush(QColor(200, 225, 255, 220));
  p.drawEllipse(centre, radius, radius);
}

void DrawHelp(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 110, 200));
  p.drawEllipse(QRectF(2, 2, 28, 28));
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(22);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, QStringLiteral("?"));
}

void DrawOpen(QPainter& p) {
  p.setPen(QPen(QColor(150, 110, 20), 1.5));
  p.setBrush(QColor(230, 190, 80));
  p.drawRect(QRectF(3, 8, 24, 19));
  QPainterPath flap;
  flap.moveTo(3, 27);
  flap.lineTo(8, 14);
  flap.lineTo(30, 14);
  flap.lineTo(27, 27);
  flap.closeSubpath();
  p.setBrush(QColor(250, 215, 110));
  p.drawPath(flap);
}

void DrawPrintSetup(QPainter& p) {
  DrawPrinter(p);
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(QColor(230, 230, 230));
  p.drawEllipse(QPointF(24, 24), 6, 6);
  p.setBrush(kInk);
  p.drawEllipse(QPointF(24, 24), 2, 2);
}

}  // namespace

const char* ThemeIconName(TActionIcon action) {
  switch (action) {
    case TActionIcon::Open: return "document-open";
    case TActionIcon::Print: return "document-print";
    case TActionIcon::PrintPreview: return "document-print-preview";
    case TActionIcon::PrintSetup: return "document-properties";
    case TActionIcon::Help: return "help-contents";
  }
  return "";
}

QIcon DrawnActionIcon(TActionIcon action) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  switch (action) {
    case TActionIcon::Open: DrawOpen(p); break;
    case TActionIcon::Print: DrawPrinter(p); break;
    case TActionIcon::PrintPreview:
      DrawPage(p, QRectF(4, 2, 18, 24));
      DrawMagnifier(p, QPointF(18, 18), 6);
      break;
    case TActionIcon::PrintSetup: DrawPrintSetup(p); break;
    case TActionIcon::Help: DrawHelp(p); break;
  }
  p.end();
  return QIcon(pixmap);
}

QIcon ActionIcon(TActionIcon action) {
  const QString name = QString::fromLatin1(ThemeIconName(action));
  if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
  return DrawnActionIcon(action);
}

}  // namespace vesper
