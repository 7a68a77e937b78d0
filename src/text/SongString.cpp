#include "SongString.h"

#include "Encodings.h"

SongString::SongString(std::string bytes, int encoding) : bytes_(std::move(bytes)), encoding_(encoding) {
  Decode(encoding);
}

void SongString::Decode(int encoding) {
  encoding_ = encoding;
  chars_ = DecodeText(EncodingName(encoding), bytes_);
  shownChars_.clear();
  for (const TDecodedChar& c : chars_) shownChars_.push_back(c.ch == 0 ? U' ' : c.ch);
  shown_ = CharsToUtf8(shownChars_);
}

bool SongString::HasInvalidBytes() const {
  for (const TDecodedChar& c : chars_)
    if (c.invalid) return true;
  return false;
}

bool SongString::BytesFor(const std::string& shown, int encoding, std::string* out, Unencodable* bad) const {
  const bool sameEncoding = encoding == encoding_;
  if (sameEncoding && shown == shown_) {
    *out = bytes_;
    return true;
  }
  const std::u32string now = Utf8ToChars(shown);
  const std::u32string& was = shownChars_;
  const size_t n = was.size(), m = now.size();

  // What the user changed lies between the longest unchanged start and the longest unchanged end.
  size_t p = 0;
  while (p < n && p < m && was[p] == now[p]) ++p;
  size_t s = 0;
  while (s < n - p && s < m - p && was[n - 1 - s] == now[m - 1 - s]) ++s;
  // Characters that came out of the same bytes are kept or replaced together.
  auto sharesBytes = [this](size_t k) { return k > 0 && k < chars_.size() && chars_[k - 1].end > chars_[k].begin; };
  while (sharesBytes(p)) --p;
  while (s > 0 && sharesBytes(n - s)) --s;

  const std::string& name = EncodingName(encoding);
  std::string result;
  size_t badAt = 0;
  auto failed = [&](size_t at) {
    if (bad) *bad = {at, now[at]};
    return false;
  };
  // Original characters was[from, to) stand at now[from + shift, ...).
  auto keep = [&](size_t from, size_t to, size_t shift) {
    if (from >= to) return true;
    if (sameEncoding) {
      result.append(bytes_, chars_[from].begin, chars_[to - 1].end - chars_[from].begin);
      return true;
    }
    std::u32string run;
    size_t runStart = from;
    auto flush = [&]() {
      if (!run.empty() && !EncodeText(name, run, &result, &badAt)) return failed(runStart + badAt + shift);
      run.clear();
      return true;
    };
    for (size_t k = from; k < to; ++k) {
      const TDecodedChar& c = chars_[k];
      if (!c.invalid) {
        if (run.empty()) runStart = k;
        run.push_back(c.ch);
        continue;
      }
      if (!flush()) return false;
      if (k == from || chars_[k - 1].begin != c.begin) result.append(bytes_, c.begin, c.end - c.begin);
    }
    return flush();
  };

  if (!keep(0, p, 0)) return false;
  if (!EncodeText(name, std::u32string_view(now).substr(p, m - s - p), &result, &badAt)) return failed(p + badAt);
  if (!keep(n - s, n, m - n)) return false;
  *out = std::move(result);
  return true;
}
