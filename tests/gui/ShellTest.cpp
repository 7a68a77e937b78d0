// The program's frame, menu routing and focus rules, driven as a person would.
#include <QMessageBox>
#include <QPointer>
#include <QTextBrowser>

#include "Application.h"
#include "ControlBar.h"
#include "GuiHarness.h"

TEST(Shell, StartsWithFrameMenuBarAndWelcome) {
  Program p;
  EXPECT_EQ(p.frame()->GetWindowText(), "Palimar");
  for (int id : {24332, 24334, 223, 1, 101, 102, 103, 104, 105, 106, 107, 108, 300, 501, 502})
    EXPECT_TRUE(p.frame()->MenuHasItem(id)) << id;
  ASSERT_NE(p.app->welcome, nullptr);
  EXPECT_TRUE(p.app->welcome->IsWindowVisible());
  EXPECT_EQ(p.app->welcome->Attr.w, 350);
  EXPECT_EQ(p.app->welcome->Attr.h, 150);
  EXPECT_EQ(p.app->measureSpinner->GetValue(), 1);
  EXPECT_EQ(p.app->clickSpinner->GetValue(), 0);
}

TEST(Shell, HelpOpensTheHelpDocumentAtItsIndex) {
  Program p;
  p.Focus(p.win());
  p.Command(501);
  ASSERT_EQ(p.responder.help.size(), 1u);
  EXPECT_EQ(p.responder.help[0].file, "pmhelp.hlp");
  EXPECT_EQ(p.responder.help[0].command, static_cast<unsigned>(HELP_INDEX));
}

// The help window, as the program shows it (not the scripted responder): it carries the program's
// icon and closes with the keys that close a window on the desktop.
TEST(Shell, TheHelpWindowHasTheIconAndClosesWithEscapeOrCtrlW) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  const Case cases[] = {{"Escape", Qt::Key_Escape, Qt::NoModifier}, {"Ctrl+W", Qt::Key_W, Qt::ControlModifier}};
  Program p;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QtModalResponder().Help(p.win(), "pmhelp.hlp", HELP_INDEX, 0);
    QPointer<QTextBrowser> help;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QTextBrowser*>(w); b && b->isVisible()) help = b;
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->windowIcon().isNull());
    EXPECT_EQ(help->windowIcon().cacheKey(), p.frame()->Widget()->windowIcon().cacheKey());
    help->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    QTest::keyClick(help, c.key, c.modifiers);
    ProcessEvents();
    EXPECT_TRUE(help.isNull() || !help->isVisible());
  }
}

TEST(Shell, AMenuCommandReachesTheMainWindowFromASpinnerEdit) {
  Program p;
  p.Focus(p.app->measureSpinner->edit);
  EXPECT_EQ(TWindow::GetFocus(), p.app->measureSpinner->edit);
  p.Command(501);
  EXPECT_EQ(p.responder.help.size(), 1u);
  EXPECT_EQ(TWindow::GetFocus(), p.win());  // back where the user came from
}

TEST(Shell, MenuItemsChangeByIdWhileTheProgramRuns) {
  Program p;
  TFrameWindow* f = p.frame();
  f->SetMenuItemText(300, "&Delete Now");
  EXPECT_EQ(f->MenuItemText(300), "&Delete Now");
  EXPECT_TRUE(f->MenuItemEnabled(300));
  f->EnableMenuItem(300, false);
  EXPECT_FALSE(f->MenuItemEnabled(300));
  EXPECT_FALSE(f->MenuItemChecked(105));
  f->CheckMenuItem(105, true);
  EXPECT_TRUE(f->MenuItemChecked(105));
  f->ShowMenuItem(502, false);
  EXPECT_FALSE(f->MenuItemVisible(502));
  EXPECT_EQ(f->MenuItemShortcut(24332), "Ctrl+O");
  f->SetMenuItemText(99999, "nothing");  // an unknown id changes nothing
  EXPECT_FALSE(f->MenuHasItem(99999));
}

// A program that was told to exit leaves nothing behind for the next one in the same process:
// its real modal boxes still wait for an answer.
TEST(Shell, RealBoxesStillWaitForAnAnswerAfterAnEarlierProgramExited) {
  {
    Program first;
    first.Focus(first.win());
    first.Command(1);  // Exit, nothing to save
    ASSERT_TRUE(QuitPosted());
  }
  Program p;
  SetModalResponder(nullptr);  // Qt's own box
  bool shown = false;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&shown] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = true;
      box->accept();
    }
  });
  answer.start(10);
  p.win()->ErrorBox("still here");
  answer.stop();
  SetModalResponder(&p.responder);
  EXPECT_TRUE(shown);
}
