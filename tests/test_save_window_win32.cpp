// The window's save on Windows, in process under Wine: the system menu's save item, the system's
// folder dialog driven through its own controls, the progress window, the question before a file
// is replaced, the closing message and the folder kept in the registry; against the tests' own
// recording server on 127.0.0.1 (tests/win32/with-recording-server starts it and hands over its
// port and its folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FakeDownloadSeams.h"
#include "platform/App.h"
#include "platform/Modal.h"
#include "save/TransferPolicy.h"
#include "ui/Catalogue.h"
#include "ui/ZintraDlg.h"

#include "Win32Windows.h"
#include "platform/win32/Win32Types.h"

#include <commctrl.h>

namespace zintra {
namespace {

using platform::win32::ToWin;
using testing::ChildOfClass;
using testing::ModalHookScope;
using testing::TextOf;

constexpr int kPeriod = 65521;  // the server's pattern repeats after this many bytes
constexpr ::UINT kSaveCommand = 0x0030;
const std::wstring kPrefix = L"http://voice.example.com/voicereple/voice_linktag?vr=vr";
const std::wstring kGood = kPrefix + L"%2Fwin%2Fvoice7.mp3";
const wchar_t kSettingsKey[] = L"Software\\zintra\\zintra\\SaveRecording";

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The host's path of the server's folder as Windows programs see it under Wine.
std::wstring HostPath(const std::string& path) {
    std::wstring wide = platform::win32::Utf8ToWstring("Z:" + path);
    for (wchar_t& c : wide) {
        c = c == L'/' ? L'\\' : c;
    }
    return wide;
}

std::string ReadAll(const std::wstring& path) {
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool HoldsPattern(const std::wstring& path, std::size_t size) {
    const std::string bytes = ReadAll(path);
    if (bytes.size() != size) {
        return false;
    }
    for (std::size_t i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(bytes[i]) != (i % kPeriod * 7 + 3) % 256) {
            return false;
        }
    }
    return true;
}

// A file's size without opening it: the file of a transfer under way is held without delete
// sharing, so an open to read it would be refused. -1 when there is none.
long long SizeOf(const std::wstring& path) {
    ::WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return -1;
    }
    return static_cast<long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    ::WIN32_FIND_DATAW found{};
    const ::HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(name);
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

// Handles the thread's messages until done says so or the time is up.
bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds most) {
    const auto until = std::chrono::steady_clock::now() + most;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        ::MSG msg{};
        if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        } else {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }
    return true;
}

