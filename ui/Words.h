// The program's words for what the layers below it report as values: a press of Download, an
// address that is no link-tag address, and the few words the platform shows of its own. The
// window, the command line and the window's save all speak through here, so a text is written
// once.
#pragma once

#include "link/AddressConversion.h"
#include "link/DownloadCommand.h"
#include "ui/Catalogue.h"

namespace zintra {

// What is wrong with an address of that kind; empty for a link-tag address.
Text AddressKindMessage(AddressKind kind);

// The page's path as a message names it; what comes from outside (a folder's name) is escaped.
Text ShownPathText(const ShownPath& where);

// The lines of a message are its own: a line break or an escape sequence in a folder's name or in
// the system's reason is shown, not obeyed.
Text PageNotWrittenMessage(const PageWriteResult& result);
Text PageNotOpenedMessage(const ShownPath& where);

// What the user is told of a press; empty when there is nothing to tell.
Text DownloadMessage(const DownloadReport& report);

// Chooses the language the program speaks from the system's preferred languages. Called once at
// start, before anything is said.
void ChooseLanguage();

// Hands the platform the words it shows of its own (message box buttons, Cancel, the system
// menu's Minimize and Close) in the spoken language, and that language for the toolkit's own
// dialogs.
void GivePlatformItsWords();

}  // namespace zintra
