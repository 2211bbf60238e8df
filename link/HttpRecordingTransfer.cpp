// The transfer of one recording over HTTP, with Qt Network: the fetch module's whole content.
#include "link/PartFile.h"
#include "link/RecordingTransfer.h"

#include <cerrno>
#include <memory>
#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace zintra {

namespace {

// What the network may hold for the program before it reads; reading stops the socket beyond
// this, so a disk slower than the network never makes the recording pile up in memory.
constexpr qint64 kReadBufferBytes = 256 * 1024;
// Read and written in pieces as large as that buffer: on a fast connection each write to the
// disk then takes all that has come, and a file of 100 MB costs 400 writes rather than 1,600.
constexpr qint64 kChunkBytes = kReadBufferBytes;

// Failures of the connection that another attempt may well not meet.
bool IsPassingNetworkError(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::TimeoutError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyTimeoutError:
        case QNetworkReply::ProtocolFailure:
            return true;
        default:
            return false;
    }
}

QString Bytes(qint64 n) {
    return QStringLiteral("%1바이트").arg(n);
}

QString StatusReason(int status, const QByteArray& phrase) {
    QString text = QStringLiteral("서버가 HTTP %1").arg(status);
    if (!phrase.isEmpty()) {
        text += u' ' + QString::fromLatin1(phrase);
    }
    return text + QStringLiteral("(으)로 답했습니다");
}

// "bytes FIRST-LAST/TOTAL" of a 206 answer; false when it does not read so. total is -1 for "*".
struct ContentRange {
    qint64 first = -1;
    qint64 last = -1;
    qint64 total = -1;
};

