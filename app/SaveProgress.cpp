#include "app/SaveProgress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <QByteArray>
#include <QList>

#include "app/Terminal.h"
#include "link/ByteCount.h"

namespace zintra {

QString FormatDuration(qint64 seconds) {
    const qint64 h = seconds / 3600;
    const qint64 m = seconds / 60 % 60;
    const qint64 s = seconds % 60;
    if (h > 0) {
        return QStringLiteral("%1:%2:%3")
            .arg(h)
            .arg(m, 2, 10, QLatin1Char('0'))
            .arg(s, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

QString FormatTransferLine(const TransferLine& t) {
    QString figures;
    if (!t.note.isEmpty()) {
        figures = t.note;
    } else if (t.total > 0) {
        const qint64 percent = t.received * 100 / t.total;
        figures = QStringLiteral("%1%  %2 / %3")
                      .arg(percent, 3)
                      .arg(FormatBytes(t.received), FormatBytes(t.total));
    } else {
        figures = FormatBytes(t.received);
    }
    if (t.note.isEmpty() && t.bytesPerSecond > 0) {
        figures += QStringLiteral("  %1/s").arg(FormatBytes(static_cast<qint64>(t.bytesPerSecond)));
        if (t.total > 0 && t.total >= t.received) {
            const auto left =
                static_cast<qint64>(static_cast<double>(t.total - t.received) / t.bytesPerSecond);
            figures += QStringLiteral("  남은 시간 %1").arg(FormatDuration(left));
        }
    }
    return t.name + QStringLiteral("  ") + figures;
}

namespace {

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

int DisplayWidth(const QString& text) {
    int width = 0;
    for (const char32_t c : text.toUcs4()) {
        width += IsWide(c) ? 2 : 1;
    }
    return width;
}

QString FitToWidth(const QString& text, int columns) {
    if (DisplayWidth(text) <= columns) {
        return text;
    }
    QString out;
    int width = 0;
    const int room = columns - 1;  // for the "…"
    for (const char32_t c : text.toUcs4()) {
        const int w = IsWide(c) ? 2 : 1;
        if (width + w > room) {
            break;
        }
        out += QString::fromUcs4(&c, 1);
        width += w;
    }
    return out + QChar(0x2026);
}

bool IsLiveTerminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) == 1 && qEnvironmentVariable("TERM") != u"dumb";
}

int TerminalColumns(std::FILE* stream) {
    struct winsize size {};
    if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    bool ok = false;
    const int columns = qEnvironmentVariableIntValue("COLUMNS", &ok);
    return ok && columns > 0 ? columns : 80;
}

ProgressBoard::ProgressBoard(std::FILE* stream, bool live, int columns)
    : stream_(stream), live_(live), columns_(std::max(columns, 20)) {}

QByteArray ProgressBoard::Erase() const {
    if (drawnLines_ == 0) {
        return {};
    }
    // Up to the first line of the board, then everything below the cursor goes.
    return "\x1b[" + QByteArray::number(drawnLines_) + "A\r\x1b[J";
}

void ProgressBoard::Print(const QString& line) {
    if (!live_) {
        Emit(line.toUtf8() + '\n');
        return;
    }
    // The board is drawn again below the new line at the next Draw.
    Emit(Erase() + line.toUtf8() + '\n');
    drawnLines_ = 0;
}

void ProgressBoard::Draw(const std::vector<TransferLine>& transfers) {
    if (!live_) {
        return;
    }
    QByteArray frame = Erase();
    for (const TransferLine& t : transfers) {
        // One row each, or the cursor movements would count wrong: the last column stays free
        // because some terminals wrap as soon as it is written.
        const QString line =
            QString::fromStdString(EscapeForTerminal(FormatTransferLine(t).toStdString()));
        frame += FitToWidth(line, columns_ - 1).toUtf8() + '\n';
    }
    drawnLines_ = static_cast<int>(transfers.size());
    Emit(frame);
}

void ProgressBoard::Clear() {
    if (live_ && drawnLines_ > 0) {
        Emit(Erase());
        drawnLines_ = 0;
    }
}

void ProgressBoard::Emit(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream_);
    std::fflush(stream_);
}

}  // namespace zintra
