// image_buttons: a window with four image buttons, to see and try the component. Hover a button
// to brighten it, hold it down to see it pressed, press the third to switch it on and off, and
// rest on the second for its tool tip. Escape closes the window.
#include "ImageButtonsDlg.h"
#include "platform/App.h"

namespace {

class CImageButtonsApp : public platform::CWinApp {
public:
    platform::BOOL InitInstance() override {
        example::CImageButtonsDlg dlg;
        m_pMainWnd = &dlg;
        dlg.DoModal();
        return platform::FALSE;
    }
};

}  // namespace

int main(int argc, char** argv) {
    CImageButtonsApp app;
    return app.Run(argc, argv);
}
