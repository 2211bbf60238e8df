// The Windows boxes of saving recordings, run for real under Wine on the test's thread: the
// progress window (ended by the work from a timer of its loop, or by the user's 취소, Esc, Enter
// or close box), the system's folder dialog driven through its own controls, the Yes/No question,
// and links dropped on the main window.
//
// Here the drop is handed to the window's registered OLE target in-process, as OLE's drag loop
// hands it over, for every kind of data a source may offer: these tests run with no display,
// where no drag can be made with the mouse. tests/windows/drop.sh drags a link for real.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FakeDownloadSeams.h"
#include "platform/App.h"
#include "platform/Dialog.h"
#include "platform/FolderDialog.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/ProgressDlg.h"
#include "ui/AboutDlg.h"
#include "ui/Catalogue.h"
#include "ui/ZintraDlg.h"

#include "OfferedData.h"
#include "Win32Windows.h"
#include "platform/win32/DropTarget.h"
#include "platform/win32/Win32Types.h"

#include <commctrl.h>
#include <ole2.h>
#include <oleacc.h>
#include <shlobj.h>

namespace {

using platform::CString;
using platform::win32::FromWin;
using platform::win32::ToWin;
using zintra::testing::ChildOfClass;
using zintra::testing::ModalHookScope;
using zintra::testing::TextOf;

// Runs step from a timer of the thread, in whatever modal loop runs then, until it says done.
class Ticker {
public:
    // With no window the system picks the timer's id and ignores the 0 passed. Its messages come
    // through the thread's queue, so any loop that dispatches them runs the step, a dialog's modal
    // loop included.
    explicit Ticker(std::function<bool()> step, UINT everyMs = 10) {
        Step() = std::move(step);
        id_ = ::SetTimer(nullptr, 0, everyMs, Tick);
    }
    // The timer may already be gone if the step said done; killing it again only fails. The step
    // is dropped as well, since it holds references to the test's locals.
    ~Ticker() {
        ::KillTimer(nullptr, id_);
        Step() = {};
    }
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

private:
    // A timer callback gets no pointer of the caller's, so the step is kept in a static. That
    // allows one Ticker at a time: a second would replace the first one's step.
    static std::function<bool()>& Step() {
        static std::function<bool()> step;
        return step;
    }
    static void CALLBACK Tick(::HWND, UINT, UINT_PTR id, ::DWORD) {
        // The first call asks whether a step is set, the second pair of brackets runs it. The step
        // is cleared only after it has returned, as clearing destroys the function and what it
        // captured.
        if (Step() && Step()()) {
            ::KillTimer(nullptr, id);
            Step() = {};
        }
    }
    UINT_PTR id_ = 0;
};

// The visible dialog of this thread that the window owns, if one is up.
::HWND BoxOwnedBy(::HWND owner) {
    struct Search {
        ::HWND owner;
        ::HWND found = nullptr;
    } search{owner};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](::HWND window, LPARAM data) -> BOOL {
            // The lambda captures nothing, so that it can be a plain Windows callback; the search
            // travels through the data argument.
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t name[16] = {};
            ::GetClassNameW(window, name, 16);
            // #32770 is the class Windows gives its dialog boxes. A longer class name is cut to 15
            // characters by the buffer and so cannot match by mistake.
            if (::IsWindowVisible(window) && ::GetWindow(window, GW_OWNER) == s->owner &&
                std::wstring(name) == L"#32770") {
                s->found = window;
                // Stops the enumeration at the first match.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A captioned window of the test's own that owns the boxes, as the main window does.
class OwnerWindow : public platform::CDialogEx {
public:
    OwnerWindow() {
        SetDialogStyle(WS_POPUP | WS_CAPTION | WS_SYSMENU);  // the system's values
        MoveWindow(platform::CRect(0, 0, 400, 120));
        Create();
    }
    ::HWND Hwnd() { return ToWin(GetSafeHwnd()); }
};

// ---------------------------------------------------------------------------------------------
// The progress window.

struct SeenProgress {
    // Copied out while the box is up, because its windows no longer exist once DoModal has
    // returned. The starting values are the ones that fail the checks, so a look that was not
    // taken, or a control that was not found, cannot pass.
    std::wstring title;
    std::wstring cancel;
    std::wstring text;
    bool ownerEnabled = true;
    bool marquee = false;
    int clientWidth = 0;
};

SeenProgress Look(::HWND box, ::HWND owner) {
    SeenProgress seen;
    seen.title = TextOf(box);
    seen.cancel = TextOf(::GetDlgItem(box, IDCANCEL));
    if (::HWND label = ChildOfClass(box, L"Static")) {
        seen.text = TextOf(label);
    }
    seen.ownerEnabled = ::IsWindowEnabled(owner) != FALSE;
    if (::HWND bar = ChildOfClass(box, PROGRESS_CLASSW)) {
        seen.marquee = (::GetWindowLongW(bar, GWL_STYLE) & PBS_MARQUEE) != 0;
    }
    ::RECT client{};
    ::GetClientRect(box, &client);
    // A client rectangle starts at 0, so its right edge is the width.
    seen.clientWidth = client.right;
    return seen;
}

// What each progress test starts from. The empty range 0 to 0 stands for work of unknown length,
// which the tests expect to see as a marquee bar; 360 is the least client width they check for.
void Prepare(platform::CProgressDlg& progress, const CString& text) {
    progress.SetWindowText(u"녹음 파일 저장");
    progress.SetCancelText(u"취소");
    progress.SetRange(0, 0);
    progress.SetMinimumWidth(360);
    progress.SetText(text);
}

TEST(ProgressWindow, EndsAsTheWorkOrTheUserEndsIt) {
    struct Case {
        const char* name;
        std::function<void(platform::CProgressDlg&, ::HWND box)> act;
        INT_PTR result;
    };
    // The click is sent, so it has been handled when the call returns. The keys are posted
    // instead: they have to pass through the modal loop, which is where a dialog turns Esc and
    // Enter into commands. Sent straight to the button, they would go round that.
    const Case cases[] = {
        {"the work ends it from a timer",
         [](platform::CProgressDlg& p, ::HWND) { p.EndDialog(IDOK); }, IDOK},
        {"취소 is pressed",
         [](platform::CProgressDlg&, ::HWND box) {
             ::SendMessageW(::GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0);
         },
         IDCANCEL},
        {"Esc",
         [](platform::CProgressDlg&, ::HWND box) {
             ::PostMessageW(::GetDlgItem(box, IDCANCEL), WM_KEYDOWN, VK_ESCAPE, 0);
         },
         IDCANCEL},
        {"Enter presses 취소, never OK",
         [](platform::CProgressDlg&, ::HWND box) {
             ::PostMessageW(::GetDlgItem(box, IDCANCEL), WM_KEYDOWN, VK_RETURN, 0);
         },
         IDCANCEL},
        {"the close box",
         [](platform::CProgressDlg&, ::HWND box) {
             ::PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
         },
         IDCANCEL},
        {"취소, and the work ends just after",
         [](platform::CProgressDlg& p, ::HWND box) {
             ::SendMessageW(::GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0);
             // The second ending comes while the first is still being carried out, and must not
             // replace it: the user's cancel is the result.
             p.EndDialog(IDOK);
         },
         IDCANCEL},
    };
    OwnerWindow owner;
    for (const Case& c : cases) {
        platform::CProgressDlg progress(&owner);
        // The line break and the ampersand are there on purpose: a label may take an ampersand as
        // the mark of a shortcut key, and the text read back must equal this one exactly.
        const CString text = u"녹음 파일을 받고 있습니다.\n가 & 나.mp3";
        Prepare(progress, text);
        ::HWND seenBox = nullptr;
        SeenProgress seen;
        // Declared after the objects it captures by reference, so it is destroyed before them. It
        // says not done until the box is up, then looks, acts once and stops. The look comes
        // first, as the act may close the box.
        Ticker ticker([&] {
            ::HWND box = BoxOwnedBy(owner.Hwnd());
            if (box == nullptr) {
                return false;
            }
            seenBox = box;
            seen = Look(box, owner.Hwnd());
            c.act(progress, box);
            return true;
        });
        EXPECT_EQ(progress.DoModal(), c.result) << c.name;
        // Null if the step did not find the box, in which case the checks that follow would have
        // nothing to say.
        ASSERT_NE(seenBox, nullptr) << c.name;
        EXPECT_EQ(seen.title, L"녹음 파일 저장") << c.name;
        EXPECT_EQ(seen.cancel, L"취소") << c.name;
        EXPECT_EQ(seen.text, platform::win32::ToWstring(text)) << c.name;
        EXPECT_FALSE(seen.ownerEnabled) << c.name;
        EXPECT_TRUE(seen.marquee) << c.name;
        EXPECT_GE(seen.clientWidth, 360) << c.name;
        // Gone, and the owner takes input again.
        EXPECT_FALSE(::IsWindow(seenBox)) << c.name;
        EXPECT_TRUE(::IsWindowEnabled(owner.Hwnd())) << c.name;
    }
}

TEST(ProgressWindow, TimersRunInItsLoopAndTheBarFollowsTheRange) {
    OwnerWindow owner;
    platform::CProgressDlg progress(&owner);
    Prepare(progress, u"한 줄");
    int ticks = 0;
    // These too start at values that fail, so each must have been set by its tick to pass.
    bool marqueeAfter = true;
    LRESULT low = -1;
    LRESULT high = -1;
    LRESULT pos = -1;
    int oneLine = 0;
    int threeLines = 0;
    LONG wide = 0;
    LONG afterShorter = 0;
    Ticker ticker([&] {
        ::HWND box = BoxOwnedBy(owner.Hwnd());
        if (box == nullptr) {
            return false;
        }
        ::HWND bar = ChildOfClass(box, PROGRESS_CLASSW);
        ::HWND label = ChildOfClass(box, L"Static");
        ::RECT r{};
        // One step for each tick that finds the box. What a tick changes is measured on a later
        // one, so the window has had its loop in between to lay itself out.
        switch (++ticks) {
            // Measures the label with one line, then gives the bar a real range and the label
            // three lines.
            case 1:
                ::GetClientRect(label, &r);
                oneLine = r.bottom;
                progress.SetRange(0, 1000);
                progress.SetPos(250);
                progress.SetText(u"녹음 파일을 받고 있습니다.\nvoice7.mp3\n1.5 MB / 6 MB");
                break;
            case 2: {
                marqueeAfter = (::GetWindowLongW(bar, GWL_STYLE) & PBS_MARQUEE) != 0;
                // With a pointer given, the control fills in both ends of the range; the FALSE
                // only chooses which end the call returns.
                PBRANGE range{};
                ::SendMessageW(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
                low = range.iLow;
                high = range.iHigh;
                pos = ::SendMessageW(bar, PBM_GETPOS, 0, 0);
                ::GetClientRect(label, &r);
                threeLines = r.bottom;
                break;
            }
            // The width with the long text is taken before the short text goes in, for the
            // comparison on the next tick.
            case 3:
                ::GetClientRect(box, &r);
                wide = r.right;
                progress.SetText(u"짧게");
                break;
            case 4:
                ::GetClientRect(box, &r);
                afterShorter = r.right;
                break;
            case 5:
                progress.EndDialog(IDOK);
                return true;
            default:
                break;
        }
        return false;
    });
    EXPECT_EQ(progress.DoModal(), IDOK);
    // All five steps ran, so it was the last of them that ended the window and nothing earlier.
    EXPECT_EQ(ticks, 5);
    EXPECT_FALSE(marqueeAfter);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 1000);
    EXPECT_EQ(pos, 250);
    EXPECT_GT(oneLine, 0);
    // If one line were 16 pixels high, three would need 48 or more.
    EXPECT_GE(threeLines, 3 * oneLine) << "the label grows with the text's lines";
    EXPECT_GE(wide, 360);
    EXPECT_EQ(afterShorter, wide) << "the window shrank with its text";
}

TEST(ProgressWindow, WorkThatEndedBeforeItRanEndsItAtOnce) {
    OwnerWindow owner;
    for (const INT_PTR result : {IDOK, IDCANCEL}) {
        platform::CProgressDlg progress(&owner);
        Prepare(progress, u"녹음 파일을 받고 있습니다.");
        // Called before DoModal, when there is no window to close yet. The result has to be kept,
        // so that DoModal returns it without showing the box.
        progress.EndDialog(result);
        bool shown = false;
        // A guard against hanging: should the box come up after all, it is noted and closed, and
        // the test fails instead of waiting for a user.
        Ticker ticker([&] {
            if (::HWND box = BoxOwnedBy(owner.Hwnd())) {
                shown = true;
                ::PostMessageW(box, WM_CLOSE, 0, 0);
                return true;
            }
            return false;
        });
        EXPECT_EQ(progress.DoModal(), result);
        EXPECT_FALSE(shown);
        EXPECT_TRUE(::IsWindowEnabled(owner.Hwnd()));
    }
}

TEST(ProgressWindow, ATestsHookSeesItUpAndLeavesItCancelled) {
    OwnerWindow owner;
    platform::CProgressDlg progress(&owner);
    Prepare(progress, u"녹음 파일을 받고 있습니다.");
    std::wstring title;
    bool visible = false;
    // The hook runs while the box is up and returns without answering it; DoModal must then come
    // back as cancelled and not wait.
    ModalHookScope hook([&](platform::HWND box) {
        title = TextOf(ToWin(box));
        visible = ::IsWindowVisible(ToWin(box)) != FALSE;
    });
    EXPECT_EQ(progress.DoModal(), IDCANCEL);
    EXPECT_EQ(title, L"녹음 파일 저장");
    EXPECT_TRUE(visible);
}

TEST(ProgressWindow, AHookThatWaitsSeesTheWorkEndIt) {
    // As a test of the whole save waits with the window up until the transfer has closed it.
    OwnerWindow owner;
    platform::CProgressDlg progress(&owner);
    Prepare(progress, u"녹음 파일을 받고 있습니다.");
    int ticks = 0;
    // Stands for the transfer: two ticks of work, and on the third it closes the window.
    Ticker work([&] {
        if (++ticks < 3) {
            return false;
        }
        progress.EndDialog(IDOK);
        return true;
    });
    bool ownerBackWhenGone = false;
    ModalHookScope hook([&](platform::HWND box) {
        ::MSG msg{};
        // The hook must dispatch messages itself, or the timer would not fire while it waits.
        // Visibility is asked first: once the box has gone the timer has stopped too, and another
        // GetMessageW could wait with nothing left to come. A quit message or an error also ends
        // the loop.
        while (::IsWindowVisible(ToWin(box)) && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        // Read as soon as the box is gone, before DoModal returns: the owner must be enabled by
        // then, since Windows will not activate a disabled window and could bring another
        // program's forward.
        ownerBackWhenGone = ::IsWindowEnabled(owner.Hwnd()) != FALSE;
    });
    EXPECT_EQ(progress.DoModal(), IDOK);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(ownerBackWhenGone);
}

// ---------------------------------------------------------------------------------------------
// The folder dialog: the system's own, driven through its controls from the modal hook.

class FolderDialog : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        // GetTempPathW ends its path with a backslash, so none is added. The process id keeps runs
        // side by side out of each other's folders.
        root_ = std::wstring(temp) + L"zintra-ui-" + std::to_wstring(::GetCurrentProcessId());
        first_ = root_ + L"\\가 나 폴더";
        second_ = root_ + L"\\둘째";
        // Lies inside the first folder, which therefore has to be created before it.
        inner_ = first_ + L"\\안쪽";
        ::CreateDirectoryW(root_.c_str(), nullptr);
        // A folder left by an earlier run with the same process id is accepted; any other failure
        // ends the test here.
        ASSERT_TRUE(::CreateDirectoryW(first_.c_str(), nullptr) ||
                    ::GetLastError() == ERROR_ALREADY_EXISTS);
        ASSERT_TRUE(::CreateDirectoryW(second_.c_str(), nullptr) ||
                    ::GetLastError() == ERROR_ALREADY_EXISTS);
        ASSERT_TRUE(::CreateDirectoryW(inner_.c_str(), nullptr) ||
                    ::GetLastError() == ERROR_ALREADY_EXISTS);
    }
    // From the inside out, because RemoveDirectoryW takes only empty folders.
    void TearDown() override {
        ::RemoveDirectoryW(inner_.c_str());
        ::RemoveDirectoryW(first_.c_str());
        ::RemoveDirectoryW(second_.c_str());
        ::RemoveDirectoryW(root_.c_str());
    }

    std::wstring root_;
    std::wstring first_;
    std::wstring second_;
    std::wstring inner_;
};

TEST_F(FolderDialog, TheSystemsDialogGivesTheFolderChosen) {
    struct Case {
        const char* name;
        // Returns nothing, as ASSERT_NE needs inside the lambdas. A failed assertion leaves only
        // the lambda; the box is then unanswered, as in the last case.
        std::function<void(::HWND box, const std::wstring& other)> act;
        INT_PTR result;
        bool other;  // the other folder typed, else the one inside where it opened
    };
    const auto press = [](::HWND box, int id) {
        ::SendMessageW(::GetDlgItem(box, id), BM_CLICK, 0, 0);
    };
    // The ways to answer, each with its result. The first types only the inner folder's name, so
    // the right path can come out only if the dialog opened in the first folder; the second types
    // a full path, which has to win over the folder it opened at.
    const Case cases[] = {
        // A name relative to the folder it opened at: it opened there. (OK with no name takes
        // the folder it shows on Windows; Wine 8's dialog takes nothing then.)
        {"a name typed where it opened",
         [&](::HWND box, const std::wstring&) {
             ::HWND name = ChildOfClass(box, L"Edit");
             ASSERT_NE(name, nullptr);
             ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"안쪽"));
             press(box, IDOK);
         },
         IDOK, false},
        {"a folder typed, then OK",
         [&](::HWND box, const std::wstring& other) {
             ::HWND name = ChildOfClass(box, L"Edit");
             ASSERT_NE(name, nullptr);
             ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(other.c_str()));
             press(box, IDOK);
         },
         IDOK, true},
        {"Cancel", [&](::HWND box, const std::wstring&) { press(box, IDCANCEL); }, IDCANCEL, false},
        {"the close box",
         [](::HWND box, const std::wstring&) { ::SendMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); },
         IDCANCEL, false},
        {"left alone", [](::HWND, const std::wstring&) {}, IDCANCEL, false},
    };
    OwnerWindow owner;
    for (const Case& c : cases) {
        // A new picker for each case, so a path chosen in one cannot be taken for the result of
        // the next.
        platform::CFolderPickerDialog picker(
            platform::win32::FromWide(first_.c_str(), first_.size()), &owner);
        picker.SetTitle(u"녹음 파일을 저장할 폴더");
        std::wstring title;
        ::HWND ownedBy = nullptr;
        bool ownerEnabled = true;
        int boxes = 0;
        // Looks before it acts, for the act may close the dialog. The count shows that the dialog
        // came up exactly once: an error box or a second try would make it two.
        ModalHookScope hook([&](platform::HWND box) {
            ++boxes;
            title = TextOf(ToWin(box));
            ownedBy = ::GetWindow(ToWin(box), GW_OWNER);
            ownerEnabled = ::IsWindowEnabled(owner.Hwnd()) != FALSE;
            c.act(ToWin(box), second_);
        });
        EXPECT_EQ(picker.DoModal(), c.result) << c.name;
        EXPECT_EQ(boxes, 1) << c.name;
        EXPECT_EQ(title, L"녹음 파일을 저장할 폴더") << c.name;
        EXPECT_EQ(ownedBy, owner.Hwnd()) << c.name;
        EXPECT_FALSE(ownerEnabled) << c.name;
        const std::wstring chosen = platform::win32::ToWstring(picker.GetFolderPath());
        if (c.result == IDOK) {
            // Compared without regard to case, as Windows treats file names, since the dialog may
            // spell a path differently from how it was typed.
            EXPECT_EQ(::lstrcmpiW(chosen.c_str(), (c.other ? second_ : inner_).c_str()), 0)
                << c.name << ": " << platform::win32::WstringToUtf8(chosen);
        } else {
            // A cancelled dialog must give no path, not even the folder it opened at.
            EXPECT_TRUE(chosen.empty()) << c.name;
        }
        EXPECT_TRUE(::IsWindowEnabled(owner.Hwnd())) << c.name;
    }
}

