// The welcome picture, the About box and the File Information dialog.
#include <QImage>

#include "GuiSongs.h"

namespace {

using namespace guisongs;

bool HasChildOfKind(const TWindow* w, bool (*is)(const TWindow*)) {
  for (const TWindow* c : w->Children())
    if (is(c)) return true;
  return false;
}
bool IsWelcome(const TWindow* w) { return dynamic_cast<const TWelcome*>(w) != nullptr; }
bool IsDialog(const TWindow* w) { return dynamic_cast<const TDialog*>(w) != nullptr; }

TEST(Welcome, GoesAwayForGoodAtTheFirstOpenSaveAsOrAbout) {
  struct Case {
    const char* name;
    int command;
  };
  const Case cases[] = {
      {"Open, even when its dialog is cancelled", 24332},
      {"Save As, even when it ends in No file open", 24334},
      {"About", 502},
  };
  TempDir dir;
  std::string song = dir.Write("s.mid", SongBuilder().header(0, 1, 96).track(Track().text(0, 5, "la").endOfTrack()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    ASSERT_NE(p.app->welcome, nullptr);
    ASSERT_TRUE(p.app->welcome->IsWindowVisible());
    p.Focus(p.win());
    p.Command(c.command);
    EXPECT_EQ(p.app->welcome, nullptr);
    EXPECT_FALSE(HasChildOfKind(p.win(), IsWelcome));
    // Nothing brings it back: not a song, not another About.
    p.Open(song);
    p.Focus(p.win());
    p.Command(502);
    EXPECT_EQ(p.app->welcome, nullptr);
    EXPECT_FALSE(HasChildOfKind(p.win(), IsWelcome));
  }
}

// Only Open, Save As and About put the picture away: a command that refuses for want of a song,
// and a song on the command line that cannot be opened, leave it where it was.
TEST(Welcome, StaysAfterARefusedCommandOrAFailedStartUpOpen) {
  struct Case {
    const char* name;
    int command;  // 0: none, the start-up open only
    const char* refusal;
  };
  const Case cases[] = {
      {"Save", 24333, "No file open"},
      {"Insert Lyric", 105, "No file open"},
      {"Delete", 300, "No file open"},
      {"Other Types", 108, "No file open"},
      {"a start-up song that is not there", 0, "Unable to open file"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p(c.command ? "" : dir.Path("missing.mid"));
    if (c.command) {
      p.Focus(p.win());
      p.Command(c.command);
    }
    ASSERT_EQ(p.responder.boxes.size(), 1u);
    EXPECT_EQ(p.responder.boxes[0].text, c.refusal);
    ASSERT_NE(p.app->welcome, nullptr);
    EXPECT_TRUE(p.app->welcome->IsWindowVisible());
    EXPECT_TRUE(HasChildOfKind(p.win(), IsWelcome));
  }
}

TEST(About, ShowsThePictureCentredOnTheMainWindowAndEndsWithOk) {
  Program p;
  struct Seen {
    bool ran = false, pictureShown = false, frameless = true;
    std::string caption;
    TRect dialog, picture, button;
  } seen;
  p.responder.dialogScripts.push_back([&seen](TDialog& d) -> int {
    auto* about = dynamic_cast<AboutDialog*>(&d);
    if (!about) return IDCANCEL;
    seen.ran = true;
    seen.dialog = d.GetWindowRect();
    seen.pictureShown = about->welcome->IsCreated();
    seen.picture = about->welcome->GetRectInParent();
    seen.frameless = d.Widget()->windowFlags().testFlag(Qt::FramelessWindowHint);
    seen.caption = d.Widget()->windowTitle().toStdString();
    auto* ok = dynamic_cast<TButton*>(d.ChildWithId(IDOK));
    if (!ok) return IDCANCEL;
    seen.button = ok->GetRectInParent();
    ok->Click();
    return d.Result();
  });
  p.Focus(p.win());
  p.Command(502);
  ASSERT_EQ(p.responder.dialogs, std::vector<int>{1003});
  ASSERT_TRUE(seen.ran);
  EXPECT_TRUE(seen.pictureShown);
  const TRect d = seen.dialog, m = p.win()->GetWindowRect();
  EXPECT_EQ(d.left, m.left + (m.Width() - d.Width()) / 2);
  EXPECT_EQ(d.top, m.top + (m.Height() - d.Height()) / 2);
  EXPECT_EQ(seen.picture.Width(), 350);
  EXPECT_EQ(seen.picture.Height(), 150);
  // Centred across the dialog, its middle 35 pixels above the dialog's middle.
  EXPECT_EQ(seen.picture.left, (d.Width() - 350) / 2);
  EXPECT_EQ(seen.picture.top, (d.Height() - 150) / 2 - 35);
  // The whole picture shows, and the OK button stands below it, inside the dialog.
  EXPECT_GE(seen.picture.left, 0);
  EXPECT_GE(seen.picture.top, 0);
  EXPECT_LE(seen.picture.right, d.Width());
  EXPECT_LE(seen.picture.bottom, seen.button.top);
  EXPECT_LE(seen.button.bottom, d.Height());
  EXPECT_GE(seen.button.left, 0);
  EXPECT_LE(seen.button.right, d.Width());
  // A dialog of the desktop like any other: a frame and a caption.
  EXPECT_FALSE(seen.frameless);
  EXPECT_EQ(seen.caption, "About Palimar");
  // The dialog is gone afterwards, and the menu still reaches the main window.
  EXPECT_FALSE(HasChildOfKind(p.win(), IsDialog));
  p.Command(501);
  EXPECT_EQ(p.responder.help.size(), 1u);
}

TEST(FileInfo, DoesNothingWithoutASong) {
  Program p;
  p.Focus(p.win());
  p.Command(223);
  EXPECT_TRUE(p.responder.dialogs.empty());
  EXPECT_TRUE(p.responder.boxes.empty());
  EXPECT_NE(p.app->welcome, nullptr);  // Info is not one of the commands that close the picture
}

// What File Information shows against File, Format, Clicks/quarter, Tracks and Measures.
struct Fields {
  std::string file, format, cpq, tracks, measures;
  bool operator==(const Fields&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Fields& f) {
  return os << "{" << f.file << ", " << f.format << ", " << f.cpq << ", " << f.tracks << ", " << f.measures << "}";
}

TEST(FileInfo, ShowsTheSongsNameAndHeaderValues) {
  // Format 1, 5 tracks, 480 clicks a quarter; the longest track ends in measure 32.
  SongBuilder song;
  song.header(1, 5, 480);
  for (int t = 0; t < 5; ++t) song.track(Track().text(0, 3, "part").noteOn(0, 0, 60, 90).noteOff(31 * 1920 + t, 0, 60, 0).endOfTrack());
  TempDir dir;
  std::string path = dir.Write("Tune.mid", song);
  std::string broken = dir.WriteBytes("broken.mid", {'M', 'T', 'h', 'd', 0});

  std::vector<Fields> shown;
  auto readFields = [&shown](TDialog& d) -> int {
    auto text = [&d](int id) {
      TWindow* w = d.ChildWithId(id);
      return w ? w->GetWindowText() : std::string("(missing)");
    };
    shown.push_back({text(222), text(333), text(555), text(444), text(666)});
    return IDOK;
  };
  Program p;
  p.responder.dialogScripts.push_back(readFields);
  p.responder.dialogScripts.push_back(readFields);
  p.Open(path);
  ASSERT_EQ(p.doc().lastMeasure, 32);
  p.Focus(p.win());
  p.Command(223);
  // A file that fails to load leaves the song open: Info still describes it.
  p.Open(broken);
  ASSERT_EQ(p.responder.boxes.size(), 1u);
  p.Focus(p.win());
  p.Command(223);

  EXPECT_EQ(p.responder.dialogs, (std::vector<int>{1010, 1010}));
  const Fields expected{"Tune.mid", "1", "480", "5", "32"};
  EXPECT_EQ(shown, (std::vector<Fields>{expected, expected}));
  EXPECT_FALSE(HasChildOfKind(p.win(), IsDialog));
}

TEST(FileInfo, ShowsTheTrackCountAsTheUnsignedNumberInTheFile) {
  struct Case {
    const char* name;
    int declared;
    const char* shown;
  };
  const Case cases[] = {{"the largest signed count", 32767, "32767"},
                        {"one more", 32768, "32768"},
                        {"the largest count", 65535, "65535"}};
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The header may declare any count; the reader reads the chunks there are.
    std::string path = dir.Write("many.mid", SongBuilder().header(1, c.declared, 96).track(Track().endOfTrack()));
    std::string tracks;
    Program p;
    p.responder.dialogScripts.push_back([&tracks](TDialog& d) -> int {
      if (TWindow* w = d.ChildWithId(444)) tracks = w->GetWindowText();
      return IDOK;
    });
    p.Open(path);
    p.Focus(p.win());
    p.Command(223);
    EXPECT_EQ(tracks, c.shown);
  }
}

}  // namespace

// The title picture keeps its size, and no note reaches into the lines of text above the staff.
TEST(Welcome, ThePictureDrawsNothingOverItsText) {
  TBitmap bitmap(1002);
  ASSERT_EQ(bitmap.Width(), 350);
  ASSERT_EQ(bitmap.Height(), 150);
  const QImage image = bitmap.Pixmap().toImage();
  auto gold = [](QColor c) { return c.red() > 180 && c.green() > 120 && c.blue() < 150 && c.red() - c.blue() > 80; };
  auto light = [&](QColor c) { return !gold(c) && c.red() > 120 && c.green() > 120 && c.blue() > 120; };
  // A staff line is light across most of the picture; the rows of text above the first one are
  // the rows with some light pixels.
  int firstStaffRow = image.height();
  std::vector<bool> textRow(static_cast<size_t>(image.height()), false);
  for (int y = 0; y < image.height() && y < firstStaffRow; ++y) {
    int lights = 0;
    for (int x = 0; x < image.width(); ++x) lights += light(image.pixelColor(x, y));
    if (lights > image.width() * 6 / 10) firstStaffRow = y;
    else textRow[static_cast<size_t>(y)] = lights > 0;
  }
  ASSERT_LT(firstStaffRow, image.height());
  int clashes = 0;
  for (int y = 0; y < firstStaffRow; ++y)
    for (int x = 0; x < image.width(); ++x)
      if (textRow[static_cast<size_t>(y)] && gold(image.pixelColor(x, y))) ++clashes;
  EXPECT_EQ(clashes, 0);
}
