// The karaoke panel along the bottom of the frame: the line being sung in large letters, its sung
// part in colour, and the next line under it. A line too wide for the panel, even in smaller
// letters, shows a piece at a time (see KaraokeWrap.h): the piece being sung, and the next piece.
// It knows nothing of songs: its owner hands it the syllables each time they change. It never
// takes the keyboard focus.
#pragma once
#include <string>
#include <vector>

#include "Window.h"

class TKaraokePanel : public TWindow {
public:
  explicit TKaraokePanel(TWindow* parent);

  void Open();   // shows the panel (made on first use)
  void Close();  // hides it
  bool IsOpen() const;

  // The current line's syllables, how many of them are sung, and the next line's syllables
  // (UTF-8, shown as plain text; any may be empty).
  void SetLine(const std::vector<std::string>& line, int sung, const std::vector<std::string>& next);
  // A message where the next line goes, and no line.
  void SetMessage(const std::string& message);
  // The whole lines: the current one's sung part and the rest, and the next line.
  std::string Sung() const;
  std::string Unsung() const;
  std::string Next() const;

  // What the panel shows at its width now: the piece being sung, as its sung part and the rest,
  // the piece after it, and the size of the letters of the first (points).
  struct Shown {
    std::string sung, unsung, next;
    double points = 0;
  };
  Shown ShownNow() const;

  // Colours: the sung part, the part still to sing, the next line, the background.
  static constexpr TColor kSung{64, 160, 255}, kUnsung{235, 235, 235}, kNext{150, 150, 150},
                          kBackground{24, 24, 40};

protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;

private:
  std::vector<std::string> line_, next_;
  int sung_ = 0;
  friend class PKaraokePanel;
};
