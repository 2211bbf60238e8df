// Qt's own translations (qtbase_LANG.qm): the texts of the dialogs Qt draws itself, such as the
// folder dialog's buttons, in the user's language.
#pragma once

namespace platform {

// Installs the translation for the user's locale the first time it is called; later calls do
// nothing. Without a translation installed for that language Qt's dialogs stay in English.
// Gives whether a translation is installed.
bool LoadQtTranslations();

}  // namespace platform
