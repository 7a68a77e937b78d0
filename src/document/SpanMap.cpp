/*
 * Holds the spans together with a lazily built index of running measure and click totals, one
 * entry per countable span. Each non-const accessor calls Stale, so the next look-up runs Refresh
 * and rebuilds the whole index for its whole note. SetLastMeasures and Append instead patch a
 * current index in place. Look-ups binary-search the index with upper_bound.
 */
#include "SpanMap.h"

#include <algorithm>

SpanMap& SpanMap::operator=(std::vector<TS> spans)
{
    spans_ = std::move(spans);
    Stale();
    return *this;
}

TS& SpanMap::operator[](size_t i)
{
    // The caller may change the span through this reference, so the index is dropped before it is
    // handed out.
    Stale();
    return spans_[i];
}

TS& SpanMap::front()
{
    Stale();
    return spans_.front();
}

TS& SpanMap::back()
{
    Stale();
    return spans_.back();
}

void SpanMap::clear()
{
    spans_.clear();
    Stale();
}

void SpanMap::push_back(const TS& span)
{
    spans_.push_back(span);
    Stale();
}

bool SpanMap::Countable(const TS& span, int64_t wholeNote)
{
    // Beats longer than zero clicks: with wholeNote 384, den 512 would give a 0.75-click beat and
    // is left out.
    return span.num > 0 && span.den > 0 && span.den <= wholeNote;
}

int64_t SpanMap::Measures(const TS& span) { return std::max<int64_t>(span.numMeasures, 0); }

// In 64 bits: (clicks of a whole note) x measures x beats reaches 2^47, and for every length that
// fits in 32 bits the result is the 32-bit formula's.
int64_t SpanMap::SpanClicks(int64_t measures, int64_t wholeNote, const TS& meter)
{
    // With wholeNote 384, two measures of 3/4 give 384 x 2 x 3 / 4 = 576 clicks.
    return wholeNote * measures * meter.num / meter.den;
}

void SpanMap::IndexSpan(size_t i) const
{
    const TS& span = spans_[i];
    allMeasures_ += Measures(span);
    // An uncountable span still counts in allMeasures_, which LastSpanStart needs, but it gets no
    // index entry.
    if (!Countable(span, indexedFor_))
        return;
    const Entry before = index_.empty() ? Entry{0, 0, 0} : index_.back();
    index_.push_back({before.endMeasures + Measures(span),
                      before.endClicks + SpanClicks(Measures(span), indexedFor_, span), i});
}

void SpanMap::Refresh(int64_t wholeNote) const
{
    // wholeNote is positive, so a stale index (0) never matches and is always rebuilt.
    if (indexedFor_ == wholeNote)
        return;
    index_.clear();
    allMeasures_ = 0;
    indexedFor_ = wholeNote;
    for (size_t i = 0; i < spans_.size(); ++i)
        IndexSpan(i);
}

void SpanMap::SetLastMeasures(int16_t numMeasures)
{
    // On an empty map this index would wrap around.
    const size_t last = spans_.size() - 1;
    if (indexedFor_ != 0) {
        // Only the last span's own entry changes: take it out and put it back with its new length.
        allMeasures_ -= Measures(spans_[last]);
        // The last span has an entry only if it was countable.
        if (!index_.empty() && index_.back().span == last)
            index_.pop_back();
        spans_[last].numMeasures = numMeasures;
        IndexSpan(last);
    } else {
        spans_[last].numMeasures = numMeasures;
    }
}

void SpanMap::Append(const TS& span)
{
    spans_.push_back(span);
    if (indexedFor_ != 0)
        IndexSpan(spans_.size() - 1);
}

SpanMap::Stretch SpanMap::StretchAtClicks(int64_t t, int64_t wholeNote) const
{
    Refresh(wholeNote);
    if (index_.empty())
        return {nullptr, 1, 0};
    // Spans of no length end where they start, so the first span ending after t is never one.
    const auto k = std::upper_bound(index_.begin(), index_.end(), t,
                                    [](int64_t v, const Entry& e) { return v < e.endClicks; });
    if (k == index_.end())
        return {&spans_[index_.back().span], 1 + index_.back().endMeasures, index_.back().endClicks};
    // With entries {2, 576} and {4, 1152}, t = 600 lands in the second entry and starts at measure
    // 3, click 576.
    const Entry start = k == index_.begin() ? Entry{0, 0, 0} : *(k - 1);
    return {&spans_[k->span], 1 + start.endMeasures, start.endClicks};
}

SpanMap::Stretch SpanMap::StretchAtMeasure(int64_t measuresBefore, int64_t wholeNote) const
{
    Refresh(wholeNote);
    if (index_.empty())
        return {nullptr, 1, 0};
    const auto k = std::upper_bound(index_.begin(), index_.end(), measuresBefore,
                                    [](int64_t v, const Entry& e) { return v < e.endMeasures; });
    if (k == index_.end())
        return {&spans_[index_.back().span], 1 + index_.back().endMeasures, index_.back().endClicks};
    const Entry start = k == index_.begin() ? Entry{0, 0, 0} : *(k - 1);
    return {&spans_[k->span], 1 + start.endMeasures, start.endClicks};
}

int64_t SpanMap::LastSpanStart(int64_t wholeNote) const
{
    Refresh(wholeNote);
    // All measures minus the last span's own.
    return 1 + allMeasures_ - Measures(spans_.back());
}
