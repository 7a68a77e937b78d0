#include "Find.h"

#include <algorithm>
#include <string_view>

#include "CharClass.h"
#include "FindBar.h"
#include "Frame.h"
#include "Steps.h"
#include "TMyWindow.h"

// ---------------------------------------------------------------- searching the document

namespace {

// The characters of a string as shown (UTF-8), folded or not, and where each starts in its bytes.
// A byte that starts no character (never in text the program decoded) stands for U+FFFD alone.
void Decode(std::string_view s, bool fold, std::u32string* chars, std::vector<size_t>* starts) {
  chars->clear();
  if (starts) starts->clear();
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    char32_t c = 0xFFFD;
    size_t n = 1;
    if (b < 0x80) {
      c = b;
    } else if (b >= 0xC2 && b < 0xF5) {
      const size_t need = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      if (i + need <= s.size()) {
        char32_t v = b & (0x7F >> need);
        size_t k = 1;
        for (; k < need && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; ++k)
          v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        if (k == need) {
          c = v;
          n = need;
        }
      }
    }
    if (starts) starts->push_back(i);
    chars->push_back(fold ? FoldCase(c) : c);
    i += n;
  }
  if (starts) starts->push_back(s.size());
}

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

TFinder::TFinder(const FindQuery& query) : needleUtf8_(query.text), query_(query) {
  Decode(query.text, !query.matchCase, &needle_, nullptr);
}

bool TFinder::Searches(const MFRow& row) const {
  if (!row.IsText()) return false;
  return query_.type == 0 || row.Type == query_.type;
}

std::vector<std::pair<int, int>> TFinder::MatchesIn(const std::string& shown) const {
  std::vector<std::pair<int, int>> out;
  if (needle_.empty() || shown.size() < needle_.size()) return out;
  // Most strings hold no match: the bytes tell at once where case counts, or where neither the
  // text nor the string has a character beyond ASCII to fold.
  if (query_.matchCase) {
    if (shown.find(needleUtf8_) == std::string::npos) return out;
  } else if (IsAscii(needleUtf8_) && IsAscii(shown)) {
    const auto it = std::search(shown.begin(), shown.end(), needleUtf8_.begin(), needleUtf8_.end(),
                                [](char a, char b) { return FoldCase(static_cast<unsigned char>(a)) ==
                                                            FoldCase(static_cast<unsigned char>(b)); });
    if (it == shown.end()) return out;
  }
  std::u32string chars;
  Decode(shown, !query_.matchCase, &chars, nullptr);
  const std::u32string_view hay(chars);
  const size_t len = needle_.size();
  for (size_t at = hay.find(needle_); at != std::u32string_view::npos; at = hay.find(needle_, at)) {
    const bool whole = !query_.wholeWords ||
                       ((at == 0 || !IsWordCharacter(hay[at - 1])) &&
                        (at + len >= hay.size() || !IsWordCharacter(hay[at + len])));
    if (!whole) {
      ++at;
      continue;
    }
    out.emplace_back(static_cast<int>(at), static_cast<int>(len));
    at += len;
  }
  return out;
}

bool TFinder::Next(const SongDocument& doc, FindMatch from, bool forward, FindMatch* found, bool* wrapped) const {
  *wrapped = false;
  const int n = doc.numRows();
  if (needle_.empty() || n == 0) return false;
  from.row = std::clamp(from.row, 0, n - 1);
  // Rows from `from` on, round the song once and back into `from`'s own row for the part before it.
  for (int i = 0; i <= n; ++i) {
    const int r = forward ? (from.row + i) % n : ((from.row - i) % n + n) % n;
    if (i > 0 && (forward ? r == 0 : r == n - 1)) *wrapped = true;
    const MFRow& row = doc.Row(r);
    if (!Searches(row)) continue;
    const auto matches = MatchesIn(row.text.shown);
    if (matches.empty()) continue;
    const std::pair<int, int>* pick = nullptr;
    if (i == 0) {
      // The first pass over from's row takes only the matches past `from`.
      for (const auto& m : matches)
        if (forward ? m.first > from.start : m.first < from.start) {
          pick = &m;
          if (forward) break;
        }
    } else if (i == n) {
      // Back in from's row after the whole round: the matches not past `from`.
      for (const auto& m : matches)
        if (forward ? m.first <= from.start : m.first >= from.start) {
          pick = &m;
          if (forward) break;
        }
    } else {
      pick = forward ? &matches.front() : &matches.back();
    }
    if (pick) {
      *found = {r, pick->first, pick->second};
      return true;
    }
  }
  *wrapped = false;
  return false;
}

