// Files dropped on a window as the desktop's drag and drop delivers them.
#pragma once

#include <QDropEvent>
#include <QList>
#include <QMimeData>
#include <QUrl>

#include <string>

#include "ui/QtText.h"

namespace vesper::test {

// The URL of the local file or folder `path`.
inline QUrl FileUrl(const std::string& path) { return QUrl::fromLocalFile(FileNameToQString(path)); }

// Drops `urls` on `target`: its dropEvent gets them as from the desktop.
template <class TWidget>
void DropUrls(TWidget& target, const QList<QUrl>& urls) {
  struct Access : TWidget {
    static auto DropEvent() { return &Access::dropEvent; }
  };
  QMimeData mime;
  mime.setUrls(urls);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  (target.*Access::DropEvent())(&drop);
}

}  // namespace vesper::test
