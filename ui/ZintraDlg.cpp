#include "ui/ZintraDlg.h"

#include <QFont>

#include "link/LinkPageFile.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "res/resource.h"
#include "ui/AboutDlg.h"
#include "ui/AddressDrop.h"
#include "ui/Skin.h"
#include "ui/Templates.h"

namespace zintra {

namespace {

// The address box and message boxes of the window, as the Download command sees them.
class DialogDownloadUi final : public DownloadUi {
public:
    explicit DialogDownloadUi(platform::CEdit* box) : box_(box) {}
    Text ReadAddress() override { return box_->text().toStdU16String(); }
    void ShowMessage(const Text& message) override {
        platform::AfxMessageBox(QString::fromStdU16String(message), platform::MB_OK, 0);
    }
    void SetAddress(const Text& text) override { box_->setText(QString::fromStdU16String(text)); }

private:
    platform::CEdit* box_;
};

}  // namespace

CzintraDlg::CzintraDlg(QWidget* parent)
    : CDialogEx(parent),
      m_hIcon(platform::LoadIcon(IDR_MAINFRAME)),
      m_realWriter(std::make_unique<LinkPageFileWriter>()),
      m_realOpener(std::make_unique<DesktopLinkPageOpener>()),
      m_writer(m_realWriter.get()),
      m_opener(m_realOpener.get()),
      m_saver(this) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QString());
    QFont font;
    font.setFamilies({QStringLiteral("NanumGothic"), QStringLiteral("Noto Sans CJK KR"),
                      QStringLiteral("sans-serif")});
    font.setPointSize(9);
    setFont(font);
    setFixedSize(platform::ToQRect(ItemRect(main_dialog::kWindow)).size());

    // Template order is tab order: the button first, then the box.
    m_btnDownload = new platform::COwnerDrawButton(
        this, IDC_DOWNLOAD, QString::fromStdU16String(main_dialog::kDownloadText));
    m_btnDownload->setGeometry(platform::ToQRect(ItemRect(main_dialog::kDownload)));
    m_btnDownload->setFocusPolicy(Qt::StrongFocus);
    m_edAddress = new platform::CEdit(this, IDC_ADDRESS);
    m_edAddress->setGeometry(platform::ToQRect(ItemRect(main_dialog::kAddress)));
    m_edAddress->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(m_btnDownload, m_edAddress);

    // The window's title stays empty, so a screen reader needs a name of its own for it.
    setAccessibleName(QString::fromStdU16String(main_dialog::kWindowName));
    m_btnDownload->setAccessibleName(QString::fromStdU16String(main_dialog::kDownloadName));
    m_btnDownload->setAccessibleDescription(
        QString::fromStdU16String(main_dialog::kDownloadDescription));
    m_edAddress->setAccessibleName(QString::fromStdU16String(main_dialog::kAddressName));
    m_edAddress->setAccessibleDescription(
        QString::fromStdU16String(main_dialog::kAddressDescription));

    // Message map: the button's click.
    connect(m_btnDownload, &QPushButton::clicked, this, &CzintraDlg::OnBnClickedDownload);
    // A link dropped anywhere on the window goes into the box.
    new CAddressDropTarget(this, m_edAddress);
}

CzintraDlg::~CzintraDlg() = default;

void CzintraDlg::SetLinkPageSeams(LinkPageWriter* writer, LinkPageOpener* opener) {
    m_writer = writer;
    m_opener = opener;
}

BOOL CzintraDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    if (platform::CMenu* sysMenu = GetSystemMenu(platform::FALSE)) {
        const QString about = QString::fromStdU16String(kAboutMenuText);
        if (!about.isEmpty()) {
            sysMenu->AppendMenu(platform::MF_SEPARATOR);
            sysMenu->AppendMenu(platform::MF_STRING, IDM_ABOUTBOX, about);
        }
        sysMenu->AppendMenu(platform::MF_STRING, IDM_SAVERECORDING,
                            QString::fromStdU16String(kSaveRecordingMenuText));
    }
    SetIcon(m_hIcon, platform::TRUE);
    SetIcon(m_hIcon, platform::FALSE);
    return platform::TRUE;  // focus to the first tab stop, the Download button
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
    m_saver.SaveRecording(m_edAddress->text().toStdU16String());
}

void CzintraDlg::OnBnClickedDownload() {
    DialogDownloadUi ui(m_edAddress);
    zintra::OnBnClickedDownload(ui, *m_writer, *m_opener);
}

}  // namespace zintra
