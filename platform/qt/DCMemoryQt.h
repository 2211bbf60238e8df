// What a memory context of the Qt backend holds: its own painter and the pixels selected into
// it; and the block-copy helpers that need to see inside a context.
#pragma once

#include <memory>

#include "platform/qt/DCQt.h"

namespace platform {

struct CDC::Memory {
    QPainter painter;
    std::shared_ptr<CImage> surface;

    // Starts the painter on the selected pixels, with the logical origin at windowOrg.
    void BeginOnSurface(const CPoint& windowOrg);
    // The picture a context reads from, and the device point of its logical origin.
    static const QImage* SourceImage(const CDC& dc, QPoint* deviceOrigin);
    static BOOL BitBltImage(QPainter* painter, const QPoint& to, const QImage& picture,
                            const QRect& from, bool whole);
};

}  // namespace platform
