// Writes the fuzz targets' seed songs and the reproducers of known faults, made with the tests'
// song builder. Not a test: run it after changing a song here, then commit the files.
//   make_seeds tests/fuzz/seeds tests/fuzz/regressions
#include <cstdio>
#include <filesystem>
#include <string>

#include "SongBuilder.h"

namespace {

using songbuilder::Bytes;
using songbuilder::SongBuilder;
using songbuilder::Track;

void write(const std::filesystem::path& dir, const std::string& name, const SongBuilder& song) {
    song.writeFile((dir / name).string());
    std::printf("%s: %zu bytes\n", (dir / name).string().c_str(), song.bytes().size());
}

void seeds(const std::filesystem::path& dir) {
    // A small format-0 song: meter, tempo, a lyric per note, notes in running status.
    {
        Track t;
        t.text(0, 3, "Song").timeSignature(0, 4, 2).tempo(0, 500000);
        for (int i = 0; i < 8; ++i)
            t.text(0, 5, "la").noteOn(0, 0, 60 + i, 90).running(240, 60 + i, 0);
        write(dir, "format0.mid", SongBuilder().header(0, 1, 480).track(t.endOfTrack()));
    }
    // Format 1, three tracks: a conductor with a meter change, a melody with every channel message,
    // a bass without strings.
    {
        Track conductor, melody, bass;
        conductor.text(0, 3, "Conductor").timeSignature(0, 4, 2).tempo(0, 600000).text(0, 6, "Intro");
        conductor.timeSignature(7680, 3, 2).text(0, 6, "Verse").timeSignature(2880, 6, 3).endOfTrack(1440);
        melody.text(0, 3, "Melody").text(0, 4, "Flute").program(0, 1, 73).controller(0, 1, 7, 100);
        melody.channel(0, 0xE1, 0x00, 0x40).channel(0, 0xD1, 0x30).channel(0, 0xA1, 60, 20);
        for (int i = 0; i < 12; ++i)
            melody.text(0, 5, i % 2 ? "do " : "re ").noteOn(0, 1, 62 + i % 5, 80).noteOff(480, 1, 62 + i % 5, 64);
        bass.noteOn(0, 2, 36, 100).running(960, 36, 0).noteOn(0, 2, 43, 100).running(960, 43, 0);
        write(dir, "format1.mid",
              SongBuilder().header(1, 3, 480).track(conductor).track(melody.endOfTrack()).track(bass.endOfTrack()));
    }
    // System exclusive: a whole message, one split over an 0xF7 continuation, an escape.
    write(dir, "sysex.mid",
          SongBuilder().header(0, 1, 96).track(Track()
                                                   .sysex(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7})
                                                   .sysex(10, {0x43, 0x12, 0x00})
                                                   .packetF7(5, {0x43, 0x12, 0xF7})
                                                   .packetF7(0, {0xFA})
                                                   .noteOn(0, 0, 60, 1)
                                                   .endOfTrack()));
    // Every text type, a zero byte in a string, and the other meta events.
    {
        Track t;
        t.meta(0, 0x00, {0x00, 0x07});
        for (int type = 1; type <= 15; ++type)
            t.text(type == 1 ? 0 : 1, type, "t" + std::to_string(type));
        t.meta(0, 0x01, {'a', 0x00, 'b'}).text(0, 5, "");
        t.meta(0, 0x54, {0x60, 0, 3, 0, 0}).meta(0, 0x59, {0xFD, 1}).meta(0, 0x7F, {0x00, 0x00, 0x41});
        t.meta(0, 0x21, {0x00}).meta(0, 0x20, {0x05});
        write(dir, "metas.mid", SongBuilder().header(0, 1, 96).track(t.endOfTrack()));
    }
    // Meters that round: 3/16 at 22 clicks a quarter, a meter inside a measure, two in one measure.
    write(dir, "meters.mid",
          SongBuilder().header(1, 1, 22).track(Track()
                                                   .timeSignature(0, 3, 4)
                                                   .text(66, 6, "four/4")
                                                   .timeSignature(0, 4, 2)
                                                   .timeSignature(100, 6, 3)
                                                   .timeSignature(0, 2, 2)
                                                   .text(1000, 5, "end")
                                                   .endOfTrack()));
    // Odd layouts the reader accepts: a longer header, an empty track, a track without an end,
    // a four-byte delta time.
    write(dir, "layout.mid",
          SongBuilder()
              .header(1, 3, 96, {0xAA, 0xBB})
              .track(Track())
              .track(Track().text(0, 1, "no end").noteOn(0, 0, 60, 64))
              .track(Track().text(0x0FFFFFFF, 5, "far").endOfTrack()));
    write(dir, "header_only.mid", SongBuilder().header(0, 0, 96));
    // More strings than the table holds, and a track that starts when it is full.
    {
        Track t;
        for (int i = 0; i < 210; ++i)
            t.text(i % 3 ? 0 : 120, 5, "s" + std::to_string(i));
        write(dir, "full_table.mid",
              SongBuilder().header(1, 2, 96).track(t.endOfTrack()).track(Track().text(0, 3, "late").endOfTrack()));
    }
    // Songs players play that the strict reader refuses, which Open reads as players do: padding and
    // a second song after the last declared track, running status going on after a lyric and after
    // a system exclusive event.
    {
        const SongBuilder song = SongBuilder().header(0, 1, 96).track(
            Track().text(0, 3, "Padded").noteOn(0, 0, 60, 90).text(0, 5, "la").noteOn(96, 0, 60, 0).endOfTrack());
        write(dir, "tail_padding.mid", SongBuilder(song).raw({0, 0, 0, 0, 0x1A, 0x1A, 0x1A}));
        write(dir, "tail_glued_song.mid", SongBuilder(song).raw(song.bytes()));
    }
    write(dir, "running_after_meta_and_sysex.mid",
          SongBuilder().header(1, 1, 96).track(Track()
                                                   .noteOn(0, 0, 60, 90)
                                                   .text(0, 5, "la")
                                                   .running(96, 60, 0)
                                                   .controller(0, 1, 7, 100)
                                                   .sysex(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7})
                                                   .running(0, 10, 64)
                                                   .text(0, 5, "end")
                                                   .endOfTrack()));
}

void regressions(const std::filesystem::path& dir) {
    // Running status must never change an event: a note-on whose first data byte has its high bit
    // set (read by count, as the reader must), after a note-on of the same status.
    write(dir, "running_status_high_data_byte.mid",
          SongBuilder().header(0, 1, 96).track(Track()
                                                   .noteOn(0, 0, 0x32, 0x5A)
                                                   .channel(96, 0x90, 0xC5, 0x00)
                                                   .channel(0, 0x90, 0xFF, 0x10)
                                                   .endOfTrack()));
    // Tens of thousands of time signatures in one measure: each is a span of the map, and loading
    // once took time growing with the square of their number.
    {
        Track t;
        t.timeSignature(0, 4, 2);
        for (int i = 0; i < 20000; ++i)
            t.timeSignature(i == 0 ? 1920 : 0, 3 + i % 5, 2 + i % 2);
        write(dir, "time_signatures_in_one_measure.mid",
              SongBuilder().header(0, 1, 480).track(t.text(960, 5, "end").endOfTrack()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds SEED_FOLDER REGRESSION_FOLDER\n");
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    std::filesystem::create_directories(argv[2]);
    seeds(argv[1]);
    regressions(argv[2]);
    return 0;
}
