// Edit > Find and Edit > Replace: searching the song's strings, each on its own, for a text, and
// the commands that go from match to match and replace. The search reads the document only (the
// characters each string shows); the commands then show the match in its row and change strings
// as the user would, through the history.
#pragma once
#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SongDocument.h"

class TDecoratedFrame;
class TFindBar;
class TMyWindow;

struct FindQuery {
  std::string text;  // UTF-8; empty finds nothing
  bool matchCase = false;
  bool wholeWords = false;
  int type = 0;  // 0: strings of every type; 1..15: only strings of that type
};

// A match: a string's row and, in code points of the characters it shows, where the match starts
// and how long it is.
struct FindMatch {
  int row = -1;
  int start = 0, length = 0;
  bool operator==(const FindMatch&) const = default;
};

// A query made ready for searching many strings.
class TFinder {
public:
  explicit TFinder(const FindQuery& query);
  bool Empty() const { return needle_.empty(); }
  bool Searches(const MFRow& row) const;  // a text row of the query's types
  // Every match in one string, left to right and not overlapping: (start, length) in code points.
  std::vector<std::pair<int, int>> MatchesIn(const std::string& shown) const;
  // The first match after `from` (forward) or before it, in the order of the rows and within a row
  // of the characters; past the last (first) row the search goes on from the first (last), and
  // wrapped says so. from.start may be -1 (before the row's first character) or INT_MAX (after its
  // last). False when the song has no match.
  bool Next(const SongDocument& doc, FindMatch from, bool forward, FindMatch* found, bool* wrapped) const;
  int Count(const SongDocument& doc) const;
  // The string with every match replaced (the characters between them kept byte for byte); count
  // is how many were.
  std::string ReplaceIn(const std::string& shown, const std::string& replacement, int* count) const;

private:
  std::u32string needle_;  // folded unless matchCase
  std::string needleUtf8_;
  FindQuery query_;
};

// The find bar's commands on the main window's song.
class TFindCommands {
public:
  // Makes the find bar along the bottom of the frame.
  TFindCommands(TMyWindow& window, TDecoratedFrame& frame);
  void Find(bool withReplace);  // Edit > Find, Edit > Replace: the bar opens
  void FindNext(bool forward);  // Enter, F3; Shift+Enter, Shift+F3
  void Replace();               // this match, then on to the next
  void ReplaceAll();            // one step of the history
  TFindBar& Bar() const { return *bar_; }
  const FindMatch& LastFound() const { return found_; }

private:
  FindQuery Query() const;
  void Changed();   // the text or the options changed: count again
  void Closed();    // the focus stays on the string found
  void Show(const FindMatch& m);
  void SetNews(const std::string& news);

  TMyWindow& window_;
  TFindBar* bar_;
  FindMatch found_;  // the match shown last; row -1 before any
};

// Edit menu command ids.
constexpr int CM_FIND = 310, CM_REPLACE = 311, CM_FINDNEXT = 312, CM_FINDPREVIOUS = 313;