int TFinder::Count(const SongDocument& doc) const {
  if (needle_.empty()) return 0;
  int count = 0;
  for (const MFRow& row : doc.MFText)
    if (Searches(row)) count += static_cast<int>(MatchesIn(row.text.shown).size());
  return count;
}

std::string TFinder::ReplaceIn(const std::string& shown, const std::string& replacement, int* count) const {
  const auto matches = MatchesIn(shown);
  *count = static_cast<int>(matches.size());
  if (matches.empty()) return shown;
  std::u32string chars;
  std::vector<size_t> starts;
  Decode(shown, false, &chars, &starts);
  std::string out;
  size_t copied = 0;
  for (const auto& [start, length] : matches) {
    out.append(shown, copied, starts[static_cast<size_t>(start)] - copied);
    out += replacement;
    copied = starts[static_cast<size_t>(start + length)];
  }
  out.append(shown, copied, std::string::npos);
  return out;
}

// ---------------------------------------------------------------- Replace All as a step

TReplaceAllStep::TReplaceAllStep(TMyWindow& window, std::vector<Change> changes)
    : window_(window), changes_(std::move(changes)) {}

void TReplaceAllStep::Show(bool after) {
  for (const Change& c : changes_) {
    RowText& text = window_.doc.Row(c.row).text;
    text = after ? c.after : c.before;
    // As typing undone: a string back to as it was read is read in the song's encoding of now.
    RedecodeRow(text, window_.doc.songEncoding);
    window_.RowChanged(c.row);
  }
  if (!changes_.empty()) window_.FocusRow(changes_.front().row);
}

void TReplaceAllStep::Redo() { Show(true); }
void TReplaceAllStep::Undo() { Show(false); }

// ---------------------------------------------------------------- the commands

