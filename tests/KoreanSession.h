// The session the program-running tests start it in: Korean, as its users' desktops are, whatever
// the machine's own locale. LANGUAGE picks the language on top of C.UTF-8, which every system has,
// so no Korean locale need be generated; the C library's reasons then come in Korean too, where
// it has them.
#pragma once

#include <locale.h>
#include <string.h>

#include <cstdlib>

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

namespace zintra::testing {

inline void UseKoreanSession(QProcessEnvironment& env) {
    for (const char* name : {"LC_MESSAGES", "LANG"}) {
        env.remove(QString::fromLatin1(name));
    }
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("ko"));
}

// The system's reason for an errno as the program gives it in that session.
inline QByteArray SessionReason(int error) {
    static const locale_t session = [] {
        // The C library reads LANGUAGE as it translates.
        ::setenv("LANGUAGE", "ko", 1);
        return ::newlocale(LC_ALL_MASK, "C.UTF-8", nullptr);
    }();
    return QByteArray(::strerror_l(error, session));
}

}  // namespace zintra::testing
