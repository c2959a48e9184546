/*
 * Supplies icons for a fixed set of editor actions. ActionIcon prefers the icon theme's entry
 * named by ThemeIconName and otherwise paints one with QPainter onto a transparent 32-pixel
 * pixmap. The drawing helpers share one painter and the 0..32 coordinate space, and several build
 * on others: the printer on a page, print setup on the printer, paste and the previews on pages.
 * Each helper sets the pen, brush or font it needs before drawing, because the previous helper
 * leaves its own settings on the shared painter.
 */
#include "ui/ActionIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vesper {

namespace {

// Every coordinate below assumes 32. DrawTurnArrow also mirrors across kSize, so changing it alone
// would misplace the shapes.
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

// The page is drawn first so that the printer body (y 13..25) covers its lower edge, leaving paper
// showing above. The white slot and the green light are drawn on top of the body.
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

// The handle runs along the diagonal from 0.7 to 1.9 times the radius and is drawn first, so the
// semi-transparent lens covers its inner end. With centre (13,13) and radius 9 it runs from
// (19.3,19.3) to (30.1,30.1).
void DrawMagnifier(QPainter& p, QPointF centre, double radius) {
  p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(centre + QPointF(radius * 0.7, radius * 0.7), centre + QPointF(radius * 1.9, radius * 1.9));
  p.setPen(QPen(kInk, 2));
  p.setBrush(QColor(200, 225, 255, 220));
  p.drawEllipse(centre, radius, radius);
}

// DrawHelp changes the painter's font to bold 22 pixels for the centred "?".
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

// The lighter flap reaches x 30, beyond the back's right edge at 27, which makes the folder look
// open.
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

// A disc with a dark hub at (24,24) is drawn over the printer's lower right corner.
void DrawPrintSetup(QPainter& p) {
  DrawPrinter(p);
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(QColor(230, 230, 230));
  p.drawEllipse(QPointF(24, 24), 6, 6);
  p.setBrush(kInk);
  p.drawEllipse(QPointF(24, 24), 2, 2);
}

// With no brush set, the two handle rings stay hollow. The blades cross at x 16, midway between
// the rings.
void DrawScissors(QPainter& p) {
  p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(10, 3), QPointF(21, 21));
  p.drawLine(QPointF(22, 3), QPointF(11, 21));
  p.setPen(QPen(QColor(200, 40, 40), 2.5));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(9, 25), 4.5, 4.5);
  p.drawEllipse(QPointF(23, 25), 4.5, 4.5);
}

// The page is drawn last, offset to the right, so it covers part of the board and the clip.
void DrawPaste(QPainter& p) {
  p.setPen(QPen(QColor(110, 75, 30), 1.5));
  p.setBrush(QColor(190, 140, 70));
  p.drawRoundedRect(QRectF(4, 5, 20, 24), 2, 2);
  p.setBrush(QColor(170, 170, 170));
  p.drawRoundedRect(QRectF(9, 2, 10, 6), 2, 2);
  DrawPage(p, QRectF(13, 12, 16, 18));
}

// A curved arrow turning back to the left (mirrored: to the right).
void DrawTurnArrow(QPainter& p, bool mirrored) {
  if (mirrored) {
    p.translate(kSize, 0);
    p.scale(-1, 1);
  }
  QPainterPath curve;
  curve.moveTo(9, 12);
  curve.cubicTo(20, 6, 30, 14, 25, 26);
  p.setPen(QPen(QColor(40, 110, 200), 3.5, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(curve);
  QPainterPath head;
  head.moveTo(2, 13);
  head.lineTo(12, 5);
  head.lineTo(13, 19);
  head.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 110, 200));
  p.drawPath(head);
}

// DrawArrowHead draws a right-pointing triangle. With tip (19,24) and size 5 its back corners are
// (14,19) and (14,29).
void DrawArrowHead(QPainter& p, QPointF tip, double size) {
  QPainterPath head;
  head.moveTo(tip);
  head.lineTo(tip - QPointF(size, size));
  head.lineTo(tip - QPointF(size, -size));
  head.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 150, 60));
  p.drawPath(head);
}