// A message box's text: its longest static text (the other one is the icon's, empty).
std::wstring MessageText(::HWND box) {
    std::wstring longest;
    ::EnumChildWindows(
        box,
        [](::HWND child, LPARAM data) -> BOOL {
            wchar_t kind[16] = {};
            ::GetClassNameW(child, kind, 16);
            auto* found = reinterpret_cast<std::wstring*>(data);
            if (::lstrcmpiW(kind, L"Static") == 0) {
                const std::wstring text = TextOf(child);
                if (text.size() > found->size()) {
                    *found = text;
                }
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&longest));
    return longest;
}

// One box that came up while the save ran: which kind, its title and its text.
struct Seen {
    std::string kind;  // "folders", "progress", "question" or "message"
    std::wstring title;
    std::wstring text;
    int focused =
        0;  // the control of a question's that has the keyboard's focus: Return presses it
};

class SaveWindow : public ::testing::Test {
protected:
    SaveWindow() : writer_(journal_), opener_(journal_) {}

    void SetUp() override {
        port_ = Environment("ZINTRA_TEST_SERVER_PORT");
        ASSERT_FALSE(port_.empty()) << "run through tests/win32/with-recording-server";
        server_ = HostPath(Environment("ZINTRA_TEST_SERVER_ROOT"));
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        root_ =
            std::wstring(temp) + L"zintra-save-window-" + std::to_wstring(::GetCurrentProcessId());
        out_ = root_ + L"\\저장할 곳";
        ::CreateDirectoryW(root_.c_str(), nullptr);
        ASSERT_TRUE(::CreateDirectoryW(out_.c_str(), nullptr) ||
                    ::GetLastError() == ERROR_ALREADY_EXISTS);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);

        app_.m_pszAppName = u"zintra-under-test";
        app_.m_pMainWnd = &dlg_;
        dlg_.SetLinkPageSeams(&writer_, &opener_);
        const std::string port = port_;
        dlg_.RecordingSaver().SetUrlSeam([port](const std::string& url) {
            const std::size_t path = url.find('/', url.find("://") + 3);
            return "http://127.0.0.1:" + port + url.substr(path);
        });
        TransferLimits timing;
        timing.retryPause = std::chrono::milliseconds(20);
        dlg_.RecordingSaver().SetTiming(timing);
        dlg_.Create();
    }

    void TearDown() override {
        for (const std::wstring& name : FilesIn(out_)) {
            ::DeleteFileW((out_ + L"\\" + name).c_str());
        }
        ::RemoveDirectoryW(out_.c_str());
        ::RemoveDirectoryW(root_.c_str());
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
    }

    // What the server answers from now on (tests/save/recording_server.py reads it anew at each
    // request).
    void SetRules(const std::string& json) {
        std::ofstream(std::filesystem::path(server_ + L"\\rules.json"),
                      std::ios::binary | std::ios::trunc)
            << json;
    }
    int Requests() const {
        const std::string log = ReadAll(server_ + L"\\requests.log");
        return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    }

    // Chooses the system menu's save, as the menu does, with handle answering each box that comes
    // up; gives the boxes in order.
    std::vector<Seen> ChooseSave(const std::function<void(const Seen&, ::HWND)>& handle) {
        std::vector<Seen> seen;
        ModalHookScope hook([&](platform::HWND box) {
            const ::HWND window = ToWin(box);
            Seen s{"message", TextOf(window), {}};
            if (s.title == L"녹음 파일을 저장할 폴더") {
                s.kind = "folders";
            } else if (ChildOfClass(window, PROGRESS_CLASSW) != nullptr) {
                s.kind = "progress";
            } else {
                s.text = MessageText(window);
                if (::GetDlgItem(window, IDYES) != nullptr) {
                    s.kind = "question";
                    // The box takes the focus once the system has made it active, which on a
                    // busy machine may come a moment after it shows.
                    PumpUntil(
                        [window] {
                            const ::HWND focus = ::GetFocus();
                            return focus != nullptr && ::IsChild(window, focus);
                        },
                        std::chrono::seconds(10));
                    s.focused = ::GetDlgCtrlID(::GetFocus());
                }
            }
            seen.push_back(s);
            handle(s, window);
        });
        ::SendMessageW(ToWin(dlg_.GetSafeHwnd()), WM_SYSCOMMAND, kSaveCommand, 0);
        return seen;
    }

    // The folder dialog gets the output folder typed into it; the progress window is left to the
    // transfer, which ends it; every message is read and closed.
    void ChooseTheFolder(::HWND box) {
        ::HWND name = ChildOfClass(box, L"Edit");
        ASSERT_NE(name, nullptr) << "the folder dialog has no name box";
        ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(out_.c_str()));
        ::SendMessageW(::GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    }
    static void UntilTheTransferEnds(::HWND box) {
        EXPECT_TRUE(PumpUntil([box] { return !::IsWindowVisible(box); }, std::chrono::seconds(30)))
            << "the progress window stayed up";
    }
    static constexpr int kReturn = 0;  // answers a question by pressing Return
    void Usual(const Seen& s, ::HWND box, int answer = IDNO) {
        if (s.kind == "folders") {
            ChooseTheFolder(box);
        } else if (s.kind == "progress") {
            UntilTheTransferEnds(box);
        } else if (s.kind == "question" && answer == kReturn) {
            // Return, as a hurried user answers: the box's default button.
            const ::HWND focus = ::GetFocus();
            ::PostMessageW(focus, WM_KEYDOWN, VK_RETURN, 0);
            ::PostMessageW(focus, WM_KEYUP, VK_RETURN, 0);
        } else if (s.kind == "question") {
            ::SendMessageW(::GetDlgItem(box, answer), BM_CLICK, 0, 0);
        } else {
            ::SendMessageW(::GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        }
    }

    static std::vector<std::string> Kinds(const std::vector<Seen>& seen) {
        std::vector<std::string> kinds;
        for (const Seen& s : seen) {
            kinds.push_back(s.kind);
        }
        return kinds;
    }

    std::string port_;
    std::wstring server_;
    std::wstring root_;
    std::wstring out_;
    platform::CWinApp app_;
    testing::Journal journal_;
    testing::FakeWriter writer_;
    testing::FakeOpener opener_;
    CzintraDlg dlg_;
};

TEST_F(SaveWindow, TheMenuSavesThroughTheProgressWindowAndAsksBeforeReplacing) {
    SetRules(R"({"/vr/win/voice7.mp3": {"size": 300000}})");
    dlg_.AddressBox()->SetWindowText(platform::win32::FromWide(kGood.c_str()));
    const std::wstring file = out_ + L"\\voice7.mp3";

    std::vector<Seen> seen = ChooseSave([&](const Seen& s, ::HWND box) { Usual(s, box); });
    EXPECT_EQ(Kinds(seen), (std::vector<std::string>{"folders", "progress", "message"}));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].title, L"zintra-under-test");
    EXPECT_EQ(seen[2].text.rfind(L"녹음 파일을 저장했습니다.\n파일: " + file, 0), 0u)
        << platform::win32::WstringToUtf8(seen[2].text);
    EXPECT_TRUE(HoldsPattern(file, 300000));
    EXPECT_EQ(FilesIn(out_), std::vector<std::wstring>{L"voice7.mp3"});
    EXPECT_EQ(platform::win32::ToWstring(dlg_.AddressBox()->GetWindowText()), kGood);
    EXPECT_TRUE(journal_.events.empty()) << "the save wrote or opened a page";
    // The folder is kept for the next time, in the user's settings of the program.
    wchar_t kept[MAX_PATH] = {};
    ::DWORD size = sizeof kept;
    EXPECT_EQ(::RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, L"LastFolder", RRF_RT_REG_SZ, nullptr,
                             kept, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(::lstrcmpiW(kept, out_.c_str()), 0) << platform::win32::WstringToUtf8(kept);

    // The same name again: a question first; Return, its default, is No: it leaves the file and
    // asks the server nothing.
    seen = ChooseSave([&](const Seen& s, ::HWND box) { Usual(s, box, kReturn); });
    EXPECT_EQ(Kinds(seen), (std::vector<std::string>{"folders", "question"}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].text.rfind(L"같은 이름의 파일이 이미 있습니다. 바꾸시겠습니까?", 0), 0u);
    EXPECT_EQ(seen[1].focused, IDNO) << "Return would press another button than No";
    EXPECT_EQ(Requests(), 1);

    // Yes replaces it whole, by another transfer.
    std::ofstream(std::filesystem::path(file), std::ios::binary | std::ios::trunc)
        << "an older file";
    seen = ChooseSave([&](const Seen& s, ::HWND box) { Usual(s, box, IDYES); });
    EXPECT_EQ(Kinds(seen),
              (std::vector<std::string>{"folders", "question", "progress", "message"}));
    EXPECT_EQ(Requests(), 2);
    EXPECT_TRUE(HoldsPattern(file, 300000));
    EXPECT_EQ(FilesIn(out_), std::vector<std::wstring>{L"voice7.mp3"});
}

