#include "KaraokePanel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace {

QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QColor ToQColor(TColor c) { return QColor(c.r, c.g, c.b); }

constexpr int kMargin = 10;          // pixels around the lines
constexpr double kLinePoints = 26;   // the current line's size; smaller when a line is too wide
constexpr double kNextPoints = 18;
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

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double width = this->width() - 2.0 * kMargin;
    const QString sung = FromUtf8(owner_->sung_), whole = sung + FromUtf8(owner_->unsung_);

    QFont lineFont = Fitting(whole, kLinePoints, width);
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

    const QString next = FromUtf8(owner_->next_);
    QFont nextFont = Fitting(next, kNextPoints, width);
    const QFontMetricsF nextMetrics(nextFont);
    painter.setFont(nextFont);
    painter.setPen(ToQColor(TKaraokePanel::kNext));
    const QRectF nextBox(kMargin, lineBox.bottom() + kMargin, width, nextMetrics.height());
    painter.drawText(nextBox, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                     nextMetrics.elidedText(next, Qt::ElideRight, width));
  }

private:
  // The panel's font at the given size, or smaller (not below the least) until the text fits.
  QFont Fitting(const QString& text, double points, double width) const {
    QFont f = font();
    f.setPointSizeF(points);
    const double needed = QFontMetricsF(f).horizontalAdvance(text);
    if (needed > width && needed > 0) f.setPointSizeF(std::max(kLeastPoints, points * width / needed));
    return f;
  }

  TKaraokePanel* owner_;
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

void TKaraokePanel::SetLines(const std::string& sung, const std::string& unsung, const std::string& next) {
  if (sung == sung_ && unsung == unsung_ && next == next_) return;
  sung_ = sung;
  unsung_ = unsung;
  next_ = next;
  if (IsCreated()) Widget()->update();
}