TEST_F(FolderDialog, AFolderThatIsGoneStillOpensIt) {
    // The folder used last may have been removed since: the dialog opens where the system likes.
    OwnerWindow owner;
    // This folder is not created by the fixture, so the path leads nowhere although its parent
    // exists.
    platform::CFolderPickerDialog picker(platform::win32::FromWide((root_ + L"\\지워짐").c_str()),
                                         &owner);
    int boxes = 0;
    ModalHookScope hook([&](platform::HWND box) {
        ++boxes;
        ::HWND name = ChildOfClass(ToWin(box), L"Edit");
        // The name typed here is a full path, so the result does not depend on where the system
        // chose to open the dialog.
        ASSERT_NE(name, nullptr);
        ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(second_.c_str()));
        ::SendMessageW(::GetDlgItem(ToWin(box), IDOK), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(picker.DoModal(), IDOK);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(
        ::lstrcmpiW(platform::win32::ToWstring(picker.GetFolderPath()).c_str(), second_.c_str()),
        0);
}

// ---------------------------------------------------------------------------------------------
// The question before a file is replaced.

TEST(QuestionBox, YesOrNoAndClosedIsNo) {
    struct Case {
        const char* name;
        std::function<void(::HWND box)> act;
        int answer;
    };
    // A box nobody answers counts as No, so a file is replaced only on a clear Yes.
    const Case cases[] = {
        {"Yes", [](::HWND box) { ::SendMessageW(::GetDlgItem(box, IDYES), BM_CLICK, 0, 0); },
         IDYES},
        {"No", [](::HWND box) { ::SendMessageW(::GetDlgItem(box, IDNO), BM_CLICK, 0, 0); }, IDNO},
        {"left alone", [](::HWND) {}, IDNO},
    };
    // The box takes its title from the application object, so one has to exist with a name before
    // the question is asked.
    platform::CWinApp app;
    app.m_pszAppName = u"zintra-under-test";
    for (const Case& c : cases) {
        std::wstring title;
        bool question = false;
        ModalHookScope hook([&](platform::HWND box) {
            title = TextOf(ToWin(box));
            // Identified by its buttons: Yes and No are there and OK is not. Read before the act,
            // which may close the box.
            question = ::GetDlgItem(ToWin(box), IDYES) != nullptr &&
                       ::GetDlgItem(ToWin(box), IDNO) != nullptr &&
                       ::GetDlgItem(ToWin(box), IDOK) == nullptr;
            c.act(ToWin(box));
        });
        EXPECT_EQ(platform::AfxMessageBox(u"같은 이름의 파일이 이미 있습니다. 바꾸시겠습니까?",
                                          MB_YESNO | MB_ICONQUESTION),
                  c.answer)
            << c.name;
        EXPECT_EQ(title, L"zintra-under-test") << c.name;
        EXPECT_TRUE(question) << c.name;
    }
}

// After a box the keyboard's focus is back on the control of the main window that had it, so that
// Enter and Escape reach the window at once: the warning of an empty press, dismissed, and then
// each of the window's controls.
TEST(WarningBox, TheFocusGoesBackWhereItWas) {
    platform::CWinApp app;
    zintra::CzintraDlg dlg;
    app.m_pMainWnd = &dlg;
    dlg.Create();
    const ::HWND window = ToWin(dlg.GetSafeHwnd());
    ::ShowWindow(window, SW_SHOW);
    ::SetForegroundWindow(window);
    // The two controls have different types; the casts give the list one element type.
    for (platform::CWnd* control : {static_cast<platform::CWnd*>(dlg.AddressBox()),
                                    static_cast<platform::CWnd*>(dlg.DownloadButton())}) {
        const ::HWND had = ToWin(control->GetSafeHwnd());
        ::SetFocus(had);
        // Makes sure the focus really moved to the control first. If it had not, the comparison
        // after the box would prove nothing.
        ASSERT_EQ(::GetFocus(), had);
        // Presses OK from inside the box, so that AfxMessageBox returns and the focus has had the
        // chance to go back.
        ModalHookScope hook([](platform::HWND box) {
            ::SendMessageW(::GetDlgItem(ToWin(box), IDOK), BM_CLICK, 0, 0);
        });
        platform::AfxMessageBox(u"빈칸입니다. 주소를 입력해주세요.");
        EXPECT_EQ(::GetFocus(), had) << "the focus is on " << ::GetDlgCtrlID(::GetFocus());
    }
}

// ---------------------------------------------------------------------------------------------
// Links dropped on the main window.

using zintra::testing::OfferedData;

// The shell's list of dropped files: one file, wide.
void OfferFile(OfferedData& data, const std::wstring& path) {
    // The layout CF_HDROP asks for: the header, then each path with its terminating zero, then one
    // more zero that ends the list. A path of 4 characters makes 20 + 10 + 2 = 32 bytes.
    std::vector<unsigned char> bytes(sizeof(DROPFILES));
    DROPFILES head{};
    // The offset from the start of the block to the first path, which follows the header directly.
    head.pFiles = sizeof(DROPFILES);
    head.fWide = TRUE;
    std::memcpy(bytes.data(), &head, sizeof(head));
    const auto* chars = reinterpret_cast<const unsigned char*>(path.c_str());
    // One character more than the path's length, to take its terminating zero along.
    bytes.insert(bytes.end(), chars, chars + (path.size() + 1) * sizeof(wchar_t));
    bytes.insert(bytes.end(), sizeof(wchar_t), 0);
    data.Offer(CF_HDROP, bytes.data(), bytes.size());
}

const std::wstring kPrefix = L"http://voice.example.com/voicereple/voice_linktag?vr=vr";
const std::wstring kGood = kPrefix + L"%2Fwin%2Fvoice7.mp3";

TEST(DropOnTheWindow, LinksFillTheBoxAndPressNothing) {
    // Registering a name again gives the same number, so the format offered here is the one the
    // window knows if it registers the same name.
    const auto link =
        static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"UniformResourceLocatorW"));
    const auto ansiLink =
        static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"UniformResourceLocator"));
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring shortcut =
        std::wstring(temp) + L"zintra-drop-" + std::to_wstring(::GetCurrentProcessId()) + L".url";
    // Writes a real shortcut file, an INI file with the address under its section, because the
    // drop carries only the file's path and the address has to be read from the disk.
    ASSERT_TRUE(
        ::WritePrivateProfileStringW(L"InternetShortcut", L"URL", kGood.c_str(), shortcut.c_str()));

    // A file that is no shortcut stands for its file URL, as on the Linux build.
    const std::wstring plainFile = std::wstring(temp) + L"zintra-drop.txt";
    std::wstring plainFileUrl = L"file:///" + plainFile;
    for (wchar_t& c : plainFileUrl) {
        c = c == L'\\' ? L'/' : c;
    }

    struct Case {
        const char* name;
        std::function<void(OfferedData&)> fill;
        std::wstring box;  // afterwards; empty: unchanged
    };
    // Copying character by character narrows correctly only because this address is plain ASCII;
    // the Hangul one is offered as wide text alone.
    const std::string ansiGood(kGood.begin(), kGood.end());
    // What the cases fix: a link format wins over the text beside it, which may be just a title;
    // of plain text the first line that is not blank counts, without the spaces around it; and
    // data without an address is refused.
    const Case cases[] = {
        {"a browser's link with its title",
         [&](OfferedData& d) {
             d.OfferWide(link, kGood + L"\r\n");
             d.OfferWide(CF_UNICODETEXT, L"the link's title");
         },
         kGood},
        {"an older browser's link", [&](OfferedData& d) { d.OfferBytes(ansiLink, ansiGood); },
         kGood},
        {"text with spaces and a second line",
         [](OfferedData& d) { d.OfferWide(CF_UNICODETEXT, L"  \r\n " + kGood + L" \r\nmore"); },
         kGood},
        {"a Hangul address as text",
         [](OfferedData& d) { d.OfferWide(CF_UNICODETEXT, kPrefix + L"%2F가 나.mp3"); },
         kPrefix + L"%2F가 나.mp3"},
        {"ANSI text", [&](OfferedData& d) { d.OfferBytes(CF_TEXT, "  " + ansiGood + "\n"); },
         kGood},
        {"an Internet shortcut from Explorer", [&](OfferedData& d) { OfferFile(d, shortcut); },
         kGood},
        {"another file from Explorer, as its file URL",
         [&](OfferedData& d) { OfferFile(d, plainFile); }, plainFileUrl},
        {"a picture is no link", [](OfferedData& d) { d.Offer(CF_DIB, "\0\0\0\0\0\0\0\0", 8); },
         L""},
        {"blank text is none", [](OfferedData& d) { d.OfferWide(CF_UNICODETEXT, L" \r\n\t"); },
         L""},
    };

    platform::CWinApp app;
    // The fakes write what they are asked to do into this journal, so an empty journal at the end
    // means that no download was begun.
    zintra::testing::Journal journal;
    zintra::testing::FakeWriter writer(journal);
    zintra::testing::FakeOpener opener(journal);
    zintra::CzintraDlg dlg;
    app.m_pMainWnd = &dlg;
    dlg.SetLinkPageSeams(&writer, &opener);
    dlg.Create();
    IDropTarget* target = platform::win32::RegisteredDropTarget(ToWin(dlg.GetSafeHwnd()));
    ASSERT_NE(target, nullptr) << "the window takes no drops";

    const CString before = u"typed before";
    for (const Case& c : cases) {
        // Puts the old text back, so that each case shows its own effect and not what the last
        // drop left.
        dlg.AddressBox()->SetWindowText(before);
        OfferedData data;
        c.fill(data);
        const POINTL at{10, 10};
        const ::DWORD offered = DROPEFFECT_COPY | DROPEFFECT_LINK;
        // The effect goes in as what the source allows and comes out as what the window will do.
        // It is set anew before each call, or a refusal from DragEnter would be carried into
        // DragOver and Drop as the only choice.
        const ::DWORD wanted = c.box.empty() ? DROPEFFECT_NONE : DROPEFFECT_COPY;
        ::DWORD effect = offered;
        // The calls come in OLE's order: enter, over, drop. The drop is passed no mouse button,
        // since letting go of it is what drops.
        EXPECT_EQ(target->DragEnter(&data, MK_LBUTTON, at, &effect), S_OK) << c.name;
        EXPECT_EQ(effect, wanted) << c.name;
        effect = offered;
        target->DragOver(MK_LBUTTON, at, &effect);
        EXPECT_EQ(effect, wanted) << c.name;
        // Passing over the window changes nothing.
        EXPECT_EQ(dlg.AddressBox()->GetWindowText(), before) << c.name;
        effect = offered;
        EXPECT_EQ(target->Drop(&data, 0, at, &effect), S_OK) << c.name;
        EXPECT_EQ(effect, wanted) << c.name;
        EXPECT_EQ(platform::win32::ToWstring(dlg.AddressBox()->GetWindowText()),
                  c.box.empty() ? platform::win32::ToWstring(before) : c.box)
            << c.name;
    }

    // A drag that leaves without dropping leaves the box as it was.
    dlg.AddressBox()->SetWindowText(before);
    // Enters with a good link, so the box would change if the window filled it before the drop.
    OfferedData data;
    data.OfferWide(CF_UNICODETEXT, kGood);
    ::DWORD effect = DROPEFFECT_COPY;
    target->DragEnter(&data, MK_LBUTTON, POINTL{10, 10}, &effect);
    target->DragLeave();
    EXPECT_EQ(dlg.AddressBox()->GetWindowText(), before);
    // Covers every case above as well, since the journal is not cleared between them.
    EXPECT_TRUE(journal.events.empty()) << "a drop pressed Download";
    ::DeleteFileW(shortcut.c_str());
}

