/*
 * Sets up a header-less tree for drag and drop. It decides in both drag-enter and drag-move
 * whether a drag is taken, and forces every taken drag to be a copy.
 */
#include "ui/DropTree.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>

#include "ui/QtText.h"

namespace vesper {

TDropTree::TDropTree() {
  setHeaderHidden(true);
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  setDragEnabled(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::CopyAction);
  setContextMenuPolicy(Qt::CustomContextMenu);
}

void TDropTree::dragEnterEvent(QDragEnterEvent* event) { Accept(event); }

void TDropTree::dragMoveEvent(QDragMoveEvent* event) { Accept(event); }

void TDropTree::Accept(QDropEvent* event) {
  // Taken when TakesDragsFrom accepts the source or the data carries local files; anything else is
  // ignored, so the cursor shows no drop.
  if (TakesDragsFrom(event->source()) || !LocalFiles(event->mimeData()).empty()) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace vesper
