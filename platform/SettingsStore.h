// The program's few settings (the folder it last saved into): per user, kept between runs. On
// Windows under HKEY_CURRENT_USER\Software\COMPANY\APPLICATION, or for a portable copy in
// APPLICATION.ini beside the executable when that file is there; elsewhere in the desktop's place
// for such files (~/.config/COMPANY/APPLICATION.conf).
#pragma once

#include "platform/WinTypes.h"

namespace platform {

class CSettingsStore {
public:
    CSettingsStore(const CString& company, const CString& application);

    // The value, or defaultValue when there is none.
    CString GetProfileString(const CString& section, const CString& entry,
                             const CString& defaultValue = {}) const;
    BOOL WriteProfileString(const CString& section, const CString& entry, const CString& value);

private:
    CString company_;
    CString application_;
};

}  // namespace platform
