// Alt+letter in a window whose menu bar and controls share letters.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "tests/support/Mnemonics.h"
#include "ui/tests/UiTest.h"

namespace vesper::test {
namespace {

class MenuMnemonicsTest : public UiTest {};

// The page's controls are made before the menus, so Qt alone would give a
// shared letter to the control first; the hidden menu's letter would be lost
// on every other press.
TEST_F(MenuMnemonicsTest, MenusOwnTheirLettersAndControlsKeepTheRest) {
  QMainWindow w;
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  auto* flags = new QLineEdit;
  form->addRow("File &Flags", flags);
  form->addRow("&Name", new QLineEdit);
  form->addRow("&Expression", new QLineEdit);
  form->addRow(new QCheckBox("&Search all"));
  form->addRow(new QCheckBox("&Numbers only"));
  w.setCentralWidget(page);
  QMenu* file = w.menuBar()->addMenu("&File");
  file->addAction("&Open");
  w.menuBar()->addMenu("&Search")->addAction("&Find");
  w.menuBar()->addMenu("&Edit")->menuAction()->setVisible(false);
  ExpectMnemonicsWork(w);

  QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier);
  EXPECT_FALSE(flags->hasFocus());
  ASSERT_EQ(QApplication::activePopupWidget(), file);
  EXPECT_EQ(file->activeAction(), file->actions().front());
  file->close();
}

// Two menus with one letter, as an IDE's View menu beside an added one:
// each press opens the next of them.
TEST_F(MenuMnemonicsTest, MenusSharingALetterTakeItInTurn) {
  QMainWindow w;
  w.setCentralWidget(new QLineEdit);
  QMenu* view = w.menuBar()->addMenu("&View");
  view->addAction("&Project Manager");
  QMenu* added = w.menuBar()->addMenu("&Vesper");
  added->addAction("&Wizards");
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  for (QMenu* expected : {view, added, view}) {
    QTest::keyClick(&w, Qt::Key_V, Qt::AltModifier);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), expected);
    expected->close();
    if (w.menuBar()->hasFocus()) QTest::keyClick(w.menuBar(), Qt::Key_Escape);
    QApplication::processEvents();
  }
}

}  // namespace
}  // namespace vesper::test
