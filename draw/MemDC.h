// An off-screen stand-in for a device context over a rectangle of it. Everything drawn into it
// lands in a bitmap, and the finished picture reaches the target at once, in one block copy of
// the whole rectangle, when the object goes. Over a printing context there is nothing to gain:
// it draws straight onto the target, which it leaves open.
#pragma once

#include "platform/DC.h"

namespace draw {

class CMemDC_ : public platform::CDC {
public:
    // An area of (0, 0, 0, 0) stands for the target's clip box; any other area is taken as it
    // is, one of no width or height too. The surface shares the target's logical coordinates.
    CMemDC_(platform::CDC* pDC, platform::CRect rect);
    ~CMemDC_() override;

    CMemDC_(const CMemDC_&) = delete;
    CMemDC_& operator=(const CMemDC_&) = delete;

private:
    platform::CBitmap m_bmpSurface;
    platform::CBitmap* m_pPrevBitmap = nullptr;
    platform::CDC* m_pTargetDC;
    platform::CRect m_rcArea;
    platform::BOOL m_bOffscreen;
};

}  // namespace draw
