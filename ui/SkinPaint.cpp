// The dialog paints its whole look itself: dark ground, a one-pixel blue frame, the title banner
// and the two window-button glyphs, and the address box's colours.
#include <algorithm>
#include <cstdint>

#include "platform/Resources.h"
#include "ui/Skin.h"
#include "ui/ZintraDlg.h"

namespace zintra {

using platform::CPaintDC;
using platform::CRect;
using platform::CWindowDC;

namespace {

constexpr std::array<SkinImagePlace, 3> kSkinImages{kTitlePlace, kClosePlace, kMinimizePlace};

// The smallest rectangle that holds every pixel with some alpha; empty when there is none.
CRect VisibleBounds(const platform::CImage& image) {
    int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y) {
        const std::uint32_t* line = image.GetRow(y);
        for (int x = 0; x < image.GetWidth(); ++x) {
            if ((line[x] >> 24) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? CRect() : CRect(left, top, right + 1, bottom + 1);
}

}  // namespace

CPoint MinimizedIconOrigin(int clientWidth, int clientHeight, int iconWidth, int iconHeight) {
    // C++ division truncates toward zero, as the centring rule wants for negative sizes too.
    return {(clientWidth - iconWidth + 1) / 2, (clientHeight - iconHeight + 1) / 2};
}

BOOL CzintraDlg::OnEraseBkgnd(CDC* dc) {
    const CRect rect = GetClientRect();
    platform::CBrush brush(CLR_SKIN_BACK);
    const HBRUSH previous = dc->SelectObject(&brush);
    const BOOL filled = dc->PatBlt(0, 0, rect.Width(), rect.Height());
    dc->SelectObject(previous);
    return filled;
}

void CzintraDlg::OnNcPaint() {
    CWindowDC dc(this);
    const CRect rect = GetWindowRect();
    const int w = rect.Width();
    const int h = rect.Height();
    const int line = Scale().Line();
    dc.FillSolidRect(0, 0, w - line, line, CLR_SKIN_FRAME);
    dc.FillSolidRect(0, 0, line, h - line, CLR_SKIN_FRAME);
    dc.FillSolidRect(w - line, 0, line, h, CLR_SKIN_FRAME);
    dc.FillSolidRect(0, h - line, w, line, CLR_SKIN_FRAME);
}

const CzintraDlg::SkinPicture& CzintraDlg::SkinImage(int index, int scale) {
    const auto i = static_cast<std::size_t>(index);
    SkinPicture& picture = m_skinImages[static_cast<std::size_t>(scale - 1)][i];
    if (!picture.loaded) {
        picture.loaded = true;
        // A missing or undecodable picture stays null and is left out; the rest is still drawn.
        platform::CImage decoded =
            platform::DecodePicture(platform::FindResource(kSkinImages[i].id, u"PNG", scale));
        if (!decoded.IsNull()) {
            // Kept premultiplied, as the painter blends it, and cut to the pixels that show:
            // blending a clear pixel changes nothing, so a repaint need not touch it. The cut
            // follows whole logical pixels, so that a 2x picture still lands on whole pixels.
            // Both steps work on the decoded pixels themselves where they can: at start every
            // fresh page of memory costs, and the banner alone is 140 KB.
            decoded.ConvertTo(platform::CImage::Format::Argb32Premultiplied);
            const CRect shown = VisibleBounds(decoded);
            picture.visible = shown.IsRectEmpty() ? CRect()
                                                  : CRect(shown.left / scale, shown.top / scale,
                                                          (shown.right - 1) / scale + 1,
                                                          (shown.bottom - 1) / scale + 1);
            const CRect kept(picture.visible.left * scale, picture.visible.top * scale,
                             picture.visible.right * scale, picture.visible.bottom * scale);
            const CRect whole(0, 0, decoded.GetWidth(), decoded.GetHeight());
            picture.image = kept == whole ? std::move(decoded) : decoded.Copy(kept);
            picture.image.SetDevicePixelRatio(scale);
        }
    }
    return picture;
}

void CzintraDlg::OnPaint() {
    CPaintDC dc(this);
    if (IsIconic()) {
        SendMessage(platform::WM_ICONERASEBKGND, reinterpret_cast<platform::WPARAM>(&dc), 0);
        const CRect rect = GetClientRect();
        const CPoint at = MinimizedIconOrigin(rect.Width(), rect.Height(),
                                              platform::GetSystemMetrics(platform::SM_CXICON),
                                              platform::GetSystemMetrics(platform::SM_CYICON));
        dc.DrawIcon(at.x, at.y, m_hIcon);
        return;
    }
    OnNcPaint();
    CDialogEx::OnPaint();
    // Denser screens get the pictures drawn for twice the density, at the same places of the
    // skin; where one of those is missing, its 1x picture stands in.
    const SkinScale skin = Scale();
    const int scale = skin.PictureDensity(dc.DevicePixelRatio());
    for (int i = 0; i < static_cast<int>(kSkinImages.size()); ++i) {
        const SkinPicture* picture = &SkinImage(i, scale);
        if (picture->image.IsNull() && scale != 1) {
            picture = &SkinImage(i, 1);
        }
        if (!picture->image.IsNull()) {
            const SkinImagePlace& place = kSkinImages[static_cast<std::size_t>(i)];
            const CRect at = skin.Rect(
                CRect(place.x + picture->visible.left, place.y + picture->visible.top,
                      place.x + picture->visible.right, place.y + picture->visible.bottom));
            dc.DrawImage(picture->image, at.left, at.top, at.Width(), at.Height());
        }
    }
}

HBRUSH CzintraDlg::OnCtlColor(CDC* dc, platform::HWND control, UINT kind) {
    const HBRUSH fallback = CDialogEx::OnCtlColor(dc, control, kind);
    if (!m_brCtlBack.IsMade()) {
        m_brCtlBack.CreateSolidBrush(CLR_SKIN_CONTROL);
    }
    switch (kind) {
        case platform::CTLCOLOR_MSGBOX:
        case platform::CTLCOLOR_EDIT:
            dc->SetTextColor(CLR_SKIN_TEXT);
            dc->SetBkColor(CLR_SKIN_CONTROL);
            return &m_brCtlBack;
        case platform::CTLCOLOR_DLG:
            dc->SetBkMode(platform::TRANSPARENT);
            return &m_brCtlBack;
        default:
            return fallback;
    }
}

}  // namespace zintra
