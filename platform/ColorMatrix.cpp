/*
 * Recolours a picture by converting a copy to 32-bit pixels and passing each one, row by row,
 * through the single-pixel function, so the source picture stays unchanged.
 */
#include "platform/ColorMatrix.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::uint32_t ApplyColorMatrix(const ColorMatrix& matrix, std::uint32_t pixel) {
    const auto component = [pixel](int shift) {
        return static_cast<float>((pixel >> shift) & 0xFF) / 255.0f;
    };
    // Shifts follow 0xAARRGGBB; the trailing 1 turns the matrix's fifth row into a constant
    // offset.
    const std::array<float, 5> in{component(16), component(8), component(0), component(24), 1.0f};
    std::array<std::uint32_t, 4> out{};
    for (std::size_t column = 0; column < out.size(); ++column) {
        float sum = 0;
        for (std::size_t row = 0; row < in.size(); ++row) {
            sum += in[row] * matrix.m[row][column];
        }
        // The limit keeps each result within eight bits: with kBrightenMatrix, 255 gives 1.1 and
        // stays 255, while 0 gives 0.05 × 255 = 12.75, so 13.
        out[column] = static_cast<std::uint32_t>(std::lround(std::clamp(sum, 0.0f, 1.0f) * 255.0f));
    }
    return (out[3] << 24) | (out[0] << 16) | (out[1] << 8) | out[2];
}

CImage ApplyColorMatrix(const ColorMatrix& matrix, const CImage& image) {
    CImage result = image;
    result.ConvertTo(CImage::Format::Argb32);
    for (int y = 0; y < result.GetHeight(); ++y) {
        std::uint32_t* line = result.GetRow(y);
        for (int x = 0; x < result.GetWidth(); ++x) {
            line[x] = ApplyColorMatrix(matrix, line[x]);
        }
    }
    return result;
}

}  // namespace platform