// Each item of the system menu is reached by a letter no other item has, the system's own items
// (Restore, Move, Size, Minimize, Maximize, Close) counted: a letter two items share only moves
// between them. Wine adds an About Wine item of its own, which Windows does not have.
TEST_F(SaveWindow, EveryItemOfTheSystemMenuHasALetterOfItsOwn) {
    constexpr ::UINT kAboutWine = 0xF141;
    for (const char* language : {"ko", "en"}) {
        SCOPED_TRACE(language);
        SpeakLanguage(language);
        CzintraDlg dlg;
        dlg.Create();
        const ::HMENU menu = ::GetSystemMenu(ToWin(dlg.GetSafeHwnd()), FALSE);
        ASSERT_NE(menu, nullptr);
        std::map<wchar_t, std::wstring> letters;
        bool save = false;
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            const ::UINT id = ::GetMenuItemID(menu, i);
            wchar_t text[256] = {};
            if (id == 0 || id == kAboutWine ||
                ::GetMenuStringW(menu, static_cast<::UINT>(i), text, 256, MF_BYPOSITION) <= 0) {
                continue;  // a separator
            }
            save = save || id == kSaveCommand;
            const std::wstring item = text;
            std::size_t amp = item.find(L'&');
            while (amp != std::wstring::npos && amp + 1 < item.size() && item[amp + 1] == L'&') {
                amp = item.find(L'&', amp + 2);
            }
            ASSERT_TRUE(amp != std::wstring::npos && amp + 1 < item.size())
                << "no letter: " << platform::win32::WstringToUtf8(item);
            const wchar_t letter = static_cast<wchar_t>(std::towupper(item[amp + 1]));
            const auto [other, added] = letters.emplace(letter, item);
            EXPECT_TRUE(added) << platform::win32::WstringToUtf8(item) << " shares its letter with "
                               << platform::win32::WstringToUtf8(other->second);
        }
        EXPECT_TRUE(save) << "the save item is not in the menu";
        EXPECT_GE(letters.size(), 4u);
    }
    SpeakLanguage("ko");
}

