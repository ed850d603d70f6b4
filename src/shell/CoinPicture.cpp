#include "shell/CoinPicture.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

namespace shell {

namespace {

const QColor kHighlight(0xF6, 0xE2, 0x8C);
const QColor kMetal(0xCF, 0xA6, 0x2E);
const QColor kShadow(0x7A, 0x58, 0x0E);
const QColor kDeepShadow(0x4A, 0x34, 0x06);

// Letters set on a circle of `radius` around the centre, centred on
// `centreAngle` (degrees clockwise from the top). On the upper half the tops
// of the letters face the rim; on the lower half (`lower`) their feet do, so
// that both legends read left to right, as on a coin.
void drawArcText(QPainter& p, const QString& text, double radius, double centreAngle, bool lower) {
  QFontMetricsF fm(p.font());
  // Letters are spaced along the circle their middles sit on.
  double middle = radius - fm.ascent() / 2.0;
  double degreesPerPixel = 180.0 / (std::numbers::pi * middle);
  double total = fm.horizontalAdvance(text) * degreesPerPixel;
  double angle = lower ? centreAngle + total / 2.0 : centreAngle - total / 2.0;
  for (QChar ch : text) {
    double w = fm.horizontalAdvance(ch);
    double step = w * degreesPerPixel;
    double mid = lower ? angle - step / 2.0 : angle + step / 2.0;
    p.save();
    if (lower) {
      p.rotate(mid - 180.0);
      p.translate(0, radius);
      p.drawText(QPointF(-w / 2.0, -fm.descent()), QString(ch));
    } else {
      p.rotate(mid);
      p.translate(0, -radius);
      p.drawText(QPointF(-w / 2.0, fm.ascent()), QString(ch));
    }
    p.restore();
    angle = lower ? angle - step : angle + step;
  }
}

// Text in relief: a dark edge below right, a light edge above left, the
// metal on top, as a struck design catches the light.
void drawRelief(QPainter& p, const QPointF& at, const QString& text, double depth) {
  p.setPen(kDeepShadow);
  p.drawText(at + QPointF(depth, depth), text);
  p.setPen(kHighlight);
  p.drawText(at - QPointF(depth * 0.6, depth * 0.6), text);
  p.setPen(kShadow);
  p.drawText(at, text);
}

}  // namespace

QPixmap drawCoinPicture(int diameter) {
  const double d = diameter;
  QPixmap pm(diameter, diameter);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.translate(d / 2.0, d / 2.0);
  const double r = d / 2.0 - 0.5;

  // Edge: the reeded side of the coin shows as a dark ring with fine ridges.
  p.setPen(Qt::NoPen);
  p.setBrush(kDeepShadow);
  p.drawEllipse(QPointF(0, 0), r, r);
  if (diameter >= 48) {
    p.setPen(QPen(kShadow, std::max(1.0, d / 160.0)));
    for (int i = 0; i < 120; ++i) {
      double a = i * 2.0 * std::numbers::pi / 120.0;
      p.drawLine(QPointF(std::cos(a) * (r - d * 0.02), std::sin(a) * (r - d * 0.02)),
                 QPointF(std::cos(a) * r, std::sin(a) * r));
    }
  }

  // Rim: raised, lit from the upper left.
  const double rim = r * 0.965;
  QLinearGradient rimLight(QPointF(-rim, -rim), QPointF(rim, rim));
  rimLight.setColorAt(0.0, kHighlight);
  rimLight.setColorAt(0.5, kMetal);
  rimLight.setColorAt(1.0, kShadow);
  p.setPen(Qt::NoPen);
  p.setBrush(rimLight);
  p.drawEllipse(QPointF(0, 0), rim, rim);

  // Field: slightly dished, so lighter towards the middle and shaded inside
  // the rim on the side away from the light.
  const double field = r * (diameter >= 48 ? 0.86 : 0.80);
  QLinearGradient rimShade(QPointF(-field, -field), QPointF(field, field));
  rimShade.setColorAt(0.0, kShadow);
  rimShade.setColorAt(1.0, kHighlight);
  p.setBrush(rimShade);
  p.drawEllipse(QPointF(0, 0), field, field);
  QRadialGradient dish(QPointF(-field * 0.25, -field * 0.25), field * 1.1);
  dish.setColorAt(0.0, kHighlight);
  dish.setColorAt(0.55, kMetal);
  dish.setColorAt(1.0, kMetal.darker(115));
  p.setBrush(dish);
  p.drawEllipse(QPointF(0, 0), field * 0.975, field * 0.975);

  if (diameter >= 48) {
    // Dentils: a ring of small raised teeth just inside the rim.
    p.setPen(Qt::NoPen);
    const int teeth = 72;
    const double toothLength = d * 0.022;
    const double toothWidth = d * 0.012;
    for (int i = 0; i < teeth; ++i) {
      p.save();
      p.rotate(i * 360.0 / teeth);
      QRectF tooth(-toothWidth / 2.0, -field * 0.965, toothWidth, toothLength);
      p.setBrush(kShadow);
      p.drawRect(tooth.translated(toothWidth * 0.3, toothWidth * 0.3));
      p.setBrush(kHighlight);
      p.drawRect(tooth);
      p.restore();
    }

    // Legend around the field.
    QFont legend(QStringLiteral("DejaVu Serif"));
    legend.setBold(true);
    legend.setPixelSize(std::max(6, static_cast<int>(d * 0.095)));
    legend.setLetterSpacing(QFont::PercentageSpacing, 110);
    p.setFont(legend);
    p.setPen(kShadow);
    drawArcText(p, QStringLiteral("BRENTAX"), field * 0.88, 0.0, false);
    QFont small = legend;
    small.setPixelSize(std::max(5, static_cast<int>(d * 0.062)));
    p.setFont(small);
    drawArcText(p, QStringLiteral("COIN  RECORDS"), field * 0.88, 180.0, true);

    // Two laurel branches under the monogram.
    p.setPen(Qt::NoPen);
    for (int side : {-1, 1}) {
      for (int k = 0; k < 6; ++k) {
        double a = (110.0 + k * 11.0) * std::numbers::pi / 180.0;
        QPointF c(side * std::cos(a) * field * 0.52, std::sin(a) * field * 0.52 - field * 0.05);
        p.save();
        p.translate(c);
        p.rotate(side * (k * 11.0 + 20.0));
        p.setBrush(kShadow);
        p.drawEllipse(QPointF(d * 0.004, d * 0.004), d * 0.035, d * 0.014);
        p.setBrush(kHighlight.darker(105));
        p.drawEllipse(QPointF(0, 0), d * 0.035, d * 0.014);
        p.restore();
      }
    }
    // A star over the monogram.
    QPainterPath star;
    const double so = d * 0.045;
    for (int i = 0; i < 10; ++i) {
      double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
      double rr = (i % 2 == 0) ? so : so * 0.42;
      QPointF pt(std::cos(a) * rr, std::sin(a) * rr - field * 0.45);
      if (i == 0) star.moveTo(pt); else star.lineTo(pt);
    }
    star.closeSubpath();
    p.setBrush(kShadow);
    p.drawPath(star.translated(d * 0.004, d * 0.004));
    p.setBrush(kHighlight);
    p.drawPath(star);
  }

  // The monogram in relief.
  QFont mono(QStringLiteral("DejaVu Serif"));
  mono.setBold(true);
  mono.setPixelSize(static_cast<int>(d * (diameter >= 48 ? 0.40 : 0.56)));
  p.setFont(mono);
  QFontMetricsF fm(mono);
  QString b = QStringLiteral("B");
  QPointF at(-fm.horizontalAdvance(b) / 2.0, fm.ascent() * 0.36 - (diameter >= 48 ? d * 0.01 : 0.0));
  drawRelief(p, at, b, std::max(0.6, d * 0.012));
  p.end();
  return pm;
}

QIcon programIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(drawCoinPicture(size));
  return icon;
}

}  // namespace shell
