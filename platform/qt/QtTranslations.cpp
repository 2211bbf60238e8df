#include "platform/qt/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

bool LoadQtTranslations() {
    static bool loaded = [] {
        auto* translator = new QTranslator(QCoreApplication::instance());
        // QLocale() follows LANG and LC_* the way the C library reads them.
        if (!translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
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
