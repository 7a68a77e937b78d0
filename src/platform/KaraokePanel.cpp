#include "KaraokePanel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "KaraokeWrap.h"

namespace {

QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QColor ToQColor(TColor c) { return QColor(c.r, c.g, c.b); }

constexpr int kMargin = 10;          // pixels around the lines
constexpr double kLinePoints = 26;   // the current line's size; smaller when a line is too wide
constexpr double kNextPoints = 18;
constexpr double kWrapPoints = 18;  // a line needing smaller letters shows a piece at a time
constexpr double kLeastPoints = 9;   // below this a line is cut short instead ("...")

}  // namespace

// The panel's Qt widget: paints the two lines, each centred and shrunk to fit the width.
class PKaraokePanel : public QWidget {
public:
  PKaraokePanel(TKaraokePanel* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, ToQColor(TKaraokePanel::kBackground));
    setPalette(p);
    QFont f = font();
    f.setPointSizeF(kLinePoints);
    const double line = QFontMetricsF(f).height();
    f.setPointSizeF(kNextPoints);
    setFixedHeight(static_cast<int>(line + QFontMetricsF(f).height()) + 3 * kMargin);
  }

  // The pieces shown at the panel's width now.
  TKaraokePanel::Shown ShownNow() const {
    const double width = TextWidth();
    if (width != startsWidth_ || owner_->line_ != startsLine_ || owner_->next_ != startsNext_) {
      startsWidth_ = width;
      startsLine_ = owner_->line_;
      startsNext_ = owner_->next_;
      lineStarts_ = Starts(startsLine_, width);
      nextStarts_ = Starts(startsNext_, width);
    }
    const KaraokePieces pieces = KaraokePiecesAt(owner_->line_, lineStarts_, owner_->sung_, owner_->next_, nextStarts_);
    const QFont f = Fitting(FromUtf8(KaraokeTrimEnd(pieces.sung + pieces.unsung)), kLinePoints, width);
    return {pieces.sung, pieces.unsung, pieces.next, f.pointSizeF()};
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double width = TextWidth();
    const TKaraokePanel::Shown pieces = ShownNow();
    const QString sung = FromUtf8(pieces.sung);
    // Spaces at the end would only move the piece off the centre.
    const QString whole = FromUtf8(KaraokeTrimEnd(pieces.sung + pieces.unsung));

    QFont lineFont = font();
    lineFont.setPointSizeF(pieces.points);
    const QFontMetricsF lineMetrics(lineFont);
    const QString shown = lineMetrics.horizontalAdvance(whole) > width
                              ? lineMetrics.elidedText(whole, Qt::ElideRight, width)
                              : whole;
    const double lineWidth = lineMetrics.horizontalAdvance(shown);
    const QRectF lineBox(kMargin + (width - lineWidth) / 2, kMargin, lineWidth, lineMetrics.height());
    painter.setFont(lineFont);
    painter.setPen(ToQColor(TKaraokePanel::kUnsung));
    painter.drawText(lineBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    // The sung part is the same text painted again in its colour, clipped to the width of the
    // sung characters: a syllable joined to the next (as Arabic letters are) keeps its shape, and a
    // right-to-left line fills from the right.
    if (!sung.isEmpty()) {
      const double sungWidth = std::min(lineWidth, lineMetrics.horizontalAdvance(sung));
      QRectF clip = lineBox;
      if (whole.isRightToLeft()) clip.setLeft(lineBox.right() - sungWidth);
      else clip.setWidth(sungWidth);
      painter.save();
      painter.setClipRect(clip);
      painter.setPen(ToQColor(TKaraokePanel::kSung));
      painter.drawText(lineBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
      painter.restore();
    }

    const QString next = FromUtf8(KaraokeTrimEnd(pieces.next));
    QFont nextFont = Fitting(next, kNextPoints, width);
    const QFontMetricsF nextMetrics(nextFont);
    painter.setFont(nextFont);
    painter.setPen(ToQColor(TKaraokePanel::kNext));
    const QRectF nextBox(kMargin, lineBox.bottom() + kMargin, width, nextMetrics.height());
    painter.drawText(nextBox, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                     nextMetrics.elidedText(next, Qt::ElideRight, width));
  }

private:
  double TextWidth() const { return std::max(1.0, width() - 2.0 * kMargin); }

  // The panel's font at the given size, or smaller (not below the least) until the text fits.
  QFont Fitting(const QString& text, double points, double width) const {
    QFont f = font();
    f.setPointSizeF(points);
    const double needed = QFontMetricsF(f).horizontalAdvance(text);
    if (needed > width && needed > 0) f.setPointSizeF(std::max(kLeastPoints, points * width / needed));
    return f;
  }

  // Where a line breaks into pieces at this width: nowhere while it fits in letters no smaller
  // than kWrapPoints; else into pieces that fit in the line's full size.
  std::vector<int> Starts(const std::vector<std::string>& syllables, double width) const {
    QFont f = font();
    f.setPointSizeF(kLinePoints);
    const QFontMetricsF metrics(f);
    const KaraokeMeasure measure = [&metrics](const std::string& s) { return metrics.horizontalAdvance(FromUtf8(s)); };
    std::string whole;
    for (const std::string& s : syllables) whole += s;
    if (measure(KaraokeTrimEnd(whole)) * kWrapPoints / kLinePoints <= width) return {0};
    return WrapKaraokeLine(syllables, width, measure);
  }

  TKaraokePanel* owner_;
  // The pieces of the lines last shown, kept while the lines and the width stay.
  mutable double startsWidth_ = -1;
  mutable std::vector<std::string> startsLine_, startsNext_;
  mutable std::vector<int> lineStarts_, nextStarts_;
};

TKaraokePanel::TKaraokePanel(TWindow* parent) : TWindow(parent, "") {
  // Hidden until the user shows it.
  Attr.style = WS_CHILD;
}

QWidget* TKaraokePanel::MakeWidget(QWidget* parentWidget) {
  auto* w = new PKaraokePanel(this, parentWidget);
  w->hide();  // explicitly: a layout would otherwise show it with the frame
  return w;
}

void TKaraokePanel::Open() {
  if (!IsCreated() && !Create()) return;
  Widget()->show();
}

void TKaraokePanel::Close() {
  if (IsCreated()) Widget()->hide();
}

bool TKaraokePanel::IsOpen() const { return IsCreated() && !Widget()->isHidden(); }

void TKaraokePanel::SetLine(const std::vector<std::string>& line, int sung, const std::vector<std::string>& next) {
  if (line == line_ && sung == sung_ && next == next_) return;
  line_ = line;
  sung_ = sung;
  next_ = next;
  if (IsCreated()) Widget()->update();
}

void TKaraokePanel::SetMessage(const std::string& message) { SetLine({}, 0, {message}); }

std::string TKaraokePanel::Sung() const {
  std::string s;
  for (int i = 0; i < sung_ && i < static_cast<int>(line_.size()); ++i) s += line_[static_cast<size_t>(i)];
  return s;
}

std::string TKaraokePanel::Unsung() const {
  std::string s;
  for (size_t i = static_cast<size_t>(std::max(sung_, 0)); i < line_.size(); ++i) s += line_[i];
  return s;
}

std::string TKaraokePanel::Next() const {
  std::string s;
  for (const std::string& n : next_) s += n;
  return s;
}

TKaraokePanel::Shown TKaraokePanel::ShownNow() const {
  if (!IsCreated()) return {Sung(), Unsung(), Next(), 0};
  return static_cast<const PKaraokePanel*>(Widget())->ShownNow();
}
