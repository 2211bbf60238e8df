// The application object: its start-up runs the main window modally, and the program ends when
// that window does.
#pragma once

#include "platform/App.h"

namespace zintra {

class CzintraApp : public platform::CWinApp {
public:
    CzintraApp();
    platform::BOOL InitInstance() override;
};

}  // namespace zintra
