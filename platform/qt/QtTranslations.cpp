#include "platform/qt/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/SystemWords.h"

namespace platform {

bool LoadQtTranslations() {
    static bool loaded = [] {
        // Qt's dialogs speak the program's language; where it has none, the system's (QLocale()
        // follows LANG and LC_* the way the C library reads them). Qt's own texts are English.
        const std::string& language = GetSystemWords().language;
        if (language == "en") {
            return false;
        }
        const QLocale locale =
            language.empty() ? QLocale() : QLocale(QString::fromStdString(language));
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete translator;
            return false;
        }
        QCoreApplication::installTranslator(translator);
        return true;
    }();
    return loaded;
}

}  // namespace platform
