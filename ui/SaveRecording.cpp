#include "ui/SaveRecording.h"

#include <filesystem>
#include <system_error>

#include "link/AddressConversion.h"
#include "link/EscapeText.h"
#include "link/Utf8.h"
#include "platform/EventLoop.h"
#include "platform/FilePath.h"
#include "platform/FolderDialog.h"
#include "platform/MessageBox.h"
#include "platform/ProgressDlg.h"
#include "platform/SettingsStore.h"
#include "save/FormatBytes.h"
#include "ui/SaveWords.h"
#include "ui/Words.h"

namespace zintra {

namespace {

using platform::CString;

constexpr std::chrono::milliseconds kProgressEvery{100};

CString Bytes(std::int64_t n) {
    return Utf8ToWide(FormatBytes(n));
}

platform::CSettingsStore Settings() {
    return platform::CSettingsStore(kSettingsCompany, kSettingsApplication);
}

CString StartFolder() {
    const CString last = Settings().GetProfileString(kSaveSettingsSection, kLastSaveFolderEntry);
    std::error_code error;
    if (!last.empty() &&
        std::filesystem::is_directory(platform::FilePath(WideToUtf8(last)), error)) {
        return last;
    }
    return Utf8ToWide(platform::PathText(std::filesystem::current_path(error)));
}

// The window's figures of the transfer. Driven by a timer rather than by the transfer's own
// events: a modal progress window runs the event loop whenever its value changes, and the
// transfer must not be called back into while it is handling its data.
void ShowProgress(platform::CProgressDlg& progress, const RecordingFetch& fetch,
                  const CString& note) {
    CString figures;
    if (!note.empty()) {
        figures = SayText(Word::kSaveRetrying, {note});
    } else if (fetch.Total() > 0) {
        figures = Bytes(fetch.Received()) + u" / " + Bytes(fetch.Total());
        progress.SetRange(0, 1000);
        progress.SetPos(static_cast<int>(fetch.Received() * 1000 / fetch.Total()));
    } else {
        figures = Bytes(fetch.Received());
    }
    progress.SetText(SayText(Word::kSaveProgressText,
                             {Utf8ToWide(EscapeText(fetch.Target().fileName)), figures}));
}

}  // namespace

CRecordingSaver::CRecordingSaver(platform::CWnd* owner) : owner_(owner) {}

void CRecordingSaver::SaveRecording(const Text& address) {
    if (const Text problem = AddressKindMessage(ClassifyAddress(address)); !problem.empty()) {
        platform::AfxMessageBox(problem);
        return;
    }

    platform::CFolderPickerDialog picker(StartFolder(), owner_);
    picker.SetTitle(SayText(Word::kSaveFolderTitle));
    if (picker.DoModal() != platform::IDOK) {
        return;
    }
    const CString folder = picker.GetFolderPath();
    Settings().WriteProfileString(kSaveSettingsSection, kLastSaveFolderEntry, folder);

    RecordingTarget target =
        TargetForMediaAddress(DeriveMediaAddress(address), WideToUtf8(folder), false);
    if (urlSeam_) {
        target.url = urlSeam_(target.url);
    }
    // A folder's name is the user's, but may hold anything a file system allows.
    const CString asked = Utf8ToWide(EscapeText(target.FinalPath()));
    std::error_code error;
    // Anything under the name counts, a dangling link too.
    const std::filesystem::file_type there =
        std::filesystem::symlink_status(platform::FilePath(target.FinalPath()), error).type();
    if (there != std::filesystem::file_type::not_found &&
        there != std::filesystem::file_type::none) {
        // No is the default: Return must never be what replaces a file.
        if (platform::AfxMessageBox(SayText(Word::kReplaceQuestion, {asked}),
                                    platform::MB_YESNO | platform::MB_ICONQUESTION |
                                        platform::MB_DEFBUTTON2) != platform::IDYES) {
            return;
        }
        // The answer is about that file, from whichever address it came: it is the one replaced,
        // not passed over for a numbered name.
        target.replace = true;
        target.replaceAny = true;
    }

    platform::CProgressDlg progress(owner_);
    CString note;
    FetchEvents events;
    events.retrying = [&note](const SaveProblem& problem) {
        note = Utf8ToWide(EscapeText(SaveProblemText(problem)));
    };
    events.progress = [&note] { note.clear(); };
    events.finished = [&progress] { progress.EndDialog(platform::IDOK); };
    RecordingFetch fetch(target, timing_, std::move(events));
    progress.SetWindowText(SayText(Word::kSaveProgressTitle));
    progress.SetCancelText(SayText(Word::kCancelButton));
    progress.SetRange(0, 0);  // moving back and forth until the length is known
    progress.SetMinimumWidth(360);
    platform::Timer ticker([&progress, &fetch, &note] { ShowProgress(progress, fetch, note); });
    ShowProgress(progress, fetch, note);
    ticker.Start(kProgressEvery, true);
    fetch.Start();
    progress.DoModal();
    ticker.Stop();

    if (!fetch.IsDone()) {
        // Cancelled: nothing of the recording stays, neither under its name nor in part.
        fetch.Cancel(true);
        return;
    }
    // The file the transfer wrote, or would have: another name when a part of another recording
    // holds the one asked about.
    const CString path = Utf8ToWide(EscapeText(fetch.Target().FinalPath()));
    switch (fetch.GetState()) {
        case FetchState::kSaved:
            platform::AfxMessageBox(SayText(Word::kRecordingSaved, {path}),
                                    platform::MB_OK | platform::MB_ICONINFORMATION);
            break;
        case FetchState::kAlreadySaved:
            platform::AfxMessageBox(SayText(Word::kRecordingAlreadySaved, {path}));
            break;
        default:
            platform::AfxMessageBox(
                SayText(Word::kRecordingNotSaved,
                        {path, Utf8ToWide(EscapeText(SaveProblemText(fetch.Problem())))}));
            break;
    }
}

}  // namespace zintra
