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

  // A track row titled "Track n".
  int Track() {
    MFRow row;
    row.Type = TRACKNUMTYPE;
    row.num = ++w_->doc.trackNumber;
    return Add(std::move(row));
  }

  int Text(int type, const std::string& bytes, MBC at = {1, 1, 0}, uint32_t time = 0) {
    MFRow row;
    row.Type = static_cast<int16_t>(type);
    row.Time = time;
    row.position = at;
    row.text = ReadRowText(bytes, w_->doc.songEncoding);
    return Add(std::move(row));
  }

  int TimeSignature(int num, int den, MBC at = {1, 1, 0}, uint32_t time = 0) {
    MFRow row;
    row.Type = TIMESIGTYPE;
    row.Time = time;
    row.position = at;
    row.num = num;
    row.den = den;
    return Add(std::move(row));
  }

  // The window shows the rows as they are now.
  void Finish() { w_->SetRowRange(); }

private:
  int Add(MFRow row) {
    const int r = w_->doc.numRows();
    w_->doc.InsertRow(r, std::move(row));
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
