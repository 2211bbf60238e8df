// Dialog units: how a dialog template's sizes become pixels.
#pragma once

namespace platform {

// Pixels per dialog unit come from the dialog font's base units: a quarter of its average
// character width across, an eighth of its height down.
struct DialogBaseUnits {
    int cx;
    int cy;
};

// Rounds as the framework's MulDiv does (half away from zero); -1 for a zero denominator.
int MulDiv(int number, int numerator, int denominator);

}  // namespace platform
