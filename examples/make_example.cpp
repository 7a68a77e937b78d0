// Writes examples/example.mid: a short format-1 song with something of every kind Palimar shows.
//   track 1: the song's title and copyright, tempo, 4/4 at the start, markers, 3/4 from measure 5
//   track 2: "Melody", an instrument name, notes with one lyric syllable each
//   track 3: "Bass", notes only
// Usage: make_example [output path]   (default: example.mid in the current folder)
#include "midifile.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kCpq = 480;         // clicks per quarter note
constexpr int kQuarter = kCpq;
constexpr int kHalf = 2 * kCpq;
constexpr uint32_t kWaltzStart = 4 * 4 * kCpq;  // measure 5, after four 4/4 measures

FILE* out = nullptr;

int PutToFile(int c) { return std::fputc(c, out) == EOF ? -1 : c; }

void Report(const char* msg) { std::fprintf(stderr, "make_example: %s\n", msg); }

void Meta(uint32_t delta, int type, const std::string& text) {
  mf_put_meta(delta, type, reinterpret_cast<const unsigned char*>(text.data()),
              static_cast<int32_t>(text.size()));
}

void MetaBytes(uint32_t delta, int type, std::vector<unsigned char> data) {
  mf_put_meta(delta, type, data.data(), static_cast<int32_t>(data.size()));
}

void Channel(uint32_t delta, int status, int data1, int data2) {
  const unsigned char data[2] = {static_cast<unsigned char>(data1), static_cast<unsigned char>(data2)};
  mf_put_midi(delta, status, status & 0x0F, data, 2);
}

void Program(uint32_t delta, int chan, int program) {
  const unsigned char data[1] = {static_cast<unsigned char>(program)};
  mf_put_midi(delta, 0xC0 | chan, chan, data, 1);
}

// One note: on after `rest` clicks, off after `length`; the off is a note-on with velocity 0, so
// running status carries the whole line.
void Note(uint32_t rest, int chan, int key, uint32_t length) {
  Channel(rest, 0x90 | chan, key, 90);
  Channel(length, 0x90 | chan, key, 0);
}

void ConductorTrack() {
  mf_open_track(out, 0);
  Meta(0, 0x03, "Palimar Example");
  Meta(0, 0x02, "Public domain: made by the Palimar project");
  MetaBytes(0, 0x51, {0x07, 0xA1, 0x20});    // 500000 us per quarter: 120 beats a minute
  MetaBytes(0, 0x58, {4, 2, 24, 8});         // 4/4
  Meta(0, 0x06, "Verse");
  Meta(kWaltzStart, 0x06, "Waltz");
  MetaBytes(0, 0x58, {3, 2, 24, 8});         // 3/4 from measure 5
  Meta(2 * 3 * kCpq, 0x01, "Last measure: hold the note");  // measure 7
  mf_close_track(3 * kCpq, out);             // every track ends where measure 8 would begin
}

struct Syllable {
  const char* text;
  int key;
  uint32_t length;
};

void MelodyTrack() {
  // Four 4/4 measures, then three of 3/4; every note carries its syllable, and a syllable that
  // ends a word carries the space after it, as lyrics do.
  const Syllable verse[] = {
      {"Pa", 67, kQuarter},   {"li", 69, kQuarter},  {"mar ", 71, kHalf},
      {"reads ", 72, kQuarter}, {"the ", 71, kQuarter}, {"words ", 69, kHalf},
      {"Pa", 67, kQuarter},   {"li", 69, kQuarter},  {"mar ", 71, kHalf},
      {"keeps ", 74, kQuarter}, {"the ", 72, kQuarter}, {"tune ", 71, kHalf},
      {"one ", 67, kQuarter}, {"two ", 69, kQuarter}, {"three ", 71, kQuarter},
      {"one ", 72, kQuarter}, {"two ", 71, kQuarter}, {"three ", 69, kQuarter},
      {"end", 67, 3 * kQuarter},
  };
  mf_open_track(out, 0);
  Meta(0, 0x03, "Melody");
  Meta(0, 0x04, "Flute");
  Program(0, 0, 73);
  for (const Syllable& s : verse) {
    Meta(0, 0x05, s.text);
    Note(0, 0, s.key, s.length);
  }
  mf_close_track(0, out);
}

void BassTrack() {
  const int roots[] = {43, 48, 43, 50, 43, 48, 43};  // one note a measure
  const uint32_t lengths[] = {4 * kQuarter, 4 * kQuarter, 4 * kQuarter, 4 * kQuarter,
                              3 * kQuarter, 3 * kQuarter, 3 * kQuarter};
  mf_open_track(out, 0);
  Meta(0, 0x03, "Bass");
  Program(0, 1, 32);
  for (size_t i = 0; i < sizeof roots / sizeof roots[0]; ++i) Note(0, 1, roots[i], lengths[i]);
  mf_close_track(0, out);
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "example.mid";
  out = std::fopen(path, "wb");
  if (out == nullptr) {
    std::perror(path);
    return 1;
  }
  Mf_putc = PutToFile;
  Mf_report = Report;
  mf_userunning_on();
  mf_put_header(1, 3, kCpq);
  ConductorTrack();
  MelodyTrack();
  BassTrack();
  const bool failed = Mf_error != 0;
  if (std::fclose(out) != 0 || failed) {
    std::fprintf(stderr, "make_example: %s was not written completely\n", path);
    return 1;
  }
  return 0;
}
