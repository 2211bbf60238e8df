/*
 * Packs images into one icon file held in memory. Each image is first encoded into a block of its
 * own, as a PNG or a bitmap, because the directory at the front needs every block's size and
 * offset before the blocks follow. Numbers are appended low byte first through two small helpers.
 * An image that is refused or fails to encode makes the whole result empty.
 */
#include "IcoFile.h"

#include <QBuffer>
#include <cstdint>

namespace makeart {
namespace {

void put16(QByteArray& out, uint16_t v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

void put32(QByteArray& out, uint32_t v) {
    // The low half goes first, so that all four bytes come out in little-endian order.
    put16(out, static_cast<uint16_t>(v & 0xFFFF));
    put16(out, static_cast<uint16_t>(v >> 16));
}

QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An empty array signals failure; icoFile checks for it and gives up.
    return image.save(&buffer, "PNG") ? bytes : QByteArray();
}

// The bitmap form: header, colour rows and mask rows, bottom-up.
QByteArray bitmapBytes(const QImage& image) {
    const int w = image.width();
    const int h = image.height();
    // Mask rows hold one bit per pixel and are padded to whole groups of four bytes: 16 pixels
    // take 4 bytes, 48 pixels take 8.
    const int maskStride = ((w + 31) / 32) * 4;
    const uint32_t pixelBytes = static_cast<uint32_t>(w) * h * 4;
    const uint32_t maskBytes = static_cast<uint32_t>(maskStride) * h;
    const uint32_t headerBytes = 40;

    QByteArray out;
    // The bitmap header counts the colour rows and the mask rows together, hence twice the height.
    put32(out, headerBytes);
    put32(out, static_cast<uint32_t>(w));
    put32(out, static_cast<uint32_t>(h) * 2);
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);  // uncompressed
    // The size covers both pixel blocks but not the header. A 16 x 16 image has 1024 + 64 = 1088
    // bytes here and 1128 in all.
    put32(out, pixelBytes + maskBytes);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);

    // Rows run bottom-up, pixels as blue, green, red, alpha.
    for (int y = h - 1; y >= 0; --y) {
        // Reading the row as QRgb relies on the conversion to Format_ARGB32 in icoFile.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out.append(static_cast<char>(qBlue(line[x])));
            out.append(static_cast<char>(qGreen(line[x])));
            out.append(static_cast<char>(qRed(line[x])));
            out.append(static_cast<char>(qAlpha(line[x])));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < w; ++x) {
            if (qAlpha(line[x]) == 0) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
            }
        }
        out.append(row);
    }
    return out;
}

}  // namespace

QByteArray icoFile(const QList<QImage>& images) {
    QList<QByteArray> entries;
    for (const QImage& source : images) {
        if (source.width() > 256 || source.height() > 256 || source.isNull()) {
            return {};
        }
        const QImage image = source.convertToFormat(QImage::Format_ARGB32);
        entries.append(image.width() == 256 ? pngBytes(image) : bitmapBytes(image));
        if (entries.last().isEmpty()) {
            return {};
        }
    }
    if (entries.isEmpty()) {
        return {};
    }

    QByteArray out;
    // Icon directory; 0 in a size byte means 256.
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<uint16_t>(entries.size()));
    // The first block starts right after the 6-byte header and the 16-byte entries, at 70 for four
    // images. Each later offset adds the sizes of the blocks before it, so the blocks must be
    // appended in this same order.
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // images[i] matches entries[i], since each image adds exactly one entry or ends the
        // function. The mask turns 256 into 0.
        out.append(static_cast<char>(images[i].width() & 0xFF));
        out.append(static_cast<char>(images[i].height() & 0xFF));
        out.append('\0');  // no palette
        out.append('\0');
        put16(out, 1);   // planes
        put16(out, 32);  // bits per pixel
        put32(out, static_cast<uint32_t>(entries[i].size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(entries[i].size());
    }
    for (const QByteArray& entry : entries) {
        out.append(entry);
    }
    return out;
}

}  // namespace makeart
