#include "Marks.h"

#include <algorithm>

#include "TextCodec.h"

namespace {

constexpr char16_t kEndSpaceMark = u'\u00B7';  // middle dot

}  // namespace

char16_t MarkOf(char16_t c) {
  switch (c) {
    case u'\r': return u'\u21B5';    // downwards arrow with corner leftwards: a lyric's new line
    case u'\n': return u'\u00B6';    // pilcrow: a lyric's new page
    case u'\t': return u'\u2192';    // rightwards arrow
    case 0: return u'\u2205';        // empty set: a zero byte
    case 0x7F: return u'\u2421';     // symbol for delete
    default: return c < 0x20 ? static_cast<char16_t>(0x2400 + c) : 0;  // the control pictures
  }
}

std::u16string ShowMarks(const std::u16string& text, std::vector<bool>* marked) {
  std::u16string shown = text;
  marked->assign(text.size(), false);
  for (size_t i = 0; i < text.size(); ++i)
    if (char16_t mark = MarkOf(text[i])) {
      shown[i] = mark;
      (*marked)[i] = true;
    }
  // Spaces that separate nothing, at the start or the end, would not be seen at all.
  for (size_t i = 0; i < text.size() && text[i] == u' '; ++i) shown[i] = kEndSpaceMark, (*marked)[i] = true;
  for (size_t i = text.size(); i > 0 && text[i - 1] == u' '; --i) shown[i - 1] = kEndSpaceMark, (*marked)[i - 1] = true;
  return shown;
}

std::string WithMarks(const std::string& utf8) {
  std::u32string chars = Utf8ToChars(utf8);
  for (char32_t& c : chars)
    if (c < 0x80)
      if (const char16_t mark = MarkOf(static_cast<char16_t>(c))) c = mark;
  return CharsToUtf8(chars);
}

TShownChange FindShownChange(const std::u16string& wasShown, const std::u16string& nowShown, const TCaretState& was,
                             size_t caretNow) {
  const size_t n = wasShown.size(), m = nowShown.size();
  // wasShown[from, to) replaced by what stands in its place in nowShown, the rest kept as it was.
  auto fits = [&](size_t from, size_t to) {
    if (from > to || to > n || m + (to - from) < n) return false;
    const size_t typed = m + (to - from) - n;
    return std::equal(wasShown.begin(), wasShown.begin() + static_cast<long>(from), nowShown.begin()) &&
           std::equal(wasShown.begin() + static_cast<long>(to), wasShown.end(),
                      nowShown.begin() + static_cast<long>(from + typed));
  };
  auto change = [&](size_t from, size_t to) { return TShownChange{from, to, m + (to - from) - n}; };
  const size_t caret = was.caret;
  if (was.selectionLength > 0) {
    // Typing, pasting or deleting replaces the selection.
    if (fits(was.selectionStart, was.selectionStart + was.selectionLength))
      return change(was.selectionStart, was.selectionStart + was.selectionLength);
  } else if (m >= n) {
    if (fits(caret, caret)) return change(caret, caret);
  } else {
    // Backspace (the caret goes back) or Delete (it stays), a character or a word at a time.
    const size_t k = n - m;
    const bool back = caretNow + k == caret;
    if (back && caret >= k && fits(caret - k, caret)) return change(caret - k, caret);
    if (fits(caret, caret + k)) return change(caret, caret + k);
    if (caret >= k && fits(caret - k, caret)) return change(caret - k, caret);
  }
  // Anything else: what lies between the longest unchanged start and the longest unchanged end.
  size_t p = 0;
  while (p < n && p < m && wasShown[p] == nowShown[p]) ++p;
  size_t s = 0;
  while (s < n - p && s < m - p && wasShown[n - 1 - s] == nowShown[m - 1 - s]) ++s;
  return {p, n - s, m - s - p};
}

std::u16string ApplyShownChange(const std::u16string& real, const std::u16string& nowShown, const TShownChange& change) {
  std::u16string out = real.substr(0, change.from);
  out.append(nowShown, change.from, change.typed);
  out.append(real, std::min(change.to, real.size()));
  return out;
}