namespace {

std::string Plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

TFindCommands::TFindCommands(TMyWindow& window, TDecoratedFrame& frame) : window_(window) {
  bar_ = new TFindBar(&frame);
  std::vector<std::string> types;
  for (int t = 1; t < 16; ++t) types.push_back(typeNames[t]);
  bar_->SetTypeChoices(types);
  bar_->OnAction([this](TFindBar::Action a) {
    switch (a) {
      case TFindBar::FindNext: FindNext(true); break;
      case TFindBar::FindPrevious: FindNext(false); break;
      case TFindBar::Replace: Replace(); break;
      case TFindBar::ReplaceAll: ReplaceAll(); break;
      case TFindBar::Changed: Changed(); break;
      case TFindBar::Closed: Closed(); break;
    }
  });
  frame.Insert(*bar_, TDecoratedFrame::Bottom);
}

FindQuery TFindCommands::Query() const {
  return {bar_->FindText(), bar_->MatchCase(), bar_->WholeWords(), bar_->TypeChoice()};
}

void TFindCommands::SetNews(const std::string& news) { bar_->SetNews(news); }

void TFindCommands::Find(bool withReplace) {
  if (!window_.SongOpenOrSay()) return;
  // The search starts where the user is: the string with the focus, else the last match.
  const int focused = window_.FindFocusedRow(TWindow::GetFocus());
  if (focused < window_.doc.numRows()) found_ = {focused, -1, 0};
  bar_->Open(withReplace);
  Changed();
}

void TFindCommands::Changed() {
  const TFinder finder(Query());
  if (finder.Empty()) {
    SetNews("");
    return;
  }
  const int count = finder.Count(window_.doc);
  SetNews(count ? Plural(count, "match", "matches") : "No matches");
}

void TFindCommands::FindNext(bool forward) {
  if (!window_.SongOpenOrSay()) return;
  const TFinder finder(Query());
  if (finder.Empty()) {
    // F3 with nothing to find asks for the text.
    bar_->Open(bar_->ShowsReplace());
    return;
  }
  FindMatch from = found_;
  if (from.row < 0 || from.row >= window_.doc.numRows())
    from = forward ? FindMatch{0, -1, 0} : FindMatch{window_.doc.numRows() - 1, INT_MAX, 0};
  FindMatch m;
  bool wrapped = false;
  if (!finder.Next(window_.doc, from, forward, &m, &wrapped)) {
    SetNews("No matches");
    return;
  }
  const int count = finder.Count(window_.doc);
  std::string news = Plural(count, "match", "matches");
  if (wrapped)
    news += forward ? ". Passed the end of the song; continued from the beginning."
                    : ". Passed the beginning of the song; continued from the end.";
  SetNews(news);
  Show(m);
}

void TFindCommands::Show(const FindMatch& m) {
  found_ = m;
  // Searching from the bar keeps the keys in the bar, so that Enter, Shift+Enter and Escape go on
  // working; the string found shows its match selected and takes the focus when the bar closes.
  // From anywhere else (F3 in a string) the string found takes the focus at once.
  const bool inBar = bar_->IsOpen() && TWindow::GetFocus() == bar_;
  if (inBar) window_.ScrollRowIntoView(m.row);
  else window_.FocusRow(m.row);
  if (TStrEdit* edit = window_.EditOf(m.row)) {
    // A long string's row shows only its beginning: the larger editor is where it is changed.
    if (edit->ShowsWhole()) edit->Select(m.start, m.length);
  }
}

void TFindCommands::Replace() {
  if (!window_.SongOpenOrSay()) return;
  const TFinder finder(Query());
  if (finder.Empty()) return;
  SongDocument& doc = window_.doc;
  // The match shown last is replaced only while it is still there as found.
  if (found_.row >= 0 && found_.row < doc.numRows() && finder.Searches(doc.Row(found_.row))) {
    const std::string& shown = doc.Row(found_.row).text.shown;
    const auto matches = finder.MatchesIn(shown);
    const auto at = std::find(matches.begin(), matches.end(), std::make_pair(found_.start, found_.length));
    if (at != matches.end()) {
      std::u32string chars;
      std::vector<size_t> starts;
      Decode(shown, false, &chars, &starts);
      const std::string replacement = bar_->ReplaceText();
      const size_t begin = starts[static_cast<size_t>(found_.start)];
      const size_t end = starts[static_cast<size_t>(found_.start + found_.length)];
      const std::string changed = shown.substr(0, begin) + replacement + shown.substr(end);
      std::u32string replacementChars;
      Decode(replacement, false, &replacementChars, nullptr);
      // One step of its own, as a change in the larger editor is.
      window_.history.Seal();
      window_.StringTyped(found_.row, changed);
      window_.history.Seal();
      window_.RowChanged(found_.row);
      // The search goes on after the replacement, never into it.
      found_.start += static_cast<int>(replacementChars.size()) - 1;
    }
  }
  FindNext(true);
}

void TFindCommands::ReplaceAll() {
  if (!window_.SongOpenOrSay()) return;
  const TFinder finder(Query());
  if (finder.Empty()) return;
  SongDocument& doc = window_.doc;
  const std::string replacement = bar_->ReplaceText();
  std::vector<TReplaceAllStep::Change> changes;
  int total = 0;
  for (int r = 0; r < doc.numRows(); ++r) {
    const MFRow& row = doc.Row(r);
    if (!finder.Searches(row)) continue;
    int count = 0;
    std::string changed = finder.ReplaceIn(row.text.shown, replacement, &count);
    if (count == 0 || changed == row.text.shown) continue;
    total += count;
    changes.push_back({r, row.text, TypedRowText(row.text, std::move(changed))});
  }
  if (changes.empty()) {
    SetNews("No matches");
    return;
  }
  const int strings = static_cast<int>(changes.size());
  const int first = changes.front().row;
  window_.history.Seal();
  window_.history.Push(std::make_unique<TReplaceAllStep>(window_, std::move(changes)));
  window_.history.Seal();
  found_ = {first, -1, 0};
  SetNews("Replaced " + Plural(total, "match", "matches") + " in " + Plural(strings, "string", "strings") + ".");
}

void TFindCommands::Closed() {
  // Escape leaves the focus on the string found, the match still selected.
  if (found_.row >= 0 && found_.row < window_.doc.numRows() && found_.start >= 0) {
    Show(found_);
    return;
  }
  if (auto* frame = dynamic_cast<TFrameWindow*>(window_.Parent)) frame->SetFocus();
}
