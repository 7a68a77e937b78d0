// Playing a song through FluidSynth: a synthesizer with a General MIDI SoundFont, a sound device and a
// MIDI file player fed the song's bytes from memory. Open() once (it says what is missing when it
// cannot), Load() the bytes of the song as it is now, then PlayFrom, Pause, Stop and ask Position.
// Without a device (driver "none") nothing sounds by itself: Render() pulls the samples, faster than
// real time, and the player follows the samples rendered.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The SoundFont Debian's timgm6mb-soundfont installs: the one played with until the user chooses another.
inline constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct TPlayerSetup {
  std::string soundFont;  // a .sf2 or .sf3 file
  // "": FluidSynth's own choice, then "pulseaudio" (PipeWire serves it too), then "alsa".
  // "none": no device; the caller renders. Any other name: that driver only (for instance "file").
  std::string driver;
  std::string audioFile;  // where the "file" driver writes raw samples; empty: nowhere (/dev/null)
};

// Why playing cannot start: what is missing, in a line, and what to do about it.
struct TPlayProblem {
  std::string what;
  std::string remedy;
};

class TPlayer {
public:
  TPlayer();
  ~TPlayer();
  TPlayer(const TPlayer&) = delete;
  TPlayer& operator=(const TPlayer&) = delete;

  // Makes the synthesizer, loads the SoundFont and opens the sound device; false, with the problem,
  // when one of them fails (the player is then closed and may be opened again).
  bool Open(const TPlayerSetup& setup, TPlayProblem* problem);
  bool IsOpen() const;
  void Close();
  const std::string& DriverName() const { return driverName_; }  // the device driver in use, or "none"

  // The song to play, as the bytes of a Standard MIDI File (copied). What was playing stops; the
  // position goes back to the start. False when FluidSynth refuses the bytes.
  bool Load(std::vector<unsigned char> bytes);
  const std::vector<unsigned char>& SongBytes() const { return bytes_; }

  void PlayFrom(uint32_t clicks);  // plays from that time of the song, in clicks
  void Resume();                   // plays on from where Pause stopped
  void Pause();                    // silent at once; the position stays
  void Stop();                     // silent at once; the position goes back to the start
  bool Playing() const;            // false when paused, stopped or at the song's end
  uint32_t Position() const;       // the time reached in the song, in clicks
  // The tempo of the song multiplied by factor (1: as written, 0.5: half as fast), at once and for
  // every song loaded later.
  void SetSpeed(double factor);
  double Speed() const { return speed_; }

  // Driver "none": renders frames of stereo samples (44,100 a second), the player moving on with them.
  void Render(float* left, float* right, int frames);
  static constexpr int kSampleRate = 44100;

  // Called for each text event (meta types 1 to 15) the player reaches, with its type and bytes and the
  // click it stands at, on the thread that renders the sound. Set before Load.
  void WatchTextEvents(std::function<void(int type, const std::string& bytes, uint32_t clicks)> watcher);

private:
  struct Fluid;
  void Silence();
  std::unique_ptr<Fluid> fluid_;
  std::vector<unsigned char> bytes_;
  std::string driverName_;
  double speed_ = 1.0;
  uint32_t pausedAt_ = 0;
  std::function<void(int, const std::string&, uint32_t)> watcher_;
};
