// Karaoke-size songs for tests and benchmarks, shaped as real .kar files are: a "Words" track that
// starts with "@KMIDI KARAOKE FILE" and @T headers and then holds one Text event per syllable ("/"
// starts a line, "\" a page), a melody track with a note under each syllable, and a bass track.
// Header-only, standard library only.
#ifndef PALIMAR_TESTS_KARAOKE_H
#define PALIMAR_TESTS_KARAOKE_H

#include <string>

#include "SongBuilder.h"

namespace karaoke {

constexpr int kDivision = 480;   // clicks per quarter note
constexpr int kHeaderRows = 4;   // the Words track's @K, @V and two @T rows, before the syllables

// The nth syllable's text: "la0", "/la1"... so that every row is told apart.
inline std::string Syllable(int n) {
    std::string s = "la" + std::to_string(n);
    if (n % 32 == 0)
        return "\\" + s;
    if (n % 8 == 0)
        return "/" + s;
    return s;
}

// The time of the nth syllable: one an eighth note apart, from the second measure on.
inline uint32_t SyllableTime(int n) { return 4 * kDivision + static_cast<uint32_t>(n) * (kDivision / 2); }

// A format 1 song of three tracks: a conductor track (name, 4/4, tempo), "Words" with `syllables`
// syllables, and the melody. Its rows: track 1 and its two rows, track 2, its name, the four headers
// and the syllables, track 3 and its name.
inline songbuilder::SongBuilder Song(int syllables)
{
    using songbuilder::Track;
    Track conductor;
    conductor.text(0, 3, "Karaoke Song").timeSignature(0, 4, 2).tempo(0, 500000).endOfTrack(0);
    Track words;
    words.text(0, 3, "Words").text(0, 1, "@KMIDI KARAOKE FILE").text(0, 1, "@V0100").text(0, 1, "@TKaraoke Song")
        .text(0, 1, "@TTest Singer");
    Track melody;
    melody.text(0, 3, "Melody").program(0, 0, 0);
    uint32_t wordsAt = 0, melodyAt = 0;
    for (int n = 0; n < syllables; ++n) {
        const uint32_t t = SyllableTime(n);
        words.text(t - wordsAt, 1, Syllable(n));
        wordsAt = t;
        melody.noteOn(t - melodyAt, 0, 60 + n % 12, 100).noteOff(kDivision / 2 - 10, 0, 60 + n % 12, 0);
        melodyAt = t + kDivision / 2 - 10;
    }
    words.endOfTrack(0);
    melody.endOfTrack(10);
    songbuilder::SongBuilder song;
    song.header(1, 3, kDivision).track(conductor).track(words).track(melody);
    return song;
}

// Row indices in the song above.
constexpr int kWordsTrackRow = 3;
inline int SyllableRow(int n) { return kWordsTrackRow + 1 + 1 + kHeaderRows + n; }
inline int RowCount(int syllables) { return SyllableRow(syllables) + 2; }

}  // namespace karaoke

#endif