// What a screen reader finds, read back as readers read it (AccessibleObjectFromWindow): the window
// by its name, and the address box and the Download button by the names and descriptions they
// have on Linux, in the language spoken.
TEST(ScreenReaders, TheWindowAndItsControlsAreNamed) {
    struct Read {
        std::wstring name;
        std::wstring description;
    };
    // Returns empty strings if the object cannot be had or has no text, so the comparisons then
    // fail with the words expected. The object and both strings are the caller's to free.
    const auto read = [](platform::HWND window) {
        Read got;
        IAccessible* object = nullptr;
        if (FAILED(::AccessibleObjectFromWindow(ToWin(window), static_cast<::DWORD>(OBJID_CLIENT),
                                                __uuidof(IAccessible),
                                                reinterpret_cast<void**>(&object))) ||
            object == nullptr) {
            ADD_FAILURE() << "no accessible object";
            return got;
        }
        // Asks about the object itself and not one of its children.
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR text = nullptr;
        // The call can succeed and still give no string when there is no name, so both are
        // checked.
        if (SUCCEEDED(object->get_accName(self, &text)) && text != nullptr) {
            got.name = text;
            ::SysFreeString(text);
        }
        // The old string has been freed; cleared, the pointer cannot be taken for a new one if the
        // next call sets nothing.
        text = nullptr;
        if (SUCCEEDED(object->get_accDescription(self, &text)) && text != nullptr) {
            got.description = text;
            ::SysFreeString(text);
        }
        object->Release();
        return got;
    };
    const auto words = [](zintra::Word word) {
        return platform::win32::ToWstring(zintra::SayText(word));
    };
    for (const char* language : {"ko", "en"}) {
        SCOPED_TRACE(language);
        // Set before the dialog is made, so that the window and its controls are built in this
        // language. The words expected are looked up under the same setting.
        zintra::SpeakLanguage(language);
        platform::CWinApp app;
        app.m_pszAppName = u"zintra";
        zintra::CzintraDlg dlg;
        app.m_pMainWnd = &dlg;
        dlg.Create();
        wchar_t title[64] = {};
        ::GetWindowTextW(ToWin(dlg.GetSafeHwnd()), title, 64);
        EXPECT_EQ(std::wstring(title), L"zintra");
        EXPECT_EQ(read(dlg.GetSafeHwnd()).name, L"zintra");
        const Read box = read(dlg.AddressBox()->GetSafeHwnd());
        EXPECT_EQ(box.name, words(zintra::Word::kAddressName));
        EXPECT_EQ(box.description, words(zintra::Word::kAddressDescription));
        const Read button = read(dlg.DownloadButton()->GetSafeHwnd());
        EXPECT_EQ(button.name, words(zintra::Word::kDownloadButton));
        EXPECT_EQ(button.description, words(zintra::Word::kDownloadDescription));
    }
    // The language is shared by the whole process and would otherwise stay English for the tests
    // that run after this one.
    zintra::SpeakLanguage("ko");
}

}  // namespace

