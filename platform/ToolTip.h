// A tool tip control in the framework's manner. Its tools are rectangles of windows, each with a
// text; the owner relays the pointer's messages to it, and it shows a tool's text once the
// pointer has rested over the tool for the initial delay, for the pop-up delay at most. A press
// hides the tip until the pointer leaves the tool.
#pragma once

#include <memory>

#include "platform/Wnd.h"

namespace platform {

inline constexpr DWORD TTDT_AUTOMATIC = 0;
inline constexpr DWORD TTDT_RESHOW = 1;
inline constexpr DWORD TTDT_AUTOPOP = 2;
inline constexpr DWORD TTDT_INITIAL = 3;

class CToolTipCtrl {
public:
    // The longest text a tool takes, in UTF-16 code units.
    static constexpr int kMaxTextLength = 1024;

    CToolTipCtrl();
    ~CToolTipCtrl();
    CToolTipCtrl(const CToolTipCtrl&) = delete;
    CToolTipCtrl& operator=(const CToolTipCtrl&) = delete;

    // The control's window, owned by the parent's window; active from the start.
    BOOL Create(CWnd* parent, DWORD style = 0);
    BOOL DestroyWindow();
    BOOL IsWindow() const;

    // FALSE, and nothing changed, for a text longer than kMaxTextLength (an invalid argument),
    // a window that is not bound, or a tool that is there already / is not there.
    BOOL AddTool(CWnd* window, const CString& text, const CRect& rect, UINT id);
    BOOL UpdateTipText(const CString& text, CWnd* window, UINT id);
    BOOL GetText(CString& text, CWnd* window, UINT id) const;
    int GetToolCount() const;

    // TTDT_AUTOMATIC sets the initial delay and the others in proportion to it: shown for ten
    // times as long, shown again after a fifth of it when the pointer moves to another tool.
    void SetDelayTime(DWORD kind, int milliseconds);
    int GetDelayTime(DWORD kind) const;
    void Activate(BOOL activate);
    void RelayEvent(MSG* msg);
    // Shows the current tool's text again; with no tip up, starts the initial delay when the
    // pointer is over a tool now.
    void Update();

    // Whether this control's tip is up.
    bool IsTipShown() const;

private:
    std::unique_ptr<class ToolTipImpl> impl_;
};

}  // namespace platform
