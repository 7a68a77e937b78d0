// The program's frame, menu routing and focus rules, driven as a person would.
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

TEST(Shell, MenuCommandsDoNothingWhileASpinnerEditHasTheFocus) {
  Program p;
  p.Focus(p.app->measureSpinner->edit);
  EXPECT_EQ(TWindow::GetFocus(), p.app->measureSpinner->edit);
  p.Command(501);
  EXPECT_TRUE(p.responder.help.empty());
  p.Enter(p.app->measureSpinner->edit);
  p.Command(501);
  EXPECT_EQ(p.responder.help.size(), 1u);
}
