/*
 * Runs a FluidSynth synthesizer, an optional sound device and a MIDI file player, all owned
 * through one Fluid record that TPlayer creates in Open and frees in Close. Open checks the
 * SoundFont, builds the settings and synthesizer, then tries drivers in turn. Load replaces the
 * file player and hooks Fluid::Event in front of the synthesizer so that text events reach the
 * watcher. Play, pause and stop keep the last position in pausedAt_, because the player's own tick
 * is read only while it plays. FluidSynth's error messages are caught by a log hook and added to
 * the remedy a failure reports.
 */
#include "Player.h"

#include <fluidsynth.h>

#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <mutex>

namespace {

// FluidSynth's complaints are kept for the message a failure shows, not printed over the terminal.
std::mutex g_logMutex;
std::string g_lastError;

// Only the latest message is kept; each new error overwrites the one before, and a null message is
// stored as empty.
void KeepError(int, const char* message, void*) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_lastError = message ? message : "";
}

// Runs once per process. Panics and errors go to KeepError; warnings and lower levels get no
// function, so their words are never kept for a failure message.
void QuietLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    fluid_set_log_function(FLUID_PANIC, KeepError, nullptr);
    fluid_set_log_function(FLUID_ERR, KeepError, nullptr);
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
  });
}

// Swapping empties the store, so each message is reported at most once.
std::string TakeLastError() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  std::string e;
  e.swap(g_lastError);
  return e;
}

// A second sentence with FluidSynth's own words, when it gave any.
std::string WithFluidWords(std::string remedy) {
  // For example, the remedy "Reinstall it…" becomes "Reinstall it… (FluidSynth: <message>)"; with
  // nothing kept, the remedy is returned unchanged.
  const std::string said = TakeLastError();
  if (!said.empty()) remedy += " (FluidSynth: " + said + ")";
  return remedy;
}

}  // namespace

struct TPlayer::Fluid {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_audio_driver_t* driver = nullptr;
  fluid_player_t* player = nullptr;
  TPlayer* owner = nullptr;

  ~Fluid() {
    // The device first: its thread renders with the player and the synthesizer.
    if (driver) delete_fluid_audio_driver(driver);
    if (player) delete_fluid_player(player);
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }

