// Edit > Insert > Other...: the dialog that picks a text type 8 to 15, driven through its buttons.
#include <QKeyEvent>

#include "EditingSupport.h"
#include "OtherTypes.h"

using namespace editing;

namespace {

// 96 clicks a quarter. Rows: 0 Track 1, 1 "first" @0, 2 "second" @384, 3 Track 2 (no strings).
std::string TwoTrackSong() {
  SongBuilder s;
  s.header(1, 2, 96);
  s.track(Track().text(0, 1, "first").text(384, 1, "second").endOfTrack());
  s.track(Track().noteOn(0, 0, 60, 100).noteOff(96, 0, 60, 0).endOfTrack());
  return WriteSong(s, "twotracks.mid");
}

// IDOK and IDCANCEL are looked up as children of the dialog, so a click goes to that dialog's own
// buttons.
TWindow* Button(TDialog& d, int id) { return d.ChildWithId(id); }

}  // namespace

TEST(OtherTypes, InsertsTheChosenTypeIntoTheChosenRowsTrack) {
  struct Case {
    const char* name;
    int chosenRow;
    std::vector<int> clicks;  // the numbers clicked, in order
    const char* close;        // "OK", "Cancel", "Escape" or "Close"
    int insertedType;         // 0: nothing inserted
    int newRow;
  };
  // newRow is always chosenRow + 1, because the string goes straight after the chosen row.
  // insertedType is the last number clicked: {9, 14} gives 14. The three closes other than OK
  // insert nothing and leave newRow at -1.
  const Case cases[] = {
      {"13, OK", 2, {13}, "OK", 13, 3},
      {"9 then 14, OK", 2, {9, 14}, "OK", 14, 3},
      {"8, OK, on a track with no strings", 3, {8}, "OK", 8, 4},
      {"15, Cancel", 2, {15}, "Cancel", 0, -1},
      {"12, Escape", 2, {12}, "Escape", 0, -1},
      {"10, the system menu's Close", 2, {10}, "Close", 0, -1},
  };
  const std::string path = TwoTrackSong();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    OpenSong(p, path);
    // Not the earliest string: after the dialog, Insert must act on the row the user chose.
    TWindow* chosen = ChooseRow(p, c.chosenRow);
    SetMBC(p, 2, 1, 0);
    const std::vector<RowView> before = Rows(p);

    std::vector<int> typesSeen;
    // The script is queued before Command(108) opens the dialog, and the program runs it against
    // that dialog. Its return value, d.Result(), stands for how the dialog ended.
    p.responder.dialogScripts.push_back([&](TDialog& d) {
      auto& dialog = dynamic_cast<TMyInputDialog&>(d);
      EXPECT_EQ(d.Widget()->windowTitle().toStdString(), "Other Types");
      // The index is t - 8, so typeButtons[0..7] hold 8..15, with ids 104 + t, that is 112 to 119.
      for (int t = 8; t <= 15; ++t) {
        TButton* b = dialog.typeButtons[static_cast<size_t>(t - 8)];
        EXPECT_EQ(b->GetId(), 104 + t);
        EXPECT_EQ(b->GetWindowText(), std::to_string(t));
        EXPECT_EQ(b->GetCheck(), 0) << "no number is chosen when the dialog opens";
      }
      EXPECT_EQ(dialog.selectedType, 0);
      for (int t : c.clicks) {
        p.Click(dialog.typeButtons[static_cast<size_t>(t - 8)]);
        typesSeen.push_back(dialog.selectedType);
      }
      EXPECT_NE(TWindow::GetFocus(), chosen) << "the dialog has the focus while it is up";
      const std::string close = c.close;
      if (close == "OK") p.Click(Button(d, IDOK));
      else if (close == "Cancel") p.Click(Button(d, IDCANCEL));
      else if (close == "Escape") QTest::keyClick(d.Widget(), Qt::Key_Escape);
      else d.Widget()->close();
      // Escape and close() are delivered as Qt events, so they must be processed before Result()
      // is read.
      ProcessEvents();
      return d.Result();
    });
    p.Command(108);

    // Exactly one dialog, with id 203, must have been shown by the command.
    EXPECT_EQ(p.responder.dialogs, std::vector<int>{203});
    EXPECT_EQ(typesSeen, c.clicks) << "each click chooses its number";
    EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
    EXPECT_EQ(TWindow::GetFocus(), chosen);
    // This check runs only when the chosen row is shown as a button, as the track row 3 is.
    if (auto* b = dynamic_cast<TButton*>(chosen)) {
      EXPECT_EQ(b->GetCheck(), 1) << "the track stays chosen";
    }
    // Closing without OK must leave every row as it was and the document unmodified.
    if (c.insertedType == 0) {
      EXPECT_EQ(Rows(p), before);
      EXPECT_EQ(p.doc().modified, 0);
      continue;
    }
    ASSERT_EQ(p.rows(), static_cast<int>(before.size()) + 1);
    const MFRow& added = p.row(c.newRow);
    EXPECT_EQ(added.Type, c.insertedType);
    EXPECT_EQ(added.Time, 384u);
    EXPECT_EQ(p.bytes(c.newRow), "A New String");
    ASSERT_NE(p.win()->TypeControlOf(c.newRow), nullptr) << "the new row is on screen";
    EXPECT_EQ(p.win()->TypeControlOf(c.newRow)->GetWindowText(), "Type " + std::to_string(c.insertedType));
    ASSERT_NE(p.win()->EditOf(c.newRow), nullptr);
    EXPECT_EQ(p.win()->EditOf(c.newRow)->GetWindowText(), "A New String");
    EXPECT_TRUE(RowControlsOwnedOnce(p));
  }
}