// DrawReplace leaves the painter's font at bold 13 pixels. The green elbow ends at x 14, where the
// back edge of the arrow head (tip 19, size 5) begins.
void DrawReplace(QPainter& p) {
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(13);
  p.setFont(font);
  p.setPen(kInk);
  p.drawText(QRectF(0, 0, 14, 14), Qt::AlignCenter, QStringLiteral("a"));
  p.setPen(QColor(200, 40, 40));
  p.drawText(QRectF(18, 18, 14, 14), Qt::AlignCenter, QStringLiteral("b"));
  p.setPen(QPen(QColor(40, 150, 60), 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(9, 16), QPointF(9, 24));
  p.drawLine(QPointF(9, 24), QPointF(14, 24));
  DrawArrowHead(p, QPointF(19, 24), 5);
}

}  // namespace

// ThemeIconName returns the empty string only for a value that matches none of the cases.
const char* ThemeIconName(TActionIcon action) {
  switch (action) {
    case TActionIcon::Open: return "document-open";
    case TActionIcon::Print: return "document-print";
    case TActionIcon::PrintPreview: return "document-print-preview";
    case TActionIcon::PrintSetup: return "document-properties";
    case TActionIcon::Help: return "help-contents";
    case TActionIcon::Cut: return "edit-cut";
    case TActionIcon::Copy: return "edit-copy";
    case TActionIcon::Paste: return "edit-paste";
    case TActionIcon::Undo: return "edit-undo";
    case TActionIcon::Redo: return "edit-redo";
    case TActionIcon::Find: return "edit-find";
    case TActionIcon::FindNext: return "go-down-search";
    case TActionIcon::Replace: return "edit-find-replace";
  }
  return "";
}

// The transparent fill leaves unpainted pixels see-through, and p.end() finishes painting before
// the pixmap is copied into the icon. An action without a case gives a fully transparent icon.
QIcon DrawnActionIcon(TActionIcon action) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  switch (action) {
    case TActionIcon::Open: DrawOpen(p); break;
    case TActionIcon::Print: DrawPrinter(p); break;
    case TActionIcon::PrintPreview:
      // The magnifier is drawn after the page so that it sits on top of the page's lower right.
      DrawPage(p, QRectF(4, 2, 18, 24));
      DrawMagnifier(p, QPointF(18, 18), 6);
      break;
    case TActionIcon::PrintSetup: DrawPrintSetup(p); break;
    case TActionIcon::Help: DrawHelp(p); break;
    case TActionIcon::Cut: DrawScissors(p); break;
    case TActionIcon::Copy:
      // The second page is drawn later, so it covers part of the first.
      DrawPage(p, QRectF(3, 3, 16, 20));
      DrawPage(p, QRectF(12, 10, 16, 20));
      break;
    case TActionIcon::Paste: DrawPaste(p); break;
    case TActionIcon::Undo: DrawTurnArrow(p, false); break;
    case TActionIcon::Redo: DrawTurnArrow(p, true); break;
    case TActionIcon::Find: DrawMagnifier(p, QPointF(13, 13), 9); break;
    case TActionIcon::FindNext:
      DrawMagnifier(p, QPointF(11, 11), 8);
      // The arrow's tip at x 31 sits against the right edge, below the smaller magnifier.
      DrawArrowHead(p, QPointF(31, 24), 7);
      break;
    case TActionIcon::Replace: DrawReplace(p); break;
  }
  p.end();
  return QIcon(pixmap);
}

// The theme is asked again on every call, and nothing is cached, so a theme without the name falls
// back to a newly drawn icon each time.
QIcon ActionIcon(TActionIcon action) {
  const QString name = QString::fromLatin1(ThemeIconName(action));
  if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
  return DrawnActionIcon(action);
}

}  // namespace vesper
