// TDropTree: a tree whose items the user drags, and that takes its own
// items and files from the desktop (and drags from other views it names).
// Every drag it takes is a copy, so that the dragging view removes nothing:
// the window that owns the tree moves the items in its dropEvent.
#pragma once

#include <QTreeWidget>

class QDropEvent;

namespace vesper {

class TDropTree : public QTreeWidget {
 public:
  // Without a header; labels edit on F2 or a click on the selected item;
  // the context menu is the window's.
  TDropTree();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  // Whether a drag from `source` (a widget of this process) is taken; the
  // tree itself is.
  virtual bool TakesDragsFrom(const QObject* source) const { return source == this; }

 private:
  void Accept(QDropEvent* event);
};

}  // namespace vesper
