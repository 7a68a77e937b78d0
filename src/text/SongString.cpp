#include "SongString.h"

#include <algorithm>
#include <cstring>

#include "Encodings.h"

namespace {

// Past this many pairs of characters, the middle of a change is taken as typed as a whole.
constexpr size_t kMaxMatchCells = 1 << 20;

}  // namespace

SongString::SongString(std::string bytes, int encoding) : bytes_(std::move(bytes)), encoding_(encoding) {
  Decode(encoding);
}

void SongString::Decode(int encoding) {
  encoding_ = encoding;
  shown_ = DecodeToUtf8(EncodingName(encoding), bytes_, &invalid_);
  charsRead_ = false;
  chars_.clear();
  shownChars_.clear();
}

const std::vector<TDecodedChar>& SongString::Chars() const {
  if (!charsRead_) {
    chars_ = DecodeText(EncodingName(encoding_), bytes_);
    shownChars_.clear();
    shownChars_.reserve(chars_.size());
    for (const TDecodedChar& c : chars_) shownChars_.push_back(c.ch);
    charsRead_ = true;
  }
  return chars_;
}

bool SongString::HasInvalidBytes() const { return invalid_; }

bool SongString::BytesFor(const std::string& shown, int encoding, std::string* out, Unencodable* bad) const {
  const bool sameEncoding = encoding == encoding_;
  if (sameEncoding && shown == shown_) {
    *out = bytes_;
    return true;
  }
  const std::vector<TDecodedChar>& chars = Chars();
  const std::u32string now = Utf8ToChars(shown);
  const std::u32string& was = shownChars_;
  const size_t n = was.size(), m = now.size();

  // What the user changed lies between the longest unchanged start and the longest unchanged end.
  size_t p = 0;
  while (p < n && p < m && was[p] == now[p]) ++p;
  size_t s = 0;
  while (s < n - p && s < m - p && was[n - 1 - s] == now[m - 1 - s]) ++s;
  // Characters that came out of the same bytes are kept or replaced together.
  auto sharesBytes = [&chars](size_t k) { return k > 0 && k < chars.size() && chars[k - 1].end > chars[k].begin; };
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
      result.append(bytes_, chars[from].begin, chars[to - 1].end - chars[from].begin);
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
      const TDecodedChar& c = chars[k];
      if (!c.invalid) {
        if (run.empty()) runStart = k;
        run.push_back(c.ch);
        continue;
      }
      if (!flush()) return false;
      if (k == from || chars[k - 1].begin != c.begin) result.append(bytes_, c.begin, c.end - c.begin);
    }
    return flush();
  };

  if (!keep(0, p, 0)) return false;
  if (!EncodeText(name, std::u32string_view(now).substr(p, m - s - p), &result, &badAt)) return failed(p + badAt);
  if (!keep(n - s, n, m - n)) return false;
  *out = std::move(result);
  return true;
}

std::string SongString::ShownIn(const std::string& shown, int encoding) const {
  const std::vector<TDecodedChar>& chars = Chars();
  const std::u32string now = Utf8ToChars(shown);
  const std::u32string& was = shownChars_;
  const size_t n = was.size(), m = now.size();
  // keptFrom[i]: the original character now[i] is, or n when the user typed it.
  std::vector<size_t> keptFrom(m, n);
  size_t p = 0;
  while (p < n && p < m && was[p] == now[p]) keptFrom[p] = p, ++p;
  size_t s = 0;
  while (s < n - p && s < m - p && was[n - 1 - s] == now[m - 1 - s]) keptFrom[m - 1 - s] = n - 1 - s, ++s;
  // Between them, the characters both have in order (the longest common subsequence): a change at
  // each end of a string leaves the middle as it was read.
  const size_t a = n - s - p, b = m - s - p;
  if (a > 0 && b > 0 && a * b <= kMaxMatchCells) {
    std::vector<std::vector<uint32_t>> len(a + 1, std::vector<uint32_t>(b + 1, 0));
    for (size_t i = a; i-- > 0;)
      for (size_t j = b; j-- > 0;)
        len[i][j] = was[p + i] == now[p + j] ? len[i + 1][j + 1] + 1 : std::max(len[i + 1][j], len[i][j + 1]);
    for (size_t i = 0, j = 0; i < a && j < b;) {
      if (was[p + i] == now[p + j]) {
        keptFrom[p + j] = p + i;
        ++i, ++j;
      } else if (len[i + 1][j] >= len[i][j + 1]) {
        ++i;
      } else {
        ++j;
      }
    }
  }

  // The original bytes read in the new encoding; a kept run of characters shows the new characters
  // that lie wholly within its bytes.
  const std::vector<TDecodedChar> again = DecodeText(EncodingName(encoding), bytes_);
  std::u32string out;
  size_t i = 0;
  while (i < m) {
    if (keptFrom[i] == n) {
      out.push_back(now[i++]);
      continue;
    }
    size_t j = i + 1;
    while (j < m && keptFrom[j] != n && keptFrom[j] == keptFrom[j - 1] + 1) ++j;
    const uint32_t from = chars[keptFrom[i]].begin, to = chars[keptFrom[j - 1]].end;
    for (const TDecodedChar& c : again)
      if (c.begin >= from && c.end <= to) out.push_back(c.ch);
    i = j;
  }
  return CharsToUtf8(out);
}
