// The desktop's open request for the page. Built apart from the rest of link/ (see
// link/CMakeLists.txt), so that the conversion and the page's bytes link nothing but the
// platform's file calls, while the opener needs the desktop.
#include "link/LinkPageFile.h"
#include "platform/ShellOpen.h"

namespace zintra {

bool DesktopLinkPageOpener::OpenLinkPage() {
    // The address is ASCII already: every other byte of the folder's name is percent-encoded.
    const std::string address = LinkPageUrl();
    return !address.empty() && platform::ShellOpen(address);
}

}  // namespace zintra