TEST(OtherTypes, OKWaitsForANumber) {
  Program p;
  OpenSong(p, TwoTrackSong());
  ChooseRow(p, 1);
  const std::vector<RowView> before = Rows(p);
  p.responder.dialogScripts.push_back([&](TDialog& d) {
    auto& dialog = dynamic_cast<TMyInputDialog&>(d);
    TWindow* ok = Button(d, IDOK);
    EXPECT_FALSE(ok->IsWindowEnabled());
    p.Click(ok);
    EXPECT_TRUE(d.IsWindowVisible()) << "OK without a number does not end the dialog";
    p.Click(dialog.typeButtons[3]);
    EXPECT_EQ(dialog.selectedType, 11);
    EXPECT_TRUE(ok->IsWindowEnabled());
    // Nothing chosen again (only the program can uncheck): OK waits again.
    dialog.typeButtons[3]->SetCheck(0);
    // SetCheck(0) does not act as a click, so TypeChosen() is called by hand to recount
    // selectedType from the checks. The count gives 0 here.
    dialog.TypeChosen();
    EXPECT_EQ(dialog.selectedType, 0);
    EXPECT_FALSE(ok->IsWindowEnabled());
    p.Click(ok);
    EXPECT_TRUE(d.IsWindowVisible());
    p.Click(Button(d, IDCANCEL));
    return d.Result();
  });
  p.Command(108);
  EXPECT_EQ(p.responder.dialogs.size(), 1u);
  EXPECT_EQ(Rows(p), before);
  EXPECT_TRUE(p.responder.boxes.empty());
}

TEST(OtherTypes, StartsAfreshEachTime) {
  Program p;
  OpenSong(p, TwoTrackSong());
  ChooseRow(p, 2);
  SetMBC(p, 2, 1, 0);
  std::vector<int> openedWith;
  for (int t : {9, 10}) {
    // t is captured by value because each script runs later, inside its own Command(108).
    p.responder.dialogScripts.push_back([&, t](TDialog& d) {
      auto& dialog = dynamic_cast<TMyInputDialog&>(d);
      int checked = 0;
      for (TButton* b : dialog.typeButtons) checked += b->GetCheck();
      // selectedType plus the number of checked buttons is 0 only when nothing carries over from
      // the earlier dialog.
      openedWith.push_back(dialog.selectedType + checked);
      p.Click(dialog.typeButtons[static_cast<size_t>(t - 8)]);
      p.Click(Button(d, IDOK));
      return d.Result();
    });
    p.Command(108);
  }
  EXPECT_EQ(openedWith, (std::vector<int>{0, 0}));
  // Each went directly after the chosen string, which kept the focus.
  ASSERT_EQ(p.rows(), 6);
  EXPECT_EQ(p.row(3).Type, 10);
  EXPECT_EQ(p.row(4).Type, 9);
}
