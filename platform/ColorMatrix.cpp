#include "platform/ColorMatrix.h"

#include <algorithm>
#include <cmath>

namespace platform {

QRgb ApplyColorMatrix(const ColorMatrix& matrix, QRgb pixel) {
    const std::array<float, 5> in{qRed(pixel) / 255.0f, qGreen(pixel) / 255.0f,
                                  qBlue(pixel) / 255.0f, qAlpha(pixel) / 255.0f, 1.0f};
    std::array<int, 4> out{};
    for (std::size_t column = 0; column < out.size(); ++column) {
        float sum = 0;
        for (std::size_t row = 0; row < in.size(); ++row) {
            sum += in[row] * matrix.m[row][column];
        }
        out[column] = static_cast<int>(std::lround(std::clamp(sum, 0.0f, 1.0f) * 255.0f));
    }
    return qRgba(out[0], out[1], out[2], out[3]);
}

QImage ApplyColorMatrix(const ColorMatrix& matrix, const QImage& image) {
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            line[x] = ApplyColorMatrix(matrix, line[x]);
        }
    }
    return result;
}

}  // namespace platform
