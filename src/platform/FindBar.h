// The find bar along the bottom of the frame: the text to find, the replacement, Match case, Whole
// words, which types to search, and a line of news (how many matches, a wrap). It searches nothing
// itself: its owner sets OnAction and answers each action from the song.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Window.h"

class TFindBar : public TWindow {
public:
  enum Action {
    FindNext,      // Enter or F3 in the bar, the Next button
    FindPrevious,  // Shift+Enter or Shift+F3, the Previous button
    Replace,       // the Replace button
    ReplaceAll,    // the Replace All button
    Changed,       // the text or an option changed: the news is stale
    Closed,        // Escape or the Close button: the bar has hidden itself
  };

  explicit TFindBar(TWindow* parent);
  void OnAction(std::function<void(Action)> handler) { handler_ = std::move(handler); }

  // Shows the bar, with the replacement's line or without it, and puts the focus in the text to
  // find with all of it selected.
  void Open(bool withReplace);
  void Close();  // hides the bar (no Closed action: the caller knows)
  bool IsOpen() const;
  bool ShowsReplace() const { return withReplace_; }

  // The choices of the types list after "All types"; TypeChoice() is 0 for all, else 1 + the index.
  void SetTypeChoices(const std::vector<std::string>& names);
  std::string FindText() const;
  std::string ReplaceText() const;
  bool MatchCase() const;
  bool WholeWords() const;
  int TypeChoice() const;
  // As if the user had typed or chosen them (each reports Changed).
  void SetFindText(const std::string& text);
  void SetReplaceText(const std::string& text);
  void SetMatchCase(bool on);
  void SetWholeWords(bool on);
  void SetTypeChoice(int choice);

  void SetNews(const std::string& text);
  std::string News() const;
  std::string Tip() const;  // the bar's tooltip
  // Platform internals: the text fields, where the user's keys arrive.
  QWidget* FindFieldWidget() const;
  QWidget* ReplaceFieldWidget() const;

protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;

private:
  void Report(Action a);
  std::function<void(Action)> handler_;
  bool withReplace_ = false;
  std::vector<std::string> typeNames_;
  friend class FindBarBridge;
  friend class PFindBar;
};
