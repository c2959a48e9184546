/*
 * Tests the application layer's process-wide services: the single application object, the guarded
 * runner that turns any escaping exception into an error box, posted calls, window handles,
 * opening help pages through the desktop opener, the nesting hourglass cursor and the conversion
 * of ANSI texts and file names to Qt strings. A TScriptedDialogs object in scope answers the
 * boxes. Each expectation queued on it is met in order, and the tests check that none is left
 * pending. Tests that change the ANSI code page, PATH or the application title set them back
 * before they end.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "ui/HourGlass.h"
#include "ui/QtText.h"
#include "ui/ScriptedDialogs.h"
#include "tests/support/TestSupport.h"
#include "ui/tests/UiTest.h"

using namespace vesper;

namespace {

class ApplicationTest : public test::UiTest {};

}  // namespace

TEST_F(ApplicationTest, EnsureApplicationKeepsTheRunningOne) {
  // A second call must give the same object, and that object is a TApplication.
  QApplication& app = EnsureApplication();
  EXPECT_EQ(&app, &EnsureApplication());
  EXPECT_NE(dynamic_cast<TApplication*>(&app), nullptr);
}

// The expectations are met in the order they were queued. The first one checks caption, icon type
// and buttons, and the later two check only the text. RunGuarded returns false whenever the body
// raised, whatever was thrown, and true when it ran through.
TEST_F(ApplicationTest, ExceptionDisplayShowsTheMessageInAnErrorBox) {
  SetApplicationTitle("Vesper Test");
  TScriptedDialogs dialogs;
  dialogs.ExpectMessage(mrOk)
      .Text("Wizard vesgrepw.vwz (x) not found")
      .Caption("Vesper Test")
      .Type(mtError)
      .Buttons(mbOK);
  // A non-Exception type such as the int thrown below has no message of its own, so it gets the
  // generic text.
  dialogs.ExpectMessage(mrOk).Text("std failure");
  dialogs.ExpectMessage(mrOk).Text("Unknown exception");
  EXPECT_FALSE(RunGuarded([] { throw EFOpenError("Wizard vesgrepw.vwz (x) not found"); }));
  EXPECT_FALSE(RunGuarded([] { throw std::runtime_error("std failure"); }));
  EXPECT_FALSE(RunGuarded([] { throw 42; }));
  EXPECT_TRUE(RunGuarded([] {}));
  // Later tests would otherwise see this caption on their boxes.
  SetApplicationTitle("");
}

TEST_F(ApplicationTest, ExceptionEscapingAnEventHandlerReachesTheDisplay) {
  TScriptedDialogs dialogs;
  dialogs.ExpectMessage(mrOk).Text("raised in a handler").Type(mtError);
  QWidget window;
  bool after = false;
  // The exception escapes a queued call. The second call still runs in the same pass, and the box
  // is shown in between.
  PostCall(&window, [] { throw Exception("raised in a handler"); });
  PostCall(&window, [&] { after = true; });
  ProcessMessages();
  EXPECT_TRUE(after);  // the loop went on with the next message
  EXPECT_EQ(dialogs.PendingCount(), 0u);
}

TEST_F(ApplicationTest, GuardedHandlerRoutesItsExceptionToTheDisplay) {
  TScriptedDialogs dialogs;
  dialogs.ExpectMessage(mrOk).Text("raised by a click").Type(mtError);
  QPushButton button("&Go");
  button.resize(80, 24);
  bool after = false;
  QObject::connect(&button, &QPushButton::clicked,
                   Guarded([] { throw Exception("raised by a click"); }));
  QObject::connect(&button, &QPushButton::clicked, [&] { after = true; });
  QPointF at(10, 10);
  // A press followed by a release at the same point inside the button is what makes QPushButton
  // emit clicked.
  QMouseEvent press(QEvent::MouseButtonPress, at, button.mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, button.mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&button, &press);
  QCoreApplication::sendEvent(&button, &release);
  EXPECT_EQ(dialogs.PendingCount(), 0u);
  EXPECT_TRUE(after);  // the signal went on to the next handler
}

// A service that cannot show anything (no display, say).
class TBrokenDialogs : public TScriptedDialogs {
 protected:
  // Raises on every box to make the display itself fail.
  TModalResult DoMessageBox(const TMessageBoxRequest&) override {
    throw Exception("no display");
  }
};

TEST_F(ApplicationTest, ExceptionDisplayNeverThrows) {
  TBrokenDialogs dialogs;
  testing::internal::CaptureStderr();
  // The display catches its own failure: RunGuarded still returns false, and the message reaches
  // stderr instead of a box.
  EXPECT_FALSE(RunGuarded([] { throw Exception("lost wizard"); }));
  EXPECT_NE(testing::internal::GetCapturedStderr().find(": lost wizard"), std::string::npos);
}

TEST_F(ApplicationTest, PostedCallsRunOnTheNextPassInOrder) {
  QWidget window;
  std::string trace;
  PostCall(&window, [&] {
    trace += "a";
    // This call is posted while the first pass is running, so it is not part of that pass.
    PostCall(&window, [&] { trace += "c"; });  // posted from a handler: a later pass
  });
  PostCall(&window, [&] { trace += "b"; });
  EXPECT_EQ(trace, "");
  ProcessMessages();
  // Only the first two characters are checked, because the first pass may or may not already have
  // run "c". After the second pass all three must be there.
  EXPECT_EQ(trace.substr(0, 2), "ab");
  ProcessMessages();
  EXPECT_EQ(trace, "abc");
}

TEST_F(ApplicationTest, PostedCallToADeletedWindowIsDropped) {
  auto window = std::make_unique<QWidget>();
  bool ran = false;
  PostCall(window.get(), [&] { ran = true; });
  // A null target counts as a deleted one.
  PostCall(nullptr, [&] { ran = true; });
  window.reset();
  ProcessMessages();
  EXPECT_FALSE(ran);
}

TEST_F(ApplicationTest, WindowHandles) {
  auto window = std::make_unique<QWidget>();
  // The handle outlives its window. Afterwards IsWindow turns false and WindowFromHandle gives
  // null, instead of pointing at a destroyed object.
  TWindowHandle h = WindowHandle(window.get());
  EXPECT_TRUE(IsWindow(h));
  EXPECT_EQ(WindowFromHandle(h), window.get());
  window.reset();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(WindowFromHandle(h), nullptr);
  EXPECT_FALSE(IsWindow(nullptr));
}

// The desktop's opener is xdg-open from PATH; a stand-in that fails as one
// without a browser does, and one that succeeds.
TEST_F(ApplicationTest, HelpShowsTheOpenersErrorWithThePagesPath) {
  const std::string dir = test::MakeTempSubdir("help");
  const std::string page = dir + "/vestest.html";
  test::WriteFile(page, "<html></html>");
  const std::string bin = dir + "/bin";
  mkdir(bin.c_str(), 0755);
  // This executable script writes an opener-style message to stderr and exits with 3. PATH then
  // holds only this directory, so ShowHelp finds this script first.
  test::WriteFile(bin + "/xdg-open", "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
  chmod((bin + "/xdg-open").c_str(), 0755);
  // The old PATH is copied so that it can be restored at the end.
  const std::string path = std::getenv("PATH");
  setenv("PATH", bin.c_str(), 1);
  TScriptedDialogs dialogs;
  dialogs.ExpectMessage(mrOk)
      .Text("Cannot open the help page " + page + "\n\nxdg-open: no method available for opening 'file://" + page +
            "#ctx-12'")
      .Type(mtError);
  // The opener ends some time later: its error comes then.
  auto waitForBox = [&] {
    // The opener runs asynchronously and the box comes only after it exits. The loop pumps events
    // every 10 ms, for at most 500 rounds (about 5 s), until the expected box has been shown.
    for (int i = 0; i < 500 && dialogs.PendingCount() > 0; ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(dialogs.PendingCount(), 0u);
  };
  ShowHelp(page, 12);
  waitForBox();
  // No opener at all.
  setenv("PATH", (dir + "/none").c_str(), 1);
  dialogs.ExpectMessage(mrOk).Text("Cannot open the help page " + page +
                                   "\n\nNo program to open it: xdg-open could not be started");
  ShowHelp(page);
  waitForBox();
  // An opener that succeeds: no box.
  test::WriteFile(bin + "/xdg-open", "#!/bin/sh\nexit 0\n");
  setenv("PATH", bin.c_str(), 1);
  ShowHelp(page);
  // No box is expected here. The half second of event pumping gives a late box the chance to
  // appear.
  for (int i = 0; i < 50; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  setenv("PATH", path.c_str(), 1);
  // A missing page is named too.
  dialogs.ExpectMessage(mrOk).Text("Cannot open the help page " + dir + "/absent.html\n\nThe file does not exist.");
  ShowHelp(dir + "/absent.html");
  dialogs.Verify();
}

TEST_F(ApplicationTest, HourGlassNests) {
  // Depth counts the live THourGlass objects. The wait cursor is set while Depth is above zero and
  // removed only when the last object goes.
  ASSERT_EQ(THourGlass::Depth(), 0);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  {
    THourGlass outer;
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    {
      THourGlass inner;
      EXPECT_EQ(THourGlass::Depth(), 2);
    }
    EXPECT_EQ(THourGlass::Depth(), 1);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(THourGlass::Depth(), 0);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // The cursor goes back even when the guarded operation raises.
  try {
    // Its destructor runs during stack unwinding, so the cursor is restored here as well.
    THourGlass guard;
    throw Exception("x");
  } catch (const Exception&) {
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(QtText, AnsiTextsGoThroughTheCodePage) {
  SetACP(1252);
  std::string all;
  // Byte c lands at index c-1 because the string starts at 1. Bytes 0x80 and 0x81 are therefore at
  // 0x7F and 0x80.
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  QString q = ToQString(all);
  EXPECT_EQ(q.size(), 255);
  EXPECT_EQ(q[0x80 - 1], QChar(0x20AC));  // the euro sign
  // The round trip below depends on undefined bytes mapping to the same code point and back.
  EXPECT_EQ(q[0x81 - 1], QChar(0x0081));  // undefined in 1252, kept
  EXPECT_EQ(FromQString(q), all);
  // A character that the code page cannot hold becomes "?".
  EXPECT_EQ(FromQString(QString::fromUtf8("\u4e2d")), "?");
  // Under code page 65001 the ANSI texts are UTF-8 bytes.
  SetACP(65001);
  EXPECT_EQ(ToQString("caf\xc3\xa9"), QString::fromUtf8("caf\u00e9"));
  EXPECT_EQ(FromQString(QString::fromUtf8("caf\u00e9")), "caf\xc3\xa9");
  SetACP(1252);
}

// File names always go through UTF-8. The same bytes decoded through code page 1252 would give
// other characters, so the round trip only works because the code page is skipped.
TEST(QtText, FileNamesAreNeverRecodedThroughTheAnsiCodePage) {
  SetACP(1252);
  const std::string name = "/tmp/caf\xc3\xa9/\xe2\x82\xac.pas";  // UTF-8 bytes
  QString q = FileNameToQString(name);
  EXPECT_EQ(q, QString::fromUtf8("/tmp/caf\u00e9/\u20ac.pas"));
  EXPECT_EQ(FileNameFromQString(q), name);
  EXPECT_EQ(FileNamesFromQStrings({q, "b"}), (std::vector<std::string>{name, "b"}));
}
