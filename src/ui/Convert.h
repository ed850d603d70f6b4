#pragma once
// Window geometry is laid out in twips (1/1440 inch) and colours are stored as
// 32-bit values blue × 65536 + green × 256 + red. These helpers turn both into
// what Qt draws with; every window converts through them and nowhere else.

#include <QColor>
#include <cstdint>

class QWidget;

namespace ui {

// px = twips × dpi / 1440, rounded to the nearest pixel. The same for both
// axes: the screens this runs on have square pixels.
int twipsToPixels(int twips, double dpi);
int pixelsToTwips(int pixels, double dpi);
// The same at the logical DPI of the primary screen (96 when there is none).
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);
double screenDpi();

// Places a widget at a position and size given in twips.
void setGeometryTwips(QWidget* widget, int left, int top, int width, int height);

QColor colorFromBgr(std::uint32_t bgr);
std::uint32_t colorToBgr(const QColor& color);

}  // namespace ui
