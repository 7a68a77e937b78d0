// Draws the title picture (bitmap 1002, 350 x 150): the name, a subtitle, and a staff whose
// notes keep their stems below the subtitle. Run by hand to remake it:
//   build/tools/make_title src/resources/bitmaps/1002.png
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QImage image(350, 150, QImage::Format_RGB32);
  image.fill(QColor(31, 42, 74));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  QFont title("DejaVu Serif", 26, QFont::Bold);
  p.setFont(title);
  p.setPen(QColor(245, 245, 240));
  p.drawText(QRect(22, 8, 320, 44), Qt::AlignLeft | Qt::AlignVCenter, "Palimar");

  QFont sub("DejaVu Sans", 9);
  p.setFont(sub);
  p.setPen(QColor(190, 200, 225));
  p.drawText(QRect(26, 54, 320, 18), Qt::AlignLeft | Qt::AlignVCenter, "lyrics, markers and names of MIDI songs");

  // The staff: five lines, 8 pixels apart, well below the subtitle.
  p.setPen(QPen(QColor(200, 205, 220), 1));
  const int top = 100;
  for (int i = 0; i < 5; ++i) p.drawLine(QPointF(20, top + 8 * i + 0.5), QPointF(330, top + 8 * i + 0.5));

  // Notes: heads on lines and spaces, stems rising 22 pixels, never above y 84.
  const QColor gold(240, 190, 80);
  const int heads[] = {128, 120, 112, 124, 116};
  for (int i = 0; i < 5; ++i) {
    const double x = 70 + 50 * i, y = heads[i];
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    p.save();
    p.translate(x, y);
    p.rotate(-20);
    p.drawEllipse(QPointF(0, 0), 6.5, 4.5);
    p.restore();
    p.setPen(QPen(gold, 2));
    p.drawLine(QPointF(x + 5.5, y - 2), QPointF(x + 5.5, std::max(86.0, y - 24)));
  }
  p.end();
  return image.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
