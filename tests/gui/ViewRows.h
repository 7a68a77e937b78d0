// Rows of the main window made straight through its row operations, as loading makes them, so the
// view can be tested (and looked at) with exactly the rows a test needs and no song on disk; and a
// song file for the tests that open one. Call Finish() after the last row: track buttons are made
// once, at the end, as after a read.
#pragma once
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "SongBuilder.h"
#include "TMyWindow.h"

class ViewRows {
public:
  explicit ViewRows(TMyWindow* w) : w_(w) {}

  // A track row titled "Track n"; its button is made by Finish().
  int Track() {
    int r = Next();
    Row(r) = MFRow{nullptr, nullptr, nullptr, 0, TRACKNUMTYPE};
    ++w_->doc.trackNumber;
    w_->AddTrackRecord("Track " + std::to_string(w_->doc.trackNumber), r, 10);
    return Added(r);
  }

  int Text(int type, const std::string& bytes, MBC at = {1, 1, 0}, uint32_t time = 0) {
    int r = Next();
    MFRow& row = Row(r);
    row = MFRow{w_->MakeLabel(FormatMBC(at), r, 10), w_->MakeStrEdit(bytes, r),
                w_->MakeLabel(typeNames[type], r, 100), time, static_cast<int16_t>(type)};
    row.MBCLabel->Create();
    row.TypeCtl->Create();
    row.TextEdit->Create();
    return Added(r);
  }

  int TimeSignature(int num, int den, MBC at = {1, 1, 0}, uint32_t time = 0) {
    int r = Next();
    char text[40];
    std::snprintf(text, sizeof text, "Time Signature: %d/%d", num, den);
    MFRow& row = Row(r);
    row = MFRow{w_->MakeLabel(FormatMBC(at), r, 10), nullptr, w_->MakeLabel(text, r, 100), time,
                TIMESIGTYPE};
    row.MBCLabel->Create();
    row.TypeCtl->Create();
    return Added(r);
  }

  void Finish() { w_->MakeTrackButtons(); }

private:
  int Next() const { return w_->doc.numRows; }
  MFRow& Row(int r) { return w_->doc.MFText[static_cast<size_t>(r)]; }
  int Added(int r) {
    ++w_->doc.numRows;
    w_->SetRowRange();
    return r;
  }
  TMyWindow* w_;
};

// A song file in the temporary folder, removed again with the object.
struct TempSong {
  TempSong(const songbuilder::SongBuilder& song, const std::string& name)
      : path((std::filesystem::temp_directory_path() /
              ("palimar-" + std::to_string(getpid()) + "-" + name + ".mid"))
                 .string()) {
    song.writeFile(path);
  }
  ~TempSong() { std::filesystem::remove(path); }
  TempSong(const TempSong&) = delete;
  TempSong& operator=(const TempSong&) = delete;
  std::string path;
};
