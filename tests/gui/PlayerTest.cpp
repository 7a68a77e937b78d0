// The player on its own, rendered without a sound card and faster than real time: when the sound
// starts, when the lyrics arrive (against the song's tempo map), speed, playing from a time, and what
// Open says when the SoundFont or the device is missing.
#include "Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "SongBuilder.h"
#include "TempoMap.h"

namespace {

using songbuilder::SongBuilder;
using songbuilder::Track;

constexpr int kBlock = 64;  // frames rendered at a time, as a sound device asks for them

TPlayerSetup Offline() {
  TPlayerSetup s;
  s.soundFont = kDefaultSoundFont;
  s.driver = "none";
  return s;
}

// Renders until the first sample above the noise floor (the note's attack starts there), up to `limit` seconds; its time in seconds,
// or -1 when all was silence.
double FirstSound(TPlayer& player, double limit) {
  std::vector<float> left(kBlock), right(kBlock);
  for (long frame = 0; frame < limit * TPlayer::kSampleRate; frame += kBlock) {
    player.Render(left.data(), right.data(), kBlock);
    for (int i = 0; i < kBlock; ++i)
      if (std::fabs(left[i]) > 1e-5f || std::fabs(right[i]) > 1e-5f)
        return static_cast<double>(frame + i) / TPlayer::kSampleRate;
  }
  return -1;
}

// A conductor track with the tempo, and a piano note (middle C) at click `noteAt`.
std::vector<unsigned char> OneNote(uint32_t noteAt, uint32_t usPerQuarter, int division = 480) {
  Track conductor;
  conductor.tempo(0, usPerQuarter).endOfTrack(0);
  Track melody;
  melody.program(0, 0, 0).noteOn(noteAt, 0, 60, 100).noteOff(division, 0, 60, 0).endOfTrack(0);
  return SongBuilder().header(1, 2, division).track(conductor).track(melody).bytes();
}

TEST(Player, SoundStartsAtTheFirstNote) {
  struct Case {
    const char* name;
    uint32_t noteAt;
    uint32_t tempo;
    double speed;
    uint32_t from;  // played from this click
    double expected;  // seconds from Play to the note
  };
  const Case cases[] = {
      {"a second in, at 120 bpm", 960, 500000, 1.0, 0, 1.0},
      {"at 60 bpm", 480, 1000000, 1.0, 0, 1.0},
      {"at once", 0, 500000, 1.0, 0, 0.0},
      {"75 %", 960, 500000, 0.75, 0, 1.0 / 0.75},
      {"half speed", 960, 500000, 0.5, 0, 2.0},
      {"played from half a second in", 960, 500000, 1.0, 480, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPlayer player;
    TPlayProblem problem;
    ASSERT_TRUE(player.Open(Offline(), &problem)) << problem.what;
    player.SetSpeed(c.speed);
    ASSERT_TRUE(player.Load(OneNote(c.noteAt, c.tempo)));
    player.PlayFrom(c.from);
    EXPECT_TRUE(player.Playing());
    // Within a few blocks: the player acts on the block after it reaches the note's time, and the
    // attack rises from there.
    EXPECT_NEAR(FirstSound(player, c.expected + 1), c.expected, 0.005);
  }
}

TEST(Player, LyricsArriveAtTheTimesOfTheTempoMap) {
  // Tempo changes in the conductor track, lyrics in their own: the player's clock and the map agree.
  constexpr int kDivision = 384;
  Track conductor;
  conductor.tempo(0, 600000).tempo(2 * kDivision, 300000).tempo(kDivision, 900000).endOfTrack(0);
  Track words;
  const std::vector<uint32_t> times = {0, 200, 2 * kDivision, 2 * kDivision + 100, 5 * kDivision, 7 * kDivision - 1};
  uint32_t last = 0;
  for (size_t i = 0; i < times.size(); ++i) {
    words.text(times[i] - last, 5, "syl" + std::to_string(i));
    last = times[i];
  }
  words.endOfTrack(0);
  const auto song = SongBuilder().header(1, 2, kDivision).track(conductor).track(words).bytes();

  TempoMap map(kDivision);
  map.Add(0, 600000);
  map.Add(2 * kDivision, 300000);
  map.Add(3 * kDivision, 900000);

  TPlayer player;
  std::vector<std::pair<std::string, long>> heard;  // text, frames rendered before the block it came in
  long frames = 0;
  player.WatchTextEvents([&](int type, const std::string& text, uint32_t) {
    if (type == 5) heard.emplace_back(text, frames);
  });
  TPlayProblem problem;
  ASSERT_TRUE(player.Open(Offline(), &problem)) << problem.what;
  ASSERT_TRUE(player.Load(song));
  player.PlayFrom(0);
  std::vector<float> left(kBlock), right(kBlock);
  const double end = map.SecondsAt(times.back()) + 0.5;
  for (; frames < end * TPlayer::kSampleRate; frames += kBlock) player.Render(left.data(), right.data(), kBlock);

  ASSERT_EQ(heard.size(), times.size());
  for (size_t i = 0; i < times.size(); ++i) {
    SCOPED_TRACE(heard[i].first);
    EXPECT_EQ(heard[i].first, "syl" + std::to_string(i));
    // Heard in the block that renders its time: within one block (1.5 ms) and the player's tick.
    EXPECT_NEAR(static_cast<double>(heard[i].second) / TPlayer::kSampleRate, map.SecondsAt(times[i]), 0.004);
  }
}

TEST(Player, PausesWhereItIsAndStopsToTheStart) {
  TPlayer player;
  TPlayProblem problem;
  ASSERT_TRUE(player.Open(Offline(), &problem)) << problem.what;
  ASSERT_TRUE(player.Load(OneNote(4 * 480, 500000)));
  player.PlayFrom(0);
  std::vector<float> left(kBlock), right(kBlock);
  for (int i = 0; i < TPlayer::kSampleRate / kBlock; ++i) player.Render(left.data(), right.data(), kBlock);
  EXPECT_NEAR(player.Position(), 960, 10);  // a second at 120 bpm
  player.Pause();
  EXPECT_FALSE(player.Playing());
  const uint32_t paused = player.Position();
  for (int i = 0; i < 100; ++i) player.Render(left.data(), right.data(), kBlock);
  EXPECT_EQ(player.Position(), paused);
  player.Resume();
  EXPECT_TRUE(player.Playing());
  // The note at two seconds is a second away again.
  EXPECT_NEAR(FirstSound(player, 2), 1.0 - (static_cast<double>(paused) - 960) / 960.0, 0.01);
  player.Stop();
  EXPECT_EQ(player.Position(), 0u);
}

TEST(Player, SaysWhatIsMissing) {
  const std::string notAFont = testing::TempDir() + "/not-a-soundfont.sf2";
  {
    FILE* f = std::fopen(notAFont.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("RIFF but nothing like a SoundFont", f);
    std::fclose(f);
  }
  struct Case {
    const char* name;
    std::string soundFont, driver;
    std::string what, remedy;  // parts of the problem's two lines
  };
  const Case cases[] = {
      {"no SoundFont installed", "/nowhere/TimGM6mb.sf2", "none", "No SoundFont to play with: /nowhere/TimGM6mb.sf2 is missing.",
       "sudo apt install timgm6mb-soundfont"},
      {"none chosen", "", "none", "No SoundFont to play with: none chosen.", "Play > SoundFont"},
      {"a file that is no SoundFont", notAFont, "none", "The file " + notAFont + " is no SoundFont FluidSynth can play.",
       "Play > SoundFont"},
      {"no such sound device", kDefaultSoundFont, "no-such-driver", "No sound device", "sound server"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPlayer player;
    TPlayProblem problem;
    EXPECT_FALSE(player.Open({c.soundFont, c.driver, ""}, &problem));
    EXPECT_FALSE(player.IsOpen());
    EXPECT_NE(problem.what.find(c.what), std::string::npos) << problem.what;
    EXPECT_NE(problem.remedy.find(c.remedy), std::string::npos) << problem.remedy;
    // Nothing plays, and nothing breaks.
    EXPECT_TRUE(player.Load(OneNote(0, 500000)) == false);
    player.PlayFrom(0);
    EXPECT_FALSE(player.Playing());
  }
}

}  // namespace