  // The player hands every event here instead of to the synthesizer: text events are watched.
  static int Event(void* data, fluid_midi_event_t* event) {
    // The player ticks on the rendering thread, so the watcher runs there too.
    auto* self = static_cast<Fluid*>(data);
    const int type = fluid_midi_event_get_type(event);
    // Only the two event types tested here go to the watcher, and only when one is set.
    if ((type == 0x01 || type == 0x05) && self->owner->watcher_) {
      void* text = nullptr;
      int size = 0;
      // The event's text is read as text first and as lyrics second.
      if ((fluid_midi_event_get_text(event, &text, &size) == FLUID_OK ||
           fluid_midi_event_get_lyrics(event, &text, &size) == FLUID_OK) && text && size >= 0) {
        std::string bytes(static_cast<const char*>(text), static_cast<size_t>(size));
        // The player keeps a terminating zero after the event's bytes, and counts it.
        if (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
        self->owner->watcher_(type, bytes, static_cast<uint32_t>(fluid_player_get_current_tick(self->player)));
      }
    }
    // Every event still reaches the synthesizer, watched or not, and its result is what the player
    // gets back.
    return fluid_synth_handle_midi_event(self->synth, event);
  }
};

TPlayer::TPlayer() = default;

TPlayer::~TPlayer() { Close(); }

bool TPlayer::IsOpen() const { return fluid_ != nullptr; }

void TPlayer::Close() {
  fluid_.reset();
  driverName_.clear();
}

bool TPlayer::Open(const TPlayerSetup& setup, TPlayProblem* problem) {
  // A second Open first frees whatever the first one made.
  Close();
  QuietLog();
  // Drops any error left from earlier calls, so the words a failure shows are this attempt's own.
  TakeLastError();
  // Returning through fail also destroys the local f, which frees the partly built settings,
  // synthesizer or driver.
  auto fail = [&](std::string what, std::string remedy) {
    if (problem) *problem = {std::move(what), WithFluidWords(std::move(remedy))};
    fluid_.reset();
    return false;
  };
  const QFileInfo font(QString::fromStdString(setup.soundFont));
  // The file is checked before FluidSynth starts, so a missing SoundFont gets its own message
  // rather than a load failure.
  if (setup.soundFont.empty() || !font.isFile())
    return fail("No SoundFont to play with: " + (setup.soundFont.empty() ? std::string("none chosen") : setup.soundFont + " is missing") + ".",
                "Install the General MIDI SoundFont with \"sudo apt install timgm6mb-soundfont\", or choose "
                "a .sf2 or .sf3 file with Play > SoundFont.");
  if (!font.isReadable())
    return fail("The SoundFont " + setup.soundFont + " cannot be read.",
                "Choose another .sf2 or .sf3 file with Play > SoundFont, or give yourself the right to read it.");

  auto f = std::make_unique<Fluid>();
  f->owner = this;
  f->settings = new_fluid_settings();
  if (!f->settings) return fail("FluidSynth could not start.", "Reinstall it with \"sudo apt install --reinstall libfluidsynth3\".");
  fluid_settings_setnum(f->settings, "synth.sample-rate", kSampleRate);
  fluid_settings_setnum(f->settings, "synth.gain", 0.5);
  // The player's clock is the samples rendered: the same with a device and without one.
  fluid_settings_setstr(f->settings, "player.timing-source", "sample");
  f->synth = new_fluid_synth(f->settings);
  if (!f->synth) return fail("FluidSynth could not start.", "Reinstall it with \"sudo apt install --reinstall libfluidsynth3\".");
  // The last argument asks FluidSynth to reset its presets to the newly loaded font.
  if (fluid_synth_sfload(f->synth, setup.soundFont.c_str(), 1) == FLUID_FAILED)
    return fail("The file " + setup.soundFont + " is no SoundFont FluidSynth can play.",
                "Choose a .sf2 or .sf3 file with Play > SoundFont, or install the General MIDI SoundFont with "
                "\"sudo apt install timgm6mb-soundfont\".");

  if (setup.driver == "none") {
    driverName_ = "none";
  } else {
    std::vector<std::string> tries;
    if (setup.driver.empty()) {
      // FluidSynth's own choice first (where it was built with one), then the usual two, once each.
      char* builtIn = nullptr;
      // If the built-in default is "alsa", the list becomes alsa, pulseaudio: a name is never
      // tried twice.
      if (fluid_settings_getstr_default(f->settings, "audio.driver", &builtIn) == FLUID_OK && builtIn)
        tries.push_back(builtIn);
      for (const char* name : {"pulseaudio", "alsa"})
        if (std::find(tries.begin(), tries.end(), name) == tries.end()) tries.push_back(name);
    } else {
      tries = {setup.driver};
    }
    if (setup.driver == "file") {
      // With no file named, the samples are written to /dev/null.
      fluid_settings_setstr(f->settings, "audio.file.name", setup.audioFile.empty() ? "/dev/null" : setup.audioFile.c_str());
      fluid_settings_setstr(f->settings, "audio.file.type", "raw");
    }
    for (const std::string& name : tries) {
      // A name this FluidSynth was built without is no device either.
      if (fluid_settings_setstr(f->settings, "audio.driver", name.c_str()) != FLUID_OK) continue;
      f->driver = new_fluid_audio_driver(f->settings, f->synth);
      if (f->driver) {
        char* chosen = nullptr;
        // The name is read back from the settings, so driverName_ holds the driver FluidSynth
        // actually opened.
        if (fluid_settings_dupstr(f->settings, "audio.driver", &chosen) == FLUID_OK && chosen) {
          driverName_ = chosen;
          fluid_free(chosen);
        }
        break;
      }
    }
    if (!f->driver) {
      std::string tried;
      // For example, "pulseaudio, alsa" when both of the usual drivers failed.
      for (const std::string& name : tries) tried += (tried.empty() ? "" : ", ") + name;
      return fail("No sound device: FluidSynth found no sound server or sound card to play on (tried " + tried + ").",
                  "Start the desktop's sound server (PipeWire or PulseAudio; \"sudo apt install pipewire-pulse\" "
                  "installs it), or check that you may use the sound card (the group \"audio\").");
    }
  }
  fluid_ = std::move(f);
  // A song loaded while the player was closed is loaded again into the new player; Load takes the
  // bytes back into bytes_.
  if (!bytes_.empty()) Load(std::move(bytes_));
  return true;
}

bool TPlayer::Load(std::vector<unsigned char> bytes) {
  // The bytes are kept even when the player is closed, so the next Open can use them.
  bytes_ = std::move(bytes);
  pausedAt_ = 0;
  if (!fluid_) return false;
  if (fluid_->player) {
    delete_fluid_player(fluid_->player);
    fluid_->player = nullptr;
    // Notes from the old player would otherwise keep sounding.
    Silence();
  }
  fluid_->player = new_fluid_player(fluid_->synth);
  if (!fluid_->player) return false;
  fluid_player_set_playback_callback(fluid_->player, &Fluid::Event, fluid_.get());
  // The stored speed applies to each newly made player, which is why SetSpeed keeps speed_ even
  // with no player.
  fluid_player_set_tempo(fluid_->player, FLUID_PLAYER_TEMPO_INTERNAL, speed_);
  // The player's callback points at the Fluid record, which lives until Close.
  return fluid_player_add_mem(fluid_->player, bytes_.data(), bytes_.size()) == FLUID_OK;
}

void TPlayer::PlayFrom(uint32_t clicks) {
  if (!fluid_ || !fluid_->player) return;
  // Sounding notes stop before the jump, so none is left hanging.
  Silence();
  fluid_player_seek(fluid_->player, static_cast<int>(clicks));
  fluid_player_play(fluid_->player);
}

void TPlayer::Resume() { PlayFrom(pausedAt_); }

void TPlayer::Pause() {
  if (!fluid_ || !fluid_->player) return;
  // Read before stopping: once stopped, Position returns pausedAt_ rather than the tick.
  pausedAt_ = Position();
  fluid_player_stop(fluid_->player);
  Silence();
}

void TPlayer::Stop() {
  Pause();
  pausedAt_ = 0;
}

bool TPlayer::Playing() const {
  return fluid_ && fluid_->player && fluid_player_get_status(fluid_->player) == FLUID_PLAYER_PLAYING;
}

uint32_t TPlayer::Position() const {
  if (!Playing()) return pausedAt_;
  const int tick = fluid_player_get_current_tick(fluid_->player);
  // A negative tick reads as 0.
  return tick > 0 ? static_cast<uint32_t>(tick) : 0;
}

void TPlayer::SetSpeed(double factor) {
  speed_ = factor;
  if (fluid_ && fluid_->player) fluid_player_set_tempo(fluid_->player, FLUID_PLAYER_TEMPO_INTERNAL, factor);
}

void TPlayer::Render(float* left, float* right, int frames) {
  // With a device open, its own thread renders; pulling samples here as well would draw from the
  // same synthesizer.
  if (!fluid_ || fluid_->driver) return;
  // The two channels go into separate buffers, each written from offset 0 in steps of 1.
  fluid_synth_write_float(fluid_->synth, frames, left, 0, 1, right, 0, 1);
}

void TPlayer::WatchTextEvents(std::function<void(int, const std::string&, uint32_t)> watcher) {
  watcher_ = std::move(watcher);
}

void TPlayer::Silence() {
  // Channel -1 covers every channel.
  if (fluid_ && fluid_->synth) fluid_synth_all_sounds_off(fluid_->synth, -1);
}