// Moved to a monitor of another scale, the window goes where the system suggests and lays itself
// out there for the DPI it has: the same size and controls as when it was made at that DPI.
TEST(DisplayScale, AChangeOfDpiPutsTheWindowWhereTheSystemSuggests) {
    platform::CWinApp app;
    zintra::CzintraDlg dlg;
    app.m_pMainWnd = &dlg;
    dlg.Create();
    const ::HWND hwnd = ToWin(dlg.GetSafeHwnd());
    ::RECT made{};
    ::GetWindowRect(hwnd, &made);
    ::HWND button = ToWin(dlg.DownloadButton()->GetSafeHwnd());
    ::RECT buttonMade{};
    ::GetWindowRect(button, &buttonMade);

    // Somewhere else, and a size a little off, as a system that rounds otherwise may suggest.
    const int dpi = static_cast<int>(dlg.GetDpi());
    ::RECT suggested{made.left + 37, made.top + 23, made.right + 40, made.bottom + 25};
    ::SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));

    ::RECT now{};
    ::GetWindowRect(hwnd, &now);
    // The corner must be the one suggested, 37 to the right and 23 down from where the window was.
    EXPECT_EQ(now.left, suggested.left);
    EXPECT_EQ(now.top, suggested.top);
    // The rectangle suggested is 3 wider and 2 higher than the window (40 - 37 and 25 - 23).
    // Neither may be taken over: the DPI is the same, so the window's own size is too.
    EXPECT_EQ(now.right - now.left, made.right - made.left);
    EXPECT_EQ(now.bottom - now.top, made.bottom - made.top);
    ::RECT buttonNow{};
    ::GetWindowRect(button, &buttonNow);
    // Measured from the window's corner, so the move itself cancels out and only a changed layout
    // would show.
    EXPECT_EQ(buttonNow.left - now.left, buttonMade.left - made.left);
    EXPECT_EQ(buttonNow.top - now.top, buttonMade.top - made.top);
    EXPECT_EQ(buttonNow.right - buttonNow.left, buttonMade.right - buttonMade.left);
}

