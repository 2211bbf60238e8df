// The tests' own media server (save/recording_server.py) run as a child on 127.0.0.1, and the
// made-up recordings it serves, which a test can check byte for byte without keeping a copy.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

namespace zintra::testing {

// The bytes the server makes up for a recording, from offset on.
QByteArray PatternBytes(qint64 offset, qint64 size);
// Whether the file holds exactly the made-up recording of that size; read in pieces, so that a
// large one is no trouble.
bool HoldsPattern(const QString& path, qint64 size);

class RecordingServer {
public:
    // Starts the server with its files in root, on the port (0: any free one), and waits until
    // it listens. Error() says why it does not run.
    RecordingServer(const QString& root, int port);
    ~RecordingServer();
    RecordingServer(const RecordingServer&) = delete;
    RecordingServer& operator=(const RecordingServer&) = delete;

    bool IsRunning() const { return port_ > 0; }
    const QString& Error() const { return error_; }
    int Port() const { return port_; }

    // What it serves from now on (see the server's own notes for the form).
    void SetRules(const QJsonObject& rules);
    // The requests it has had, oldest first: path, range, step, status, active.
    QList<QJsonObject> Requests() const;

private:
    QString root_;
    QProcess process_;
    int port_ = 0;
    QString error_;
};

}  // namespace zintra::testing
