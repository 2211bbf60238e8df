#include "platform/SettingsStore.h"

#include <QSettings>

#include "platform/qt/QtTypes.h"

namespace platform {

namespace {

QString Key(const CString& section, const CString& entry) {
    return ToQString(section) + QLatin1Char('/') + ToQString(entry);
}

}  // namespace

CSettingsStore::CSettingsStore(const CString& company, const CString& application)
    : company_(company), application_(application) {}

CString CSettingsStore::GetProfileString(const CString& section, const CString& entry,
                                         const CString& defaultValue) const {
    const QSettings settings(ToQString(company_), ToQString(application_));
    const QVariant value = settings.value(Key(section, entry));
    return value.isValid() ? FromQString(value.toString()) : defaultValue;
}

BOOL CSettingsStore::WriteProfileString(const CString& section, const CString& entry,
                                        const CString& value) {
    QSettings settings(ToQString(company_), ToQString(application_));
    settings.setValue(Key(section, entry), ToQString(value));
    settings.sync();
    return settings.status() == QSettings::NoError ? TRUE : FALSE;
}

}  // namespace platform
