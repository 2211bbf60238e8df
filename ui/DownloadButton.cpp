// The Download button drawn flat in the skin's colours. Held down, the light edges move out of
// the button and the caption moves up and left by one pixel. Focus, default and disabled states
// look like the normal one.
#include "ui/Skin.h"
#include "ui/ZintraDlg.h"

namespace zintra {

void CzintraDlg::OnDrawItem(int id, platform::DRAWITEMSTRUCT* item) {
    CDC& dc = *item->pDC;
    const platform::CRect itemRect = item->rcItem;
    dc.FillSolidRect(itemRect, CLR_SKIN_CONTROL);

    const SkinScale scale = Scale();
    const int line = scale.Line();
    platform::CRect r = itemRect;
    if (item->itemState & platform::ODS_SELECTED) {
        r.left -= scale.Px(2);
        r.top -= scale.Px(2);
    }
    dc.FillSolidRect(r.left, r.top, r.Width() - line, line, CLR_SKIN_HIGHLIGHT);
    dc.FillSolidRect(r.left, r.top, line, r.Height() - line, CLR_SKIN_HIGHLIGHT);
    dc.FillSolidRect(r.right - line, r.top, line, r.Height(), CLR_SKIN_SHADOW);
    dc.FillSolidRect(r.left, r.bottom - line, r.Width(), line, CLR_SKIN_SHADOW);

    dc.SetTextColor(CLR_SKIN_TEXT);
    dc.SetBkMode(platform::TRANSPARENT);
    constexpr int kCaptionBuffer = 260;  // terminator included
    const platform::CString caption = platform::GetWindowText(item->hwndItem, kCaptionBuffer);
    dc.DrawText(caption, r, platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE);

    CDialogEx::OnDrawItem(id, item);
}

}  // namespace zintra
