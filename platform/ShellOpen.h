// The desktop's "open" for a document: hands the address to the user's default application.
#pragma once

#include <QUrl>

namespace platform {

// False when the request could not be handed on. Whether the application then shows the
// document is the desktop's business.
bool ShellOpen(const QUrl& url);

}  // namespace platform
