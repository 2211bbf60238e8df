// The program's one window: a borderless dark dialog with the address box and the Download
// button, painted by itself, moved and minimized or closed through its top band.
#pragma once

#include <array>
#include <memory>

#include "link/DownloadCommand.h"
#include "platform/Dialog.h"
#include "platform/Image.h"
#include "ui/SaveRecording.h"
#include "ui/SkinScale.h"

namespace zintra {

using platform::BOOL;
using platform::CDC;
using platform::CPoint;
using platform::HBRUSH;
using platform::LPARAM;
using platform::UINT;

class CzintraDlg : public platform::CDialogEx {
public:
    explicit CzintraDlg(platform::CWnd* parent = nullptr);
    ~CzintraDlg() override;

    // Tests put fakes in place of the page file and the desktop's open request.
    void SetLinkPageSeams(LinkPageWriter* writer, LinkPageOpener* opener);

    platform::CEdit* AddressBox() { return &m_edAddress; }
    platform::COwnerDrawButton* DownloadButton() { return &m_btnDownload; }
    platform::HICON AppIcon() const { return m_hIcon; }
    // Tests point the menu's save at a server of their own.
    CRecordingSaver& RecordingSaver() { return m_saver; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(platform::WPARAM wParam, LPARAM lParam) override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnBnClickedDownload();
    void OnSaveRecording();

    // Skin.
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnNcPaint() override;
    void OnPaint() override;
    HBRUSH OnCtlColor(CDC* dc, platform::HWND control, UINT kind) override;

    // Owner-drawn Download button.
    void OnDrawItem(int id, platform::DRAWITEMSTRUCT* item) override;

    // Caption band.
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnContextMenu(platform::HWND window, CPoint screenPoint) override;

    // A link dropped on the window goes into the box, in place of what it held.
    void OnDropText(const platform::CString& text) override;

    // Lays the window and its controls out again at the new DPI.
    void OnDpiChanged() override;

    // The skin's pixels to the window's, at the DPI the window counts in now.
    SkinScale Scale() const;

private:
    // The window's size and the controls' places, for the window's DPI.
    void LayOut();

    struct SkinPicture {
        bool loaded = false;
        platform::CRect visible;  // the part with any alpha, in logical pixels from its place
        platform::CImage image;   // that part, premultiplied; null when missing or undecodable
    };
    // The picture made for `scale` times the density (1 or 2).
    const SkinPicture& SkinImage(int index, int scale);

    platform::HICON m_hIcon = nullptr;
    // Template order, which is the tab order: the button first, then the box.
    platform::COwnerDrawButton m_btnDownload;
    platform::CEdit m_edAddress;
    platform::CBrush m_brCtlBack;

    // The pictures never change while the program runs: each is decoded once, at first paint.
    // The second set is for screens of twice the density.
    std::array<std::array<SkinPicture, 3>, 2> m_skinImages;

    std::unique_ptr<LinkPageWriter> m_realWriter;
    std::unique_ptr<LinkPageOpener> m_realOpener;
    LinkPageWriter* m_writer = nullptr;
    LinkPageOpener* m_opener = nullptr;

    CRecordingSaver m_saver{this};
};

}  // namespace zintra
