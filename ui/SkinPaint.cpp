// The dialog paints its whole look itself: dark ground, a one-pixel blue frame, the title banner
// and the two window-button glyphs, and the address box's colours.
#include "Skin.h"
#include "ZintraDlg.h"
#include "platform/App.h"

namespace zintra {

using platform::CPaintDC;
using platform::CRect;
using platform::CWindowDC;

namespace {
constexpr std::array<SkinImagePlace, 3> kSkinImages{kTitlePlace, kClosePlace, kMinimizePlace};
}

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
    dc.FillSolidRect(0, 0, w - 1, 1, CLR_SKIN_FRAME);
    dc.FillSolidRect(0, 0, 1, h - 1, CLR_SKIN_FRAME);
    dc.FillSolidRect(w - 1, 0, 1, h, CLR_SKIN_FRAME);
    dc.FillSolidRect(0, h - 1, w, 1, CLR_SKIN_FRAME);
}

const QImage& CzintraDlg::SkinImage(int index) {
    const auto i = static_cast<std::size_t>(index);
    if (!m_skinImagesLoaded[i]) {
        m_skinImagesLoaded[i] = true;
        // A missing or undecodable picture stays null and is left out; the rest is still drawn.
        m_skinImages[i].loadFromData(
            platform::FindResource(kSkinImages[i].id, QStringLiteral("PNG")), "PNG");
    }
    return m_skinImages[i];
}

void CzintraDlg::OnPaint() {
    CPaintDC dc(this);
    if (IsIconic()) {
        SendMessage(platform::WM_ICONERASEBKGND, reinterpret_cast<platform::WPARAM>(&dc), 0);
        const CRect rect = GetClientRect();
        const CPoint at =
            MinimizedIconOrigin(rect.Width(), rect.Height(), platform::GetSystemMetrics(platform::SM_CXICON),
                                platform::GetSystemMetrics(platform::SM_CYICON));
        dc.DrawIcon(at.x(), at.y(), m_hIcon);
        return;
    }
    OnNcPaint();
    CDialogEx::OnPaint();
    for (int i = 0; i < static_cast<int>(kSkinImages.size()); ++i) {
        const QImage& image = SkinImage(i);
        if (!image.isNull()) {
            const SkinImagePlace& place = kSkinImages[static_cast<std::size_t>(i)];
            dc.DrawImage(image, place.x, place.y, image.width(), image.height());
        }
    }
}

HBRUSH CzintraDlg::OnCtlColor(CDC* dc, QWidget* control, UINT kind) {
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
