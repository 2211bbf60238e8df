#include "ui/ZintraDlg.h"

#include "link/LinkPageFile.h"
#include "platform/App.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "res/resource.h"
#include "ui/AboutDlg.h"
#include "ui/Skin.h"
#include "ui/Templates.h"
#include "ui/Words.h"

namespace zintra {

namespace {

// The address box and message boxes of the window, as the Download command sees them.
class DialogDownloadUi final : public DownloadUi {
public:
    explicit DialogDownloadUi(platform::CEdit& box) : box_(box) {}
    Text ReadAddress() override { return box_.GetWindowText(); }
    void Tell(const DownloadReport& report) override {
        platform::AfxMessageBox(DownloadMessage(report), platform::MB_OK, 0);
    }
    void SetAddress(const Text& text) override { box_.SetWindowText(text); }

private:
    platform::CEdit& box_;
};

}  // namespace

CzintraDlg::CzintraDlg(platform::CWnd* parent)
    : CDialogEx(IDD_ZINTRA_DIALOG, parent),
      m_hIcon(platform::LoadIcon(IDR_MAINFRAME)),
      m_btnDownload(this, IDC_DOWNLOAD, SayText(Word::kDownloadButton)),
      m_edAddress(this, IDC_ADDRESS),
      m_realWriter(std::make_unique<LinkPageFileWriter>()),
      m_realOpener(std::make_unique<DesktopLinkPageOpener>()),
      m_writer(m_realWriter.get()),
      m_opener(m_realOpener.get()) {
    using namespace main_dialog;
    // A popup with a system menu and no caption: no frame, no title bar.
    SetDialogStyle(platform::WS_POPUP | platform::WS_SYSMENU);
    SetWindowText({});
    // Chosen once, at the window's DPI; a change of DPI makes it again at the new size.
    SetFont({u"NanumGothic", u"Noto Sans CJK KR", u"sans-serif"}, 9);
    LayOut();

    // The window's title stays for the program's name (see OnInitDialog); a screen reader gets
    // the name of its own too.
    SetAccessibleName(kWindowName);
    m_btnDownload.SetAccessibleName(SayText(Word::kDownloadButton));
    m_btnDownload.SetAccessibleDescription(SayText(Word::kDownloadDescription));
    m_edAddress.SetAccessibleName(SayText(Word::kAddressName));
    m_edAddress.SetAccessibleDescription(SayText(Word::kAddressDescription));

    // A link dropped anywhere on the window goes into the box. The box's own drop would insert
    // the text where the mouse is, into whatever the box held; left to the window, a drop on the
    // box replaces it like a drop anywhere else.
    m_edAddress.SetAcceptDrops(platform::FALSE);
    DragAcceptFiles(platform::TRUE);
}

CzintraDlg::~CzintraDlg() = default;

SkinScale CzintraDlg::Scale() const {
    return {static_cast<int>(GetDpi())};
}

void CzintraDlg::LayOut() {
    using namespace main_dialog;
    const SkinScale scale = Scale();
    MoveWindow(scale.Rect(ItemRect(kWindow)));
    m_btnDownload.MoveWindow(scale.Rect(ItemRect(kDownload)));
    m_edAddress.MoveWindow(scale.Rect(ItemRect(kAddress)));
}

void CzintraDlg::OnDpiChanged() {
    LayOut();
}

void CzintraDlg::SetLinkPageSeams(LinkPageWriter* writer, LinkPageOpener* opener) {
    m_writer = writer;
    m_opener = opener;
}

BOOL CzintraDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    if (platform::CMenu* sysMenu = GetSystemMenu(platform::FALSE)) {
        const platform::CString about = SayText(Word::kAboutMenu);
        if (!about.empty()) {
            sysMenu->AppendMenu(platform::MF_SEPARATOR);
            sysMenu->AppendMenu(platform::MF_STRING, IDM_ABOUTBOX, about);
        }
        sysMenu->AppendMenu(platform::MF_STRING, IDM_SAVERECORDING,
                            SayText(Word::kSaveRecordingMenu));
    }
    SetIcon(m_hIcon, platform::TRUE);
    SetIcon(m_hIcon, platform::FALSE);
    // No caption bar shows the window's text, but the taskbar, Alt+Tab and screen readers name
    // the window by it: the program's name, which a renamed copy takes from its file, as its
    // boxes do.
    const platform::CWinApp* app = platform::AfxGetApp();
    SetWindowText(app != nullptr && !app->m_pszAppName.empty()
                      ? app->m_pszAppName
                      : platform::CString(main_dialog::kWindowName));
    return platform::TRUE;  // focus to the first tab stop, the Download button
}

BOOL CzintraDlg::OnCommand(platform::WPARAM wParam, LPARAM lParam) {
    // Message map: the Download button's click.
    if (platform::LOWORD(wParam) == IDC_DOWNLOAD &&
        platform::HIWORD(wParam) == platform::BN_CLICKED) {
        OnBnClickedDownload();
        return platform::TRUE;
    }
    return CDialogEx::OnCommand(wParam, lParam);
}

void CzintraDlg::OnSysCommand(UINT id, LPARAM lParam) {
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
    } else if ((id & 0xFFF0) == IDM_SAVERECORDING) {
        OnSaveRecording();
    } else {
        CDialogEx::OnSysCommand(id, lParam);
    }
}

void CzintraDlg::OnSaveRecording() {
    m_saver.SaveRecording(m_edAddress.GetWindowText());
}

void CzintraDlg::OnDropText(const platform::CString& text) {
    m_edAddress.SetWindowText(text);
}

void CzintraDlg::OnBnClickedDownload() {
    DialogDownloadUi ui(m_edAddress);
    zintra::OnBnClickedDownload(ui, *m_writer, *m_opener);
}

}  // namespace zintra
