// The system menu's "녹음 파일 저장(S)...": the recording behind the address in the box saved into a
// folder the user picks, with a progress window that can cancel it.
#pragma once

#include <functional>

#include <QString>
#include <QUrl>

#include "link/RecordingFetch.h"
#include "link/TextOps.h"
#include "platform/Wnd.h"

namespace zintra {

inline constexpr char kSettingsOrganization[] = "zintra";
inline constexpr char kSettingsApplication[] = "zintra";
// Where the folder dialog starts next time: the folder last saved into.
inline constexpr char kLastSaveFolderKey[] = "SaveRecording/LastFolder";

class CRecordingSaver {
public:
    explicit CRecordingSaver(platform::CWnd* owner);

    // Checks the address as the Download button does (with its messages), asks for the folder,
    // fetches the recording with the progress window up, and says how it ended.
    void SaveRecording(const Text& address);

    // Tests fetch from a server of their own: the address a fetch goes to, given the recording's
    // own; and shorter waits.
    void SetUrlSeam(std::function<QUrl(const QUrl&)> seam) { urlSeam_ = std::move(seam); }
    void SetTiming(const FetchTiming& timing) { timing_ = timing; }

private:
    platform::CWnd* owner_;
    std::function<QUrl(const QUrl&)> urlSeam_;
    FetchTiming timing_ = FetchTiming::FromEnvironment();
};

}  // namespace zintra
