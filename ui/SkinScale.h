// The skin is drawn in pixels of a 96-dpi screen; a window that counts in the pixels of a denser
// one (Windows at 125 % and up) multiplies every place and size by its DPI / 96, here and only
// here, so that the frame, the band's zones, the pictures and the controls grow together.
#pragma once

#include "platform/WinTypes.h"

namespace zintra {

inline constexpr int kSkinDpi = 96;

struct SkinScale {
    int dpi = kSkinDpi;  // of the pixels the window counts in; 96 where the toolkit scales

    // A coordinate of the skin in the window's pixels, to the nearest one (halves away from 0).
    constexpr int Px(int skinPixels) const {
        const long long scaled = static_cast<long long>(skinPixels) * dpi;
        const long long half = kSkinDpi / 2;
        return static_cast<int>(scaled >= 0 ? (scaled + half) / kSkinDpi
                                            : -((-scaled + half) / kSkinDpi));
    }
    // Each edge scaled on its own: pieces that meet at 96 dpi still meet, with no gap between.
    constexpr platform::CRect Rect(const platform::CRect& skin) const {
        return {Px(skin.left), Px(skin.top), Px(skin.right), Px(skin.bottom)};
    }
    // A line one skin pixel thick: never thinner than one pixel.
    constexpr int Line() const { return Px(1) < 1 ? 1 : Px(1); }
    // Which pictures to draw: those for twice the density wherever the window's pixels are
    // smaller than the skin's, scaled down to the place (sharper than the 1x ones blown up).
    // Where the toolkit scales for us, it says by how much (devicePixelRatio), and pictures for
    // twice the density pay from 1.5 up.
    constexpr int PictureDensity(double devicePixelRatio) const {
        if (dpi > kSkinDpi) {
            return 2;
        }
        return devicePixelRatio >= 1.5 ? 2 : 1;
    }
};

}  // namespace zintra
