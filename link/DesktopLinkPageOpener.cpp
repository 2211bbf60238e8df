// The desktop's open request for the page. Built apart from the rest of link/ (see
// link/CMakeLists.txt), so that the conversion and the page's bytes link nothing but the
// platform's file calls, while the opener needs the desktop.
#include "link/LinkPageFile.h"
#include "platform/ShellOpen.h"

namespace zintra {

bool DesktopLinkPageOpener::OpenLinkPage() {
    // The page's full path: the platform hands it to the desktop in the desktop's own terms.
    const std::string path = LinkPagePath();
    return !path.empty() && platform::ShellOpenDocument(path);
}

}  // namespace zintra