bool ParseContentRange(const QByteArray& header, ContentRange& range) {
    static const QRegularExpression form(QStringLiteral(R"(^\s*bytes\s+(\d+)-(\d+)/(\d+|\*)\s*$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(header));
    if (!m.hasMatch()) {
        return false;
    }
    range.first = m.captured(1).toLongLong();
    range.last = m.captured(2).toLongLong();
    range.total = m.captured(3) == u'*' ? -1 : m.captured(3).toLongLong();
    return range.first <= range.last && (range.total < 0 || range.last < range.total);
}

// The recording's length from the "bytes */LENGTH" of a 416 answer; -1 when it gives none.
qint64 UnsatisfiedRangeLength(const QByteArray& header) {
    static const QRegularExpression form(QStringLiteral(R"(^\s*bytes\s+\*/(\d+)\s*$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(header));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

}  // namespace

// No signals of its own: it tells its owner through the events it was given, so that the
// program needs nothing of the module but its entry point.
class HttpRecordingTransfer final : public QObject, public RecordingTransfer {
public:
    using State = FetchState;

    HttpRecordingTransfer(RecordingTarget target, FetchTiming timing,
                          RecordingTransferEvents events);
    ~HttpRecordingTransfer() override;

    void Start() override;
    void Cancel(bool discardPart) override;
    FetchState GetState() const override { return state_; }
    const QString& Reason() const override { return reason_; }
    qint64 Received() const override { return received_; }
    qint64 Total() const override { return total_; }
    int Retries() const override { return retries_; }

private:
    bool IsDone() const { return state_ != State::Idle && state_ != State::Running; }
    void Attempt();
    void SendRequest();
    void OnHeaders();
    void OnData();
    void OnReplyFinished();
    void OnStalled();
    void RetryLater(const QString& reason);
    void Complete();
    void Fail(const QString& reason);
    void DropOrKeepPart();
    void Finish(State state);
    QString DiskReason(const QString& what) const;

    RecordingTarget target_;
    FetchTiming timing_;
    RecordingTransferEvents events_;
    std::unique_ptr<QNetworkAccessManager> network_;
    QPointer<QNetworkReply> reply_;
    PartFile part_;
    std::unique_ptr<char[]> buffer_;  // what OnData moves from the reply to the file
    QTimer stallTimer_;
    QTimer pauseTimer_;

    State state_ = State::Idle;
    QString reason_;
    QUrl currentUrl_;
    int redirects_ = 0;
    int retries_ = 0;
    qint64 received_ = 0;
    qint64 total_ = -1;
    qint64 requestedFrom_ = 0;    // the Range start of the request under way; 0 for none
    qint64 responseLength_ = -1;  // the Content-Length of the answer under way
    qint64 responseBytes_ = 0;    // and what has come of it
    bool writing_ = false;        // the answer under way carries the recording
    bool stalled_ = false;
    bool diskFailed_ = false;
    bool restartFromZero_ = false;
    QString restartReason_;  // why the answer under way was broken off to start over
    QByteArray validator_;   // ETag or Last-Modified of the recording, for If-Range
};

HttpRecordingTransfer::HttpRecordingTransfer(RecordingTarget target, FetchTiming timing,
                                             RecordingTransferEvents events)
    : target_(std::move(target)), timing_(timing), events_(std::move(events)) {
    stallTimer_.setSingleShot(true);
    pauseTimer_.setSingleShot(true);
    connect(&stallTimer_, &QTimer::timeout, this, &HttpRecordingTransfer::OnStalled);
    connect(&pauseTimer_, &QTimer::timeout, this, &HttpRecordingTransfer::Attempt);
}

HttpRecordingTransfer::~HttpRecordingTransfer() {
    if (reply_ != nullptr) {
        reply_->disconnect(this);
        reply_->abort();
        delete reply_;
    }
}

void HttpRecordingTransfer::Start() {
    if (state_ != State::Idle) {
        return;
    }
    state_ = State::Running;
    const QFileInfo existing(target_.FinalPath());
    if (!target_.replace && (existing.exists() || existing.isSymLink())) {
        // Reported once the caller is back in its event loop, as every other end is.
        QMetaObject::invokeMethod(
            this, [this] { Finish(State::AlreadySaved); }, Qt::QueuedConnection);
        return;
    }
    // A replacement starts from nothing: what an earlier transfer left may belong to the very
    // recording that is being replaced.
    if (!part_.Open(target_.PartPath(), target_.replace)) {
        const QString reason = DiskReason(QStringLiteral("파일을 만들지 못했습니다"));
        QMetaObject::invokeMethod(
            this, [this, reason] { Fail(reason); }, Qt::QueuedConnection);
        return;
    }
    network_ = std::make_unique<QNetworkAccessManager>();
    Attempt();
}

void HttpRecordingTransfer::Cancel(bool discardPart) {
    if (IsDone()) {
        return;
    }
    pauseTimer_.stop();
    stallTimer_.stop();
    if (reply_ != nullptr) {
        QNetworkReply* reply = reply_;
        reply_ = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (discardPart) {
        part_.Remove();
    } else {
        DropOrKeepPart();
    }
    Finish(State::Cancelled);
}

void HttpRecordingTransfer::Attempt() {
    currentUrl_ = target_.url;
    redirects_ = 0;
    if (restartFromZero_) {
        restartFromZero_ = false;
        if (!part_.Truncate()) {
            Fail(DiskReason(QStringLiteral("파일을 비우지 못했습니다")));
            return;
        }
    }
    received_ = part_.Size();
    if (received_ < 0) {
        Fail(DiskReason(QStringLiteral("파일을 읽지 못했습니다")));
        return;
    }
    SendRequest();
}

void HttpRecordingTransfer::SendRequest() {
    QNetworkRequest request(currentUrl_);
    // Redirects are followed here, where their number and their schemes are checked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // The bytes as the server keeps them: a compressed answer would not match the length the
    // server gives, nor could it be resumed by byte.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setRawHeader("User-Agent", "zintra");
    requestedFrom_ = received_;
    if (received_ > 0) {
        request.setRawHeader("Range", "bytes=" + QByteArray::number(received_) + '-');
        // Should the recording have changed since, the server sends it whole.
        if (!validator_.isEmpty()) {
            request.setRawHeader("If-Range", validator_);
        }
    }
    writing_ = false;
    stalled_ = false;
    QNetworkReply* reply = network_->get(request);
    reply->setReadBufferSize(kReadBufferBytes);
    reply_ = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpRecordingTransfer::OnHeaders);
    connect(reply, &QNetworkReply::readyRead, this, &HttpRecordingTransfer::OnData);
    connect(reply, &QNetworkReply::finished, this, &HttpRecordingTransfer::OnReplyFinished);
    stallTimer_.start(timing_.stall);
}

void HttpRecordingTransfer::OnHeaders() {
    stallTimer_.start(timing_.stall);
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200 && status != 206) {
        writing_ = false;
        return;
    }
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    responseLength_ = length.isValid() ? length.toLongLong() : -1;
    responseBytes_ = 0;
    if (status == 200) {
        // The whole recording, from its first byte: a server that does not take ranges, or a
        // recording that changed.
        if (received_ > 0) {
            if (!part_.Truncate()) {
                diskFailed_ = true;
                reply_->abort();
                return;
            }
            received_ = 0;
        }
        total_ = responseLength_;
    } else {
        ContentRange range;
        QString problem;
        if (!ParseContentRange(reply_->rawHeader("Content-Range"), range) ||
            range.first != requestedFrom_) {
            problem = QStringLiteral("서버가 요청과 다른 부분을 보냈습니다");
        } else if (total_ >= 0 && range.total >= 0 && range.total != total_) {
            problem = QStringLiteral("서버가 알린 길이가 서로 다릅니다(%1, 그 뒤 %2)")
                          .arg(Bytes(total_), Bytes(range.total));
        } else if (responseLength_ >= 0 && responseLength_ != range.last - range.first + 1) {
            problem = QStringLiteral("서버가 알린 길이가 서로 다릅니다(%1, 그 부분은 %2)")
                          .arg(Bytes(responseLength_), Bytes(range.last - range.first + 1));
        }
        if (!problem.isEmpty()) {
            // Not the rest of what is on disk: the next attempt starts over.
            restartFromZero_ = true;
            restartReason_ = problem;
            reply_->abort();
            return;
        }
        total_ = range.total;
    }
    writing_ = true;
    QByteArray validator = reply_->rawHeader("ETag");
    if (validator.startsWith("W/")) {
        validator.clear();  // a weak one may not stand in If-Range
    }
    if (validator.isEmpty()) {
        validator = reply_->rawHeader("Last-Modified");
    }
    validator_ = validator;
    events_.progress();
}

void HttpRecordingTransfer::OnData() {
    if (reply_ == nullptr) {
        return;
    }
    stallTimer_.start(timing_.stall);
    if (!writing_) {
        reply_->skip(reply_->bytesAvailable());  // the body of an error or a redirect
        return;
    }
    if (buffer_ == nullptr) {
        buffer_ = std::make_unique<char[]>(kChunkBytes);
    }
    char* const buffer = buffer_.get();
    bool wrote = false;
    while (reply_->bytesAvailable() > 0) {
        const qint64 n = reply_->read(buffer, kChunkBytes);
        if (n <= 0) {
            break;
        }
        if (!part_.Write(buffer, n)) {
            diskFailed_ = true;
            writing_ = false;
            reply_->abort();
            return;
        }
        received_ += n;
        responseBytes_ += n;
        wrote = true;
    }
    if (wrote) {
        events_.progress();
    }
}

void HttpRecordingTransfer::OnStalled() {
    if (reply_ != nullptr) {
        stalled_ = true;
        reply_->abort();
    }
}

void HttpRecordingTransfer::OnReplyFinished() {
    stallTimer_.stop();
    if (reply_ == nullptr) {
        return;
    }
    if (!diskFailed_ && writing_) {
        OnData();
    }
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->deleteLater();

    if (diskFailed_) {
        Fail(DiskReason(QStringLiteral("파일에 쓰지 못했습니다")));
        return;
    }
    if (stalled_) {
        RetryLater(QStringLiteral("%1초 동안 받은 데이터가 없습니다(시간 초과)")
                       .arg(timing_.stall.count() / 1000.0));
        return;
    }
    if (!restartReason_.isEmpty()) {
        RetryLater(std::exchange(restartReason_, QString()));
        return;
    }

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray phrase =
        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    if (status >= 300 && status < 400 && status != 304) {
        const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (location.isEmpty()) {
            Fail(StatusReason(status, phrase));
            return;
        }
        const QUrl next = currentUrl_.resolved(location);
        const QString scheme = next.scheme().toLower();
        if (scheme != u"http" && scheme != u"https") {
            Fail(QStringLiteral("http나 https가 아닌 주소로 넘기려 해서 따르지 않았습니다: %1")
                     .arg(next.toDisplayString()));
            return;
        }
        if (++redirects_ > kMaxRedirects) {
            Fail(QStringLiteral("다른 주소로 넘기기가 %1번을 넘었습니다").arg(kMaxRedirects));
            return;
        }
        currentUrl_ = next;
        SendRequest();
        return;
    }
    if (status >= 500) {
        RetryLater(StatusReason(status, phrase));
        return;
    }
    if (status == 416 && requestedFrom_ > 0) {
        const qint64 length = UnsatisfiedRangeLength(reply->rawHeader("Content-Range"));
        if (length == received_ && (total_ < 0 || total_ == length)) {
            // The partial file already holds the whole recording: an earlier transfer got all
            // of it but never gave it its name.
            total_ = length;
            Complete();
            return;
        }
        // The partial file is not the start of what the server has now.
        restartFromZero_ = true;
        RetryLater(length >= 0 && total_ >= 0
                       ? QStringLiteral("서버가 알린 길이가 서로 다릅니다(%1, 그 뒤 %2)")
                             .arg(Bytes(total_), Bytes(length))
                       : StatusReason(status, phrase));
        return;
    }
    if (status >= 400) {
        Fail(StatusReason(status, phrase));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        QString reason = QStringLiteral("연결에 문제가 생겼습니다: %1").arg(reply->errorString());
        if (writing_ && total_ >= 0) {
            reason += QStringLiteral(" (%1 중 %2를 받음)").arg(Bytes(total_), Bytes(received_));
        }
        if (IsPassingNetworkError(reply->error())) {
            RetryLater(reason);
        } else {
            Fail(reason);
        }
        return;
    }
    if (status != 200 && status != 206) {
        Fail(StatusReason(status, phrase));
        return;
    }
    // A connection that ends early is not always reported as an error: the lengths tell.
    if (responseLength_ >= 0 && responseBytes_ != responseLength_) {
        RetryLater(QStringLiteral("받은 길이가 서버가 알린 길이와 다릅니다(%1 중 %2)")
                       .arg(Bytes(responseLength_), Bytes(responseBytes_)));
        return;
    }
    if (total_ >= 0 && received_ != total_) {
        RetryLater(QStringLiteral("받은 길이가 서버가 알린 길이와 다릅니다(%1 중 %2)")
                       .arg(Bytes(total_), Bytes(received_)));
        return;
    }
    Complete();
}

void HttpRecordingTransfer::RetryLater(const QString& reason) {
    if (retries_ >= static_cast<int>(timing_.pauses.size())) {
        if (restartFromZero_) {
            // What is on disk is no start to build on: a later run begins afresh.
            part_.Truncate();
        }
        Fail(QStringLiteral("%1 (%2번 다시 시도함)").arg(reason).arg(retries_));
        return;
    }
    const auto pause = timing_.pauses[static_cast<std::size_t>(retries_)];
    ++retries_;
    events_.retrying(reason);
    pauseTimer_.start(pause);
}

void HttpRecordingTransfer::Complete() {
    part_.Close();
    if (part_.Error() != 0) {
        Fail(DiskReason(QStringLiteral("파일에 쓰지 못했습니다")));
        return;
    }
    if (!part_.MoveTo(target_.FinalPath(), target_.replace)) {
        if (part_.Error() == EEXIST) {
            // Another program saved the same name while this one was fetching.
            Fail(QStringLiteral("받는 동안 같은 이름의 파일이 생겼습니다: %1")
                     .arg(QDir::toNativeSeparators(target_.FinalPath())));
        } else {
            Fail(DiskReason(QStringLiteral("파일 이름을 바꾸지 못했습니다")));
        }
        return;
    }
    Finish(State::Saved);
}

void HttpRecordingTransfer::Fail(const QString& reason) {
    DropOrKeepPart();
    reason_ = reason;
    Finish(State::Failed);
}

void HttpRecordingTransfer::DropOrKeepPart() {
    // A partial file with nothing in it would only be litter.
    if (part_.IsOpen() && part_.Size() == 0) {
        part_.Remove();
    } else {
        part_.Close();
    }
}

void HttpRecordingTransfer::Finish(State state) {
    if (IsDone()) {
        return;
    }
    pauseTimer_.stop();
    stallTimer_.stop();
    // The connections and the thread behind them go as soon as they are no longer needed: a
    // batch keeps its finished transfers until the end.
    if (network_ != nullptr) {
        network_.release()->deleteLater();
    }
    state_ = state;
    events_.finished();
}

QString HttpRecordingTransfer::DiskReason(const QString& what) const {
    const int error = part_.Error();
    QString text = what + QStringLiteral(": ") + QDir::toNativeSeparators(part_.Path());
    if (error == ENOSPC || error == EDQUOT) {
        return QStringLiteral("디스크가 가득 찼습니다. ") + text +
               QStringLiteral(" (%1)").arg(SystemErrorText(error));
    }
    if (error != 0) {
        text += QStringLiteral(" (%1)").arg(SystemErrorText(error));
    }
    return text;
}

}  // namespace zintra

// The module's one entry point.
extern "C" Q_DECL_EXPORT zintra::RecordingTransfer* zintra_make_recording_transfer(
    const zintra::RecordingTarget& target, const zintra::FetchTiming& timing,
    zintra::RecordingTransferEvents events) {
    return new zintra::HttpRecordingTransfer(target, timing, std::move(events));
}
