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

// File names and reasons come as UTF-8 bytes; a byte that is not UTF-8 shows as U+FFFD.
CString FromUtf8(const std::string& bytes) {
    CString text;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int extra = lead < 0x80           ? 0
                          : (lead >> 5) == 0x6  ? 1
                          : (lead >> 4) == 0xE  ? 2
                          : (lead >> 3) == 0x1E ? 3
                                                : -1;
        char32_t code = extra == 0   ? lead
                        : extra == 1 ? lead & 0x1F
                        : extra == 2 ? lead & 0x0F
                                     : lead & 0x07;
        bool valid = extra >= 0 && i + static_cast<std::size_t>(extra) < bytes.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        valid = valid && code >= kLeast[extra < 0 ? 0 : extra] && code <= 0x10FFFF &&
                (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            text.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(code));
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return text;
}

CString Bytes(std::int64_t n) {
    return FromUtf8(FormatBytes(n));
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
    return FromUtf8(platform::PathText(std::filesystem::current_path(error)));
}

// The window's figures of the transfer. Driven by a timer rather than by the transfer's own
// events: a modal progress window runs the event loop whenever its value changes, and the
// transfer must not be called back into while it is handling its data.
void ShowProgress(platform::CProgressDlg& progress, const RecordingFetch& fetch,
                  const CString& note) {
    CString text =
        u"녹음 파일을 받고 있습니다.\n" + FromUtf8(EscapeText(fetch.Target().fileName)) + u"\n";
    if (!note.empty()) {
        text += u"다시 시도하는 중: " + note;
    } else if (fetch.Total() > 0) {
        text += Bytes(fetch.Received()) + u" / " + Bytes(fetch.Total());
        progress.SetRange(0, 1000);
        progress.SetPos(static_cast<int>(fetch.Received() * 1000 / fetch.Total()));
    } else {
        text += Bytes(fetch.Received());
    }
    progress.SetText(text);
}

}  // namespace

CRecordingSaver::CRecordingSaver(platform::CWnd* owner) : owner_(owner) {}

void CRecordingSaver::SaveRecording(const Text& address) {
    if (const Text problem = AddressKindMessage(ClassifyAddress(address)); !problem.empty()) {
        platform::AfxMessageBox(problem);
        return;
    }

    platform::CFolderPickerDialog picker(StartFolder(), owner_);
    picker.SetTitle(u"녹음 파일을 저장할 폴더");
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
    const CString asked = FromUtf8(EscapeText(target.FinalPath()));
    std::error_code error;
    // Anything under the name counts, a dangling link too.
    const std::filesystem::file_type there =
        std::filesystem::symlink_status(platform::FilePath(target.FinalPath()), error).type();
    if (there != std::filesystem::file_type::not_found &&
        there != std::filesystem::file_type::none) {
        if (platform::AfxMessageBox(
                u"같은 이름의 파일이 이미 있습니다. 바꾸시겠습니까?\n파일: " + asked,
                platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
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
        note = FromUtf8(EscapeText(SaveProblemText(problem)));
    };
    events.progress = [&note] { note.clear(); };
    events.finished = [&progress] { progress.EndDialog(platform::IDOK); };
    RecordingFetch fetch(target, timing_, std::move(events));
    progress.SetWindowText(u"녹음 파일 저장");
    progress.SetCancelText(kCancelText);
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
    const CString path = FromUtf8(EscapeText(fetch.Target().FinalPath()));
    switch (fetch.GetState()) {
        case FetchState::kSaved:
            platform::AfxMessageBox(u"녹음 파일을 저장했습니다.\n파일: " + path,
                                    platform::MB_OK | platform::MB_ICONINFORMATION);
            break;
        case FetchState::kAlreadySaved:
            platform::AfxMessageBox(u"같은 이름의 파일이 이미 있어 저장하지 않았습니다.\n파일: " +
                                    path);
            break;
        default:
            platform::AfxMessageBox(u"녹음 파일을 저장하지 못했습니다.\n파일: " + path +
                                    u"\n이유: " +
                                    FromUtf8(EscapeText(SaveProblemText(fetch.Problem()))));
            break;
    }
}

}  // namespace zintra
