/*
 * Keeps a karaoke panel at the bottom of the frame in step with the main window's song. The song,
 * the time being played and the chosen row each reach the panel through Refresh, which does
 * nothing while the panel is hidden. Lyrics are rebuilt only when stale_ is set. The panel's shown
 * state is saved as a setting and read back by Restore.
 */
#include "KaraokeView.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Frame.h"
#include "KaraokePanel.h"
#include "Settings.h"
#include "TMyWindow.h"

TKaraokeView::TKaraokeView(TMyWindow& window, TDecoratedFrame& frame) : window_(window), frame_(frame) {
  panel_ = new TKaraokePanel(&frame);
  frame.Insert(*panel_, TDecoratedFrame::Bottom);
}

namespace {
constexpr const char* kShownKey = "View/karaokePanel";  // "1" while the user has the panel shown
}  // namespace

void TKaraokeView::Toggle() {
  Show(!IsShown());
  WriteSettingString(kShownKey, IsShown() ? "1" : "");
}

void TKaraokeView::Restore() {
  if (ReadSettingString(kShownKey) == "1" && !IsShown()) Show(true);
  SyncMenu();
}

bool TKaraokeView::IsShown() const { return panel_->IsOpen(); }

void TKaraokeView::Show(bool on) {
  if (on) {
    panel_->Open();
    // Opening calls SongChanged so that the panel reads the song again and picks up the row
    // focused now, which may have changed while it was hidden.
    SongChanged();
  } else {
    panel_->Close();
  }
  SyncMenu();
}

void TKaraokeView::SyncMenu() { frame_.CheckMenuItem(CM_KARAOKEVIEW, IsShown()); }

void TKaraokeView::ShowSongLyrics(const SongDocument& doc) {
  doc_ = &doc;
  stale_ = true;
  Refresh();
}

void TKaraokeView::SongChanged() {
  // The rows may have moved under the chosen one: ask again which row has the focus.
  const int focused = window_.FindFocusedRow(TWindow::GetFocus());
  // FindFocusedRow gives numRows when no row has the focus, and then the earlier choice stays.
  if (focused < window_.doc.numRows()) chosenRow_ = focused;
  ShowSongLyrics(window_.doc);
}

void TKaraokeView::SetSungTime(long clicks) {
  // Any negative time becomes -1, and Refresh then places the lyrics by the chosen row.
  sungTime_ = clicks < 0 ? -1 : clicks;
  Refresh();
}

void TKaraokeView::ShowChosenRow(int row) {
  chosenRow_ = row;
  // While a time is playing, that time decides the place, so the row is only stored until play
  // stops.
  if (sungTime_ < 0) Refresh();
}

void TKaraokeView::Refresh() {
  // Hidden, the panel costs nothing: the song is read again when it is shown.
  if (!IsShown()) return;
  if (stale_) {
    lyrics_ = doc_ ? KaraokeLinesOf(*doc_) : KaraokeLyrics{};
    stale_ = false;
  }
  if (!doc_ || !doc_->IsOpen()) {
    place_ = {};
    panel_->SetMessage("No song open");
    return;
  }
  if (lyrics_.lines.empty()) {
    place_ = {};
    panel_->SetMessage("This song has no lyrics");
    return;
  }
  // Times above 0xFFFFFFFF clicks are clamped to that value rather than wrapping.
  place_ = sungTime_ >= 0 ? KaraokeAt(lyrics_, static_cast<uint32_t>(std::min(sungTime_, 0xFFFFFFFFL)))
                          : KaraokeAtRow(lyrics_, *doc_, chosenRow_);
  auto texts = [this](int line) {
    std::vector<std::string> out;
    // A line of -1 means there is no such line, and it shows as no syllables.
    if (line >= 0)
      for (const KaraokeSyllable& s : lyrics_.lines[static_cast<size_t>(line)].syllables) out.push_back(s.text);
    return out;
  };
  panel_->SetLine(texts(place_.line), place_.sung, texts(place_.next));
}
