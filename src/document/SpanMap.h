// The time-signature map: the song's spans in order, and an index of where each span starts, in
// measures and in clicks, so that the conversions find a position by binary search instead of
// walking every span. Reading the map costs nothing extra. A change made through a non-const
// accessor marks the index stale and the next look-up rebuilds it; SetLastMeasures and Append
// keep it current, so that loading n time signatures costs O(n log n), not O(n^2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One span of the time-signature map: numMeasures measures of num beats, each beat a 1/den note.
struct TS {
    int16_t numMeasures, num, den;
    bool operator==(const TS&) const = default;
};

class SpanMap {
public:
    using value_type = TS;
    using const_iterator = std::vector<TS>::const_iterator;
    using iterator = const_iterator;  // spans change only through the accessors below

    SpanMap() = default;
    SpanMap(std::vector<TS> spans) : spans_(std::move(spans)) {}  // NOLINT: a map is its spans
    SpanMap& operator=(std::vector<TS> spans);

    const std::vector<TS>& Spans() const { return spans_; }
    const_iterator begin() const { return spans_.begin(); }
    const_iterator end() const { return spans_.end(); }
    size_t size() const { return spans_.size(); }
    bool empty() const { return spans_.empty(); }
    const TS& operator[](size_t i) const { return spans_[i]; }
    const TS& front() const { return spans_.front(); }
    const TS& back() const { return spans_.back(); }
    bool operator==(const SpanMap& other) const { return spans_ == other.spans_; }
    bool operator==(const std::vector<TS>& other) const { return spans_ == other; }

    // Changes of any kind; the index is rebuilt at the next look-up.
    TS& operator[](size_t i);
    TS& front();
    TS& back();
    void clear();
    void push_back(const TS& span);

    // The changes loading makes, which keep the index current.
    void SetLastMeasures(int16_t numMeasures);  // the map must not be empty
    void Append(const TS& span);

    // ---- Look-ups for a whole note of wholeNote (> 0) clicks. Only countable spans (at least one
    // beat, of at least one click) take part, and a span's length in clicks is
    // ((wholeNote x numMeasures) x num) / den, never numMeasures times a measure's length.
    static bool Countable(const TS& span, int64_t wholeNote);
    static int64_t Measures(const TS& span);  // a negative length counts as 0
    static int64_t SpanClicks(int64_t measures, int64_t wholeNote, const TS& meter);

    // Where a stretch of the map starts, and the meter it counts in. Past the last span the
    // stretch starts at the map's end, in the last countable span's meter (meter null: no span is
    // countable, and the stretch is the whole song from measure 1).
    struct Stretch {
        const TS* meter;
        int64_t measure;  // the stretch's first measure, from 1
        int64_t clicks;   // its start in clicks
    };
    // The first span that ends after click t, or the end of the map.
    Stretch StretchAtClicks(int64_t t, int64_t wholeNote) const;
    // The first span that ends after `measuresBefore` whole measures, or the end of the map.
    Stretch StretchAtMeasure(int64_t measuresBefore, int64_t wholeNote) const;
    // The measure where the last span starts: 1 + the measures of every span before it,
    // countable or not (the map must not be empty).
    int64_t LastSpanStart(int64_t wholeNote) const;

private:
    // Running totals up to and including a countable span.
    struct Entry {
        int64_t endMeasures;
        int64_t endClicks;
        size_t span;
    };
    void Stale() { indexedFor_ = 0; }
    void Refresh(int64_t wholeNote) const;
    void IndexSpan(size_t i) const;  // adds span i to a current index, if countable

    std::vector<TS> spans_;
    mutable std::vector<Entry> index_;
    mutable int64_t indexedFor_ = 0;   // the whole note the index was built for; 0: stale
    mutable int64_t allMeasures_ = 0;  // Measures() of every span, countable or not
};
