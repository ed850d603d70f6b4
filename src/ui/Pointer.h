#pragma once
// The screen-wide mouse pointer: one shape for the whole program, as long
// operations show the hourglass and the coin grid's price mode the crosshair.

namespace ui {

enum class Pointer { Default, Hourglass, Crosshair };

// Sets the pointer shape over every window of the program.
void setPointer(Pointer shape);
Pointer pointer();

// Shows a shape for the lifetime of the object and then puts back the one
// that was showing before (so nested busy sections end as they began).
class ScopedPointer {
 public:
  explicit ScopedPointer(Pointer shape = Pointer::Hourglass) : previous_(pointer()) { setPointer(shape); }
  ~ScopedPointer() { setPointer(previous_); }
  ScopedPointer(const ScopedPointer&) = delete;
  ScopedPointer& operator=(const ScopedPointer&) = delete;

 private:
  Pointer previous_;
};

}  // namespace ui