// Moved to a monitor of twice the scale, the main window and the About box grow with it: their
// controls and text twice what they were (give or take a pixel of rounding), in a client area
// that holds them; and back again, as they were made.
TEST(DisplayScale, TheWindowsGrowWithTheScaleOfTheirNewMonitor) {
    platform::CWinApp app;
    zintra::CzintraDlg dlg;
    app.m_pMainWnd = &dlg;
    dlg.Create();
    zintra::CAboutDlg about(&dlg);
    about.Create();
    struct Sizes {
        ::SIZE client;
        ::SIZE control;
        int textHeight;
    };
    const auto sizes = [](::HWND window, ::HWND control) {
        ::RECT client{};
        ::GetClientRect(window, &client);
        ::RECT part{};
        ::GetWindowRect(control, &part);
        // Stays all zero if the control has no font set, which the check on the text height below
        // catches.
        LOGFONTW font{};
        ::GetObjectW(reinterpret_cast<::HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)),
                     sizeof(font), &font);
        // A font height is negative when it counts the characters without their leading, so its
        // size is taken without the sign.
        return Sizes{{client.right, client.bottom},
                     {part.right - part.left, part.bottom - part.top},
                     std::abs(font.lfHeight)};
    };
    // A height of 15 may become 29, 30 or 31.
    const auto twice = [](int made, int now) { return std::abs(now - 2 * made) <= 1; };
    struct Case {
        const char* name;
        platform::CDialogEx* window;
        ::HWND control;
    };
    for (const Case& c :
         {Case{"main window", &dlg, ToWin(dlg.DownloadButton()->GetSafeHwnd())},
          Case{"About box", &about, ::GetDlgItem(ToWin(about.GetSafeHwnd()), IDOK)}}) {
        SCOPED_TRACE(c.name);
        const ::HWND hwnd = ToWin(c.window->GetSafeHwnd());
        ASSERT_NE(c.control, nullptr);
        const Sizes made = sizes(hwnd, c.control);
        // Without a real height the later check would be empty, as twice 0 is 0.
        ASSERT_GT(made.textHeight, 0);
        const int dpi = static_cast<int>(c.window->GetDpi());
        ::RECT place{};
        ::GetWindowRect(hwnd, &place);
        ::RECT suggested{place.left, place.top, place.left + 2 * (place.right - place.left),
                         place.top + 2 * (place.bottom - place.top)};
        ::SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(2 * dpi, 2 * dpi),
                       reinterpret_cast<LPARAM>(&suggested));
        // The window must take its new DPI from the message, since the screen it is on has not
        // changed.
        EXPECT_EQ(static_cast<int>(c.window->GetDpi()), 2 * dpi);
        const Sizes now = sizes(hwnd, c.control);
        // The frame is the system's to draw: under Wine it keeps the thickness of its own DPI,
        // so the client area may come out a little larger than twice, never smaller.
        EXPECT_GE(now.client.cx, 2 * made.client.cx - 1);
        // The 1 taken off allows for rounding, as in the comparisons of the controls.
        EXPECT_GE(now.client.cy, 2 * made.client.cy - 1);
        EXPECT_PRED2(twice, made.control.cx, now.control.cx);
        EXPECT_PRED2(twice, made.control.cy, now.control.cy);
        EXPECT_PRED2(twice, made.textHeight, now.textHeight);

        // And back: as it was made.
        ::SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&place));
        // No pixel of tolerance on the way back: the sizes have to be worked out afresh for the
        // DPI, not by halving the doubled ones, or rounding would add up with each move.
        const Sizes back = sizes(hwnd, c.control);
        EXPECT_EQ(back.control.cx, made.control.cx);
        EXPECT_EQ(back.control.cy, made.control.cy);
        EXPECT_EQ(back.textHeight, made.textHeight);
    }
}
