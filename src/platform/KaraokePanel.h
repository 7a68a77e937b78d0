// The karaoke panel along the bottom of the frame: the line being sung in large letters, its sung
// part in colour, and the next line under it. It knows nothing of songs: its owner hands it the
// texts each time they change. It never takes the keyboard focus.
#pragma once
#include <string>

#include "Window.h"

class TKaraokePanel : public TWindow {
public:
  explicit TKaraokePanel(TWindow* parent);

  void Open();   // shows the panel (made on first use)
  void Close();  // hides it
  bool IsOpen() const;

  // The current line as its sung part and the rest, and the next line (UTF-8, shown as plain text;
  // any may be empty).
  void SetLines(const std::string& sung, const std::string& unsung, const std::string& next);
  const std::string& Sung() const { return sung_; }
  const std::string& Unsung() const { return unsung_; }
  const std::string& Next() const { return next_; }

  // Colours: the sung part, the part still to sing, the next line, the background.
  static constexpr TColor kSung{64, 160, 255}, kUnsung{235, 235, 235}, kNext{150, 150, 150},
                          kBackground{24, 24, 40};

protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;

private:
  std::string sung_, unsung_, next_;
  friend class PKaraokePanel;
};
