// The HTTP client over Qt Network: the whole of the HTTP module (libzintra_fetch.so). It carries
// bytes and reports what happened; it follows no redirect and judges no answer.
#include <algorithm>
#include <memory>
#include <utility>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include "platform/HttpClient.h"

namespace platform {

namespace {

// What the network may hold for the program before it reads; reading stops the socket beyond
// this, so a disk slower than the network never makes the recording pile up in memory.
constexpr qint64 kReadBufferBytes = 256 * 1024;

// Failures of the connection that another attempt may well not meet.
bool IsPassing(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::TimeoutError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyTimeoutError:
            return true;
        default:
            return false;
    }
}

// Qt reports an answer's status (404, 500, ...) as an error of the reply too; such an answer
// came whole all the same.
bool IsStatusError(QNetworkReply::NetworkError error) {
    return error >= QNetworkReply::ContentAccessDenied && error != QNetworkReply::ProtocolFailure &&
           error != QNetworkReply::ProtocolUnknownError &&
           error != QNetworkReply::ProtocolInvalidOperationError;
}

class QtHttpExchange final : public QObject, public HttpExchange {
public:
    QtHttpExchange(QNetworkAccessManager& network, const HttpRequest& request,
                   HttpHandlers handlers)
        : handlers_(std::move(handlers)) {
        QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(request.url), QUrl::StrictMode);
        if (!url.isValid()) {
            url = QUrl::fromEncoded(QByteArray::fromStdString(request.url), QUrl::TolerantMode);
        }
        QNetworkRequest qrequest(url);
        // Redirects come back to the caller, which checks where they lead and counts them.
        qrequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                              QNetworkRequest::ManualRedirectPolicy);
        for (const auto& [name, value] : request.headers) {
            qrequest.setRawHeader(QByteArray::fromStdString(name),
                                  QByteArray::fromStdString(value));
        }
        if (request.pieceBytes > 0) {
            pieceBytes_ = std::min<qint64>(static_cast<qint64>(request.pieceBytes), pieceBytes_);
        }
        reply_ = network.get(qrequest);
        reply_->setReadBufferSize(pieceBytes_);
        connect(reply_, &QNetworkReply::metaDataChanged, this, &QtHttpExchange::OnHead);
        connect(reply_, &QNetworkReply::readyRead, this, &QtHttpExchange::OnData);
        connect(reply_, &QNetworkReply::finished, this, &QtHttpExchange::OnFinished);
    }

    // The caller may end the exchange from inside any of its callbacks: each callback is
    // followed by a look at whether the exchange is still there.
    ~QtHttpExchange() override {
        *alive_ = false;
        if (reply_ != nullptr) {
            reply_->disconnect(this);
            reply_->abort();
            reply_->deleteLater();
        }
    }

    void Hold() override { held_ = true; }

    void Resume() override {
        if (!held_) {
            return;
        }
        held_ = false;
        // What waits in the reply raises no signal of its own: it is read from the loop.
        QMetaObject::invokeMethod(
            this, [this] { Continue(); }, Qt::QueuedConnection);
    }

