// The desktop's open request for the page. The one file of link/ that still reaches the toolkit,
// and so it is built apart from the rest of link/ (see link/CMakeLists.txt): platform::ShellOpen
// takes a QUrl today.
// TODO(platform): when ShellOpen takes the address as a std::string in a toolkit-free header,
// drop the adapter below and build this file into zintra_link with the rest.
#include "link/LinkPageFile.h"
#include "platform/ShellOpen.h"

namespace zintra {

namespace {

// The address is ASCII already (every other byte is percent-encoded), so it passes unchanged.
bool ShellOpenAddress(const std::string& address) {
    const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(address), QUrl::StrictMode);
    return url.isValid() && platform::ShellOpen(url);
}

}  // namespace

bool DesktopLinkPageOpener::OpenLinkPage() {
    const std::string address = LinkPageUrl();
    return !address.empty() && ShellOpenAddress(address);
}

}  // namespace zintra
