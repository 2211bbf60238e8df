// The device context of the platform as a QPainter, for the Qt backend and the tests that look
// behind it. On Qt a context handle is the painter itself.
#pragma once

#include <QImage>
#include <QPainter>

#include "platform/DC.h"

namespace platform {

inline QPainter* ToPainter(HDC dc) {
    return reinterpret_cast<QPainter*>(dc);
}
inline HDC ToHdc(QPainter* painter) {
    return reinterpret_cast<HDC>(painter);
}

// The pixels of a made bitmap; null when nothing is made.
const QImage* ToQImage(const CBitmap& bitmap);

}  // namespace platform
