// The top band stands in for the caption the window does not have: a press there moves the
// window, and a release over the zones under the glyphs minimizes or closes it. The release alone
// decides; nothing ties it to the press.
#include "ui/Skin.h"
#include "ui/ZintraDlg.h"

namespace zintra {

void CzintraDlg::OnLButtonDown(UINT, CPoint point) {
    const SkinScale scale = Scale();
    if (point.y >= scale.Px(kCaptionBandHeight)) {
        Default();
        return;
    }
    if (point.x > scale.Px(kMinimizeZoneLeft) && point.x < scale.Px(kCloseZoneRight)) {
        return;  // over the window buttons a press does nothing at all
    }
    SendMessage(platform::WM_NCLBUTTONDOWN, platform::HTCAPTION, 0);
    Default();
}

void CzintraDlg::OnLButtonUp(UINT, CPoint point) {
    const SkinScale scale = Scale();
    if (point.y >= scale.Px(kCaptionBandHeight)) {
        Default();
        return;
    }
    const int gap = scale.Px(kZoneGap);
    if (point.x > scale.Px(kMinimizeZoneLeft) && point.x < gap) {
        PostMessage(platform::WM_SYSCOMMAND, platform::SC_MINIMIZE, 0);
    }
    if (point.x > gap && point.x < scale.Px(kCloseZoneRight)) {
        SendMessage(platform::WM_CLOSE, 0, 0);
    }
    Default();
}

void CzintraDlg::OnContextMenu(platform::HWND, CPoint screenPoint) {
    // A right-click on the band opens the system menu, as it would on a caption.
    if (ScreenToClient(screenPoint).y < Scale().Px(kCaptionBandHeight)) {
        ShowSystemMenu(screenPoint);
    }
}

}  // namespace zintra
