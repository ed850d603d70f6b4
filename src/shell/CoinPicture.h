#pragma once
// The program draws its own pictures: the struck coin of the about window and
// the program icon. No image files travel with the program.

#include <QIcon>
#include <QPixmap>

namespace shell {

// A struck gold coin, `diameter` pixels across, on a transparent background:
// reeded edge, raised rim with dentils, the legend around the field and a
// monogram in relief. Small sizes leave the legend out.
QPixmap drawCoinPicture(int diameter);

// The program icon (the same coin at the usual icon sizes).
QIcon programIcon();

}  // namespace shell
