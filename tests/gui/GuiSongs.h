// Songs on disk for the program tests: a temporary folder that goes away with the test, songs
// written into it from the song builder, and what a person reads off a row of the main window.
#pragma once
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "GuiHarness.h"
#include "ReadSong.h"
#include "SongBuilder.h"

namespace guisongs {

using songbuilder::SongBuilder;
using songbuilder::Track;

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("palimar-gui-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string Path(const std::string& name) const { return (path_ / name).string(); }
  std::string Write(const std::string& name, const SongBuilder& song) const {
    std::string p = Path(name);
    song.writeFile(p);
    return p;
  }
  std::string WriteBytes(const std::string& name, const std::vector<unsigned char>& bytes) const {
    std::string p = Path(name);
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
    return p;
  }
  const std::filesystem::path& Dir() const { return path_; }

private:
  std::filesystem::path path_;
};

// A row as the user reads it: the position label, the type label or track button, the string.
struct SeenRow {
  int type;
  std::string mbc, kind, text;
  bool operator==(const SeenRow&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const SeenRow& r) {
  return os << "{" << r.type << " \"" << r.mbc << "\" \"" << r.kind << "\" \"" << r.text << "\"}";
}

// Row r as the user reads it when it is scrolled into sight: the labels' texts, and the string's bytes
// as a save would write them. A row on screen is read off its controls; a row out of sight has
// none, and is read as the window would show it.
inline SeenRow Seen(const Program& p, int r) {
  const MFRow& row = p.row(r);
  SeenRow s{row.Type, "", "", ""};
  if (row.Type != TRACKNUMTYPE) s.mbc = FormatMBC(row.position);
  s.kind = RowTypeText(row);
  if (const TStatic* l = p.win()->PositionLabelOf(r)) s.mbc = l->GetWindowText();
  if (const TControl* c = p.win()->TypeControlOf(r)) s.kind = c->GetWindowText();
  if (row.Type != TRACKNUMTYPE && row.Type != TIMESIGTYPE) {
    s.text = p.bytes(r);
    // What the edit shows must be the string the document holds.
    if (const TStrEdit* e = p.win()->EditOf(r); e && e->ShowsWhole() && e->GetShownText() != row.text.shown)
      s.text = "<edit shows \"" + e->GetShownText() + "\">";
  }
  return s;
}

inline std::vector<SeenRow> SeenRows(const Program& p) {
  std::vector<SeenRow> rows;
  for (int r = 0; r < p.rows(); ++r) rows.push_back(Seen(p, r));
  return rows;
}

// Shorthands for the expected rows.
inline SeenRow TrackRow(int n) { return {TRACKNUMTYPE, "", "Track " + std::to_string(n), ""}; }
inline SeenRow TextRow(int type, const std::string& mbc, const std::string& kind, const std::string& text) {
  return {type, mbc, kind, text};
}
inline SeenRow MeterRow(const std::string& mbc, const std::string& label) { return {TIMESIGTYPE, mbc, label, ""}; }

// The track buttons that exist in the main window, however they got there.
inline int RadioButtonCount(const Program& p) {
  int n = 0;
  for (TWindow* c : p.win()->Children())
    if (dynamic_cast<TRadioButton*>(c)) ++n;
  return n;
}

}  // namespace guisongs
