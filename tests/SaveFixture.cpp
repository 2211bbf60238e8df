#include "SaveFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace zintra::testing {

namespace {
constexpr qint64 kPeriod = 65521;  // as the server's PERIOD
}  // namespace

QByteArray PatternBytes(qint64 offset, qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(((offset + i) % kPeriod * 7 + 3) % 256);
    }
    return bytes;
}

bool HoldsPattern(const QString& path, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != size) {
        return false;
    }
    // The pattern repeats every kPeriod bytes: one period, compared again and again.
    const QByteArray period = PatternBytes(0, kPeriod);
    qint64 offset = 0;
    while (offset < size) {
        const QByteArray piece = file.read(kPeriod);
        if (piece.isEmpty() || piece != period.left(piece.size())) {
            return false;
        }
        offset += piece.size();
    }
    return true;
}

RecordingServer::RecordingServer(const QString& root, int port) : root_(root) {
    QDir().mkpath(root);
    process_.setProgram(QStringLiteral("python3"));
    process_.setArguments({QStringLiteral(ZINTRA_RECORDING_SERVER), QStringLiteral("--port"),
                           QString::number(port), QStringLiteral("--root"), root});
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start();
    if (!process_.waitForStarted(30000)) {
        error_ = QStringLiteral("python3 did not start: ") + process_.errorString();
        return;
    }
    // It says "ready PORT" once it listens, or ends when it cannot.
    QByteArray out;
    while (!out.contains('\n') && process_.state() == QProcess::Running) {
        process_.waitForReadyRead(30000);
        out += process_.readAllStandardOutput();
    }
    if (out.startsWith("ready ")) {
        port_ = out.mid(6).trimmed().toInt();
        return;
    }
    process_.waitForFinished(5000);
    error_ = QStringLiteral("the test server did not start on port %1: %2")
                 .arg(port)
                 .arg(QString::fromUtf8(process_.readAllStandardError()).trimmed());
    if (port != 0) {
        error_ += QStringLiteral(
            "\n(the port is fixed when the build is configured; when something else holds it, "
            "configure the build with another: -DZINTRA_LOOPBACK_PORT=...)");
    }
}

RecordingServer::~RecordingServer() {
    if (process_.state() != QProcess::NotRunning) {
        // Its standard input ending is its sign to stop.
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
}

void RecordingServer::SetRules(const QJsonObject& rules) {
    QFile file(QDir(root_).filePath(QStringLiteral("rules.json")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(QJsonDocument(rules).toJson());
    }
}

QList<QJsonObject> RecordingServer::Requests() const {
    QList<QJsonObject> requests;
    QFile file(QDir(root_).filePath(QStringLiteral("requests.log")));
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty()) {
                requests << QJsonDocument::fromJson(line).object();
            }
        }
    }
    return requests;
}

}  // namespace zintra::testing
