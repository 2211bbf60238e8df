// The system menu's Save Recording item: the recording behind the address in the box saved into
// a folder the user picks, with a progress window that can cancel it.
#pragma once

#include <functional>
#include <string>

#include "link/TextOps.h"
#include "platform/Wnd.h"
#include "save/RecordingFetch.h"

namespace zintra {

// Where the folder dialog starts next time: the folder last saved into, kept in the user's
// settings of the program (on Linux ~/.config/zintra/zintra.conf, key SaveRecording/LastFolder).
inline constexpr char16_t kSettingsCompany[] = u"zintra";
inline constexpr char16_t kSettingsApplication[] = u"zintra";
inline constexpr char16_t kSaveSettingsSection[] = u"SaveRecording";
inline constexpr char16_t kLastSaveFolderEntry[] = u"LastFolder";

class CRecordingSaver {
public:
    explicit CRecordingSaver(platform::CWnd* owner);

    // Checks the address as the Download button does (with its messages), asks for the folder,
    // fetches the recording with the progress window up, and says how it ended.
    void SaveRecording(const Text& address);

    // Tests fetch from a server of their own: the address a fetch goes to, given the recording's
    // own; and shorter waits.
    void SetUrlSeam(std::function<std::string(const std::string&)> seam) {
        urlSeam_ = std::move(seam);
    }
    void SetTiming(const TransferLimits& timing) { timing_ = timing; }

private:
    platform::CWnd* owner_;
    std::function<std::string(const std::string&)> urlSeam_;
    TransferLimits timing_;
};

}  // namespace zintra