private:
    void Continue() {
        if (held_ || stopped_ || reply_ == nullptr) {
            return;
        }
        if (finishWaits_) {
            finishWaits_ = false;
            OnFinished();
        } else {
            OnData();
        }
    }

    void OnHead() {
        const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid() || headSent_) {
            return;
        }
        if (status.toInt() < 200) {
            // Qt takes an interim answer (103 Early Hints, say) for the whole one and would read
            // the real one as the answer to the next request on the connection: the connection
            // goes, and the caller tries again.
            const std::shared_ptr<bool> alive = alive_;
            HttpHead interim;
            interim.status = status.toInt();
            handlers_.head(interim);
            if (Gone(alive)) {
                return;
            }
            Stop();
            handlers_.end(HttpEnd::kDropped, "the server sent an interim answer (" +
                                                 std::to_string(interim.status) +
                                                 ") that this client cannot pass over");
            return;
        }
        headSent_ = true;
        HttpHead head;
        head.status = status.toInt();
        head.reason = reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute)
                          .toByteArray()
                          .toStdString();
        for (const auto& [name, value] : reply_->rawHeaderPairs()) {
            head.headers.emplace_back(name.toStdString(), value.toStdString());
        }
        handlers_.head(head);
    }

    // Whether the exchange went during a callback, or stopped.
    static bool Gone(const std::shared_ptr<bool>& alive) { return !*alive; }

    void OnData() {
        if (reply_ == nullptr || stopped_ || held_) {
            return;
        }
        const std::shared_ptr<bool> alive = alive_;
        if (!headSent_) {
            OnHead();
            if (Gone(alive)) {
                return;
            }
        }
        if (buffer_ == nullptr) {
            buffer_ = std::make_unique<char[]>(static_cast<std::size_t>(pieceBytes_));
        }
        // In pieces as large as the read buffer: on a fast connection each write to the disk
        // then takes all that has come.
        while (!stopped_ && !held_ && reply_->bytesAvailable() > 0) {
            const qint64 n = reply_->read(buffer_.get(), pieceBytes_);
            if (n <= 0) {
                break;
            }
            const bool more = handlers_.body(buffer_.get(), static_cast<std::size_t>(n));
            if (Gone(alive)) {
                return;
            }
            if (!more) {
                Stop();
            }
        }
    }

    void OnFinished() {
        if (reply_ == nullptr || stopped_) {
            return;
        }
        // The end comes after the last piece, and so after the hold that piece may have asked.
        if (held_) {
            finishWaits_ = true;
            return;
        }
        const std::shared_ptr<bool> alive = alive_;
        OnData();
        if (Gone(alive) || stopped_) {
            return;
        }
        if (held_) {
            finishWaits_ = true;
            return;
        }
        if (!headSent_) {
            OnHead();
            if (Gone(alive) || stopped_) {
                return;
            }
        }
        QNetworkReply* reply = reply_;
        reply_ = nullptr;
        reply->deleteLater();
        const QNetworkReply::NetworkError error = reply->error();
        HttpEnd end = HttpEnd::kComplete;
        if (error == QNetworkReply::NoError || (headSent_ && IsStatusError(error))) {
            end = HttpEnd::kComplete;
        } else if (error == QNetworkReply::ProtocolFailure && headSent_) {
            end = HttpEnd::kFramingBroken;
        } else if (IsPassing(error) || error == QNetworkReply::ProtocolFailure) {
            end = HttpEnd::kDropped;
        } else {
            end = HttpEnd::kFailed;
        }
        stopped_ = true;
        handlers_.end(
            end, end == HttpEnd::kComplete ? std::string() : reply->errorString().toStdString());
    }

    void Stop() {
        stopped_ = true;
        if (reply_ != nullptr) {
            QNetworkReply* reply = reply_;
            reply_ = nullptr;
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }

    HttpHandlers handlers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    QPointer<QNetworkReply> reply_;
    std::unique_ptr<char[]> buffer_;
    qint64 pieceBytes_ = kReadBufferBytes;
    bool headSent_ = false;
    bool stopped_ = false;
    bool held_ = false;
    bool finishWaits_ = false;  // the reply finished while the reading was held
};

class QtHttpClient final : public HttpClient {
public:
    std::unique_ptr<HttpExchange> Get(const HttpRequest& request, HttpHandlers handlers) override {
        return std::make_unique<QtHttpExchange>(network_, request, std::move(handlers));
    }

private:
    QNetworkAccessManager network_;
};

}  // namespace

}  // namespace platform

// The module's one entry point.
extern "C" Q_DECL_EXPORT platform::HttpClient* zintra_make_http_client() {
    return new platform::QtHttpClient();
}