// The portable copy: with zintra.ini beside the program, the folder saved into is kept in that
// file, Hangul and all, and the registry gets nothing; as the zip ships the file (UTF-16 with its
// mark, notes only) and as a user may make it (empty).
TEST_F(SaveWindow, APortableCopyKeepsTheFolderBesideItAndNothingInTheRegistry) {
    std::wstring exe(MAX_PATH, L'\0');
    exe.resize(::GetModuleFileNameW(nullptr, exe.data(), MAX_PATH));
    const std::wstring ini = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"zintra.ini";
    struct RemoveIni {
        std::wstring path;
        ~RemoveIni() { ::DeleteFileW(path.c_str()); }
    } removeIni{ini};
    const std::wstring notes = L"; zintra keeps its settings here.\r\n";
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"as the zip ships it",
         "\xFF\xFE" + std::string(reinterpret_cast<const char*>(notes.data()),
                                  notes.size() * sizeof(wchar_t))},
        {"made empty by the user", ""},
    };
    SetRules(R"({"/vr/win/voice7.mp3": {"size": 1000}})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(std::filesystem::path(ini), std::ios::binary | std::ios::trunc) << c.bytes;
        dlg_.AddressBox()->SetWindowText(platform::win32::FromWide(kGood.c_str()));
        std::vector<Seen> seen = ChooseSave([&](const Seen& s, ::HWND box) { Usual(s, box); });
        EXPECT_EQ(Kinds(seen), (std::vector<std::string>{"folders", "progress", "message"}));
        EXPECT_TRUE(HoldsPattern(out_ + L"\\voice7.mp3", 1000));

        ::HKEY key = nullptr;
        EXPECT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key),
                  ERROR_FILE_NOT_FOUND)
            << "the folder went to the registry";
        if (key != nullptr) {
            ::RegCloseKey(key);
        }
        wchar_t kept[MAX_PATH] = {};
        ::GetPrivateProfileStringW(L"SaveRecording", L"LastFolder", L"", kept, MAX_PATH,
                                   ini.c_str());
        EXPECT_EQ(::lstrcmpiW(kept, out_.c_str()), 0) << platform::win32::WstringToUtf8(kept);
        // In UTF-16, so that the folder's Hangul is there whatever the system's code page.
        const std::string bytes = ReadAll(ini);
        EXPECT_EQ(bytes.rfind("\xFF\xFE", 0), 0u);
        const std::wstring folderName = L"저장할 곳";
        EXPECT_NE(bytes.find(std::string(reinterpret_cast<const char*>(folderName.data()),
                                         folderName.size() * sizeof(wchar_t))),
                  std::string::npos);
        if (c.bytes.size() > 2) {
            EXPECT_NE(bytes.find(c.bytes.substr(2)), std::string::npos) << "the notes are gone";
        }
        ::DeleteFileW((out_ + L"\\voice7.mp3").c_str());
    }
    // Without the file, the registry again.
    ::DeleteFileW(ini.c_str());
    dlg_.AddressBox()->SetWindowText(platform::win32::FromWide(kGood.c_str()));
    ChooseSave([&](const Seen& s, ::HWND box) { Usual(s, box); });
    wchar_t kept[MAX_PATH] = {};
    ::DWORD size = sizeof kept;
    EXPECT_EQ(::RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, L"LastFolder", RRF_RT_REG_SZ, nullptr,
                             kept, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(::GetFileAttributesW(ini.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SaveWindow, CancelStopsTheTransferAndLeavesNoFile) {
    // Ten seconds for the whole recording, so that the cancel comes in the middle.
    SetRules(R"({"/vr/win/voice7.mp3": {"size": 2000000, "steps": ["slow:200000"]}})");
    dlg_.AddressBox()->SetWindowText(platform::win32::FromWide(kGood.c_str()));
    const std::wstring part = out_ + L"\\voice7.mp3.part";
    long long partWhenCancelled = 0;
    const std::vector<Seen> seen = ChooseSave([&](const Seen& s, ::HWND box) {
        if (s.kind != "progress") {
            Usual(s, box);
            return;
        }
        EXPECT_TRUE(PumpUntil([&] { return SizeOf(part) > 0; }, std::chrono::seconds(20)));
        partWhenCancelled = SizeOf(part);
        ::SendMessageW(::GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(Kinds(seen), (std::vector<std::string>{"folders", "progress"}));
    EXPECT_GT(partWhenCancelled, 0);
    EXPECT_LT(partWhenCancelled, 2000000);
    EXPECT_EQ(FilesIn(out_), std::vector<std::wstring>{});
    EXPECT_TRUE(::IsWindowEnabled(ToWin(dlg_.GetSafeHwnd())));
}

TEST_F(SaveWindow, MessagesForBadAddressesAndFailedTransfers) {
    SetRules("{}");  // every recording is missing: 404
    struct Case {
        std::wstring address;
        std::vector<std::string> kinds;
        std::wstring messageHead;
    };
    const Case cases[] = {
        {L"", {"message"}, L"빈칸입니다. 주소를 입력해주세요."},
        {L"http://example.com/x.mp3", {"message"}, L"주소를 제대로 입력하지 않으셨습니다."},
        {kGood,
         {"folders", "progress", "message"},
         L"녹음 파일을 저장하지 못했습니다.\n파일: " + out_ +
             L"\\voice7.mp3\n이유: 서버가 HTTP 404"},
    };
    for (const Case& c : cases) {
        dlg_.AddressBox()->SetWindowText(platform::win32::FromWide(c.address.c_str()));
        const std::vector<Seen> seen =
            ChooseSave([&](const Seen& s, ::HWND box) { Usual(s, box); });
        EXPECT_EQ(Kinds(seen), c.kinds) << platform::win32::WstringToUtf8(c.address);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().title, L"zintra-under-test");
        EXPECT_EQ(seen.back().text.rfind(c.messageHead, 0), 0u)
            << platform::win32::WstringToUtf8(seen.back().text);
        EXPECT_EQ(platform::win32::ToWstring(dlg_.AddressBox()->GetWindowText()), c.address);
    }
    EXPECT_EQ(FilesIn(out_), std::vector<std::wstring>{});
    EXPECT_TRUE(journal_.events.empty());
}

// What the server sent reaches the message escaped as the command line and the Download messages
// escape it: no escape sequence, bell or mark that turns the line around.
TEST_F(SaveWindow, TextsFromTheServerAreEscaped) {
    // U+202E in UTF-8, sent as bytes in the header
    SetRules(R"({"/vr/win/voice7.mp3": {"steps": ["redirect:ftp://x/Not\u001b[2J\u001b]0;title)"
             R"(\u0007Found \u00e2\u0080\u00aeevil"]}})");
    dlg_.AddressBox()->SetWindowText(platform::win32::FromWide(kGood.c_str()));
    const std::vector<Seen> seen = ChooseSave([&](const Seen& s, ::HWND box) { Usual(s, box); });
    EXPECT_EQ(Kinds(seen), (std::vector<std::string>{"folders", "progress", "message"}));
    ASSERT_FALSE(seen.empty());
    const std::wstring& message = seen.back().text;
    EXPECT_EQ(message.rfind(L"녹음 파일을 저장하지 못했습니다.", 0), 0u)
        << platform::win32::WstringToUtf8(message);
    EXPECT_NE(message.find(L"ftp://x/Not\\x1B[2J\\x1B]0;title\\x07Found \\u202Eevil"),
              std::wstring::npos)
        << platform::win32::WstringToUtf8(message);
    for (const wchar_t c : message) {
        EXPECT_TRUE(c == L'\n' || (c >= 0x20 && c != 0x7F && c != 0x202E))
            << "U+" << std::hex << static_cast<unsigned>(c);
    }
    EXPECT_EQ(std::count(message.begin(), message.end(), L'\n'), 2)
        << platform::win32::WstringToUtf8(message);
}

}  // namespace
}  // namespace zintra
