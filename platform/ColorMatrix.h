// A 5×5 colour matrix, applied to each pixel as the row vector (R, G, B, A, 1) times the matrix,
// with straight (not premultiplied) components on a 0 to 1 scale and every result limited to that
// range. Rows are the input components, columns the output components.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Image.h"

namespace platform {

struct ColorMatrix {
    std::array<std::array<float, 5>, 5> m{};
};

// Each colour component c becomes 1.05 × c + 0.05; alpha stays as it is.
inline constexpr ColorMatrix kBrightenMatrix{{{
    {1.05f, 0, 0, 0, 0},
    {0, 1.05f, 0, 0, 0},
    {0, 0, 1.05f, 0, 0},
    {0, 0, 0, 1, 0},
    {0.05f, 0.05f, 0.05f, 0, 1},
}}};

// R, G and B all become 0.3 × R + 0.59 × G + 0.11 × B; alpha stays as it is.
inline constexpr ColorMatrix kGreyMatrix{{{
    {0.3f, 0.3f, 0.3f, 0, 0},
    {0.59f, 0.59f, 0.59f, 0, 0},
    {0.11f, 0.11f, 0.11f, 0, 0},
    {0, 0, 0, 1, 0},
    {0, 0, 0, 0, 1},
}}};

// One pixel, straight ARGB (0xAARRGGBB); each result rounded to the nearest of the 256 levels.
std::uint32_t ApplyColorMatrix(const ColorMatrix& matrix, std::uint32_t pixel);

// The picture with the matrix applied to every pixel, as straight ARGB (Format::Argb32).
CImage ApplyColorMatrix(const ColorMatrix& matrix, const CImage& image);

}  // namespace platform
