// makeart: draws the program's artwork and writes it into a directory, the same bytes on every run.
//   makeart DIR   writes DIR/title.png, close.png, minimize.png, icon.png and zintra.ico (the
//                 icon at 16, 32, 48 and 256 pixels for Windows); the skin's
//                 pictures for screens of twice the density, title@2x.png, close@2x.png and
//                 minimize@2x.png; and the icon at the launchers' other sizes, icon-48.png,
//                 icon-128.png, icon-256.png, and as the scalable icon.svg
#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QSaveFile>
#include <cstdio>

#include "Artwork.h"
#include "IcoFile.h"

namespace {

bool writePng(const QDir& dir, const char* name, const QImage& image) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "makeart: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool writeFile(const QDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "makeart: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeart DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists()) {
        std::fprintf(stderr, "makeart: no directory %s\n", argv[1]);
        return 1;
    }
    const QImage icon = makeart::appIcon();
    const bool ok = writePng(dir, "title.png", makeart::titleBanner()) &&
                    writePng(dir, "close.png", makeart::closeGlyph()) &&
                    writePng(dir, "minimize.png", makeart::minimizeGlyph()) &&
                    writePng(dir, "icon.png", icon) &&
                    writeFile(dir, "zintra.ico",
                              makeart::icoFile({makeart::appIcon(16), makeart::appIcon(32),
                                                makeart::appIcon(48), makeart::appIcon(256)}));
    const QByteArray svg = makeart::appIconSvg();
    const bool okDesktop = ok && writePng(dir, "title@2x.png", makeart::titleBanner(2)) &&
                           writePng(dir, "close@2x.png", makeart::closeGlyph(2)) &&
                           writePng(dir, "minimize@2x.png", makeart::minimizeGlyph(2)) &&
                           writePng(dir, "icon-48.png", makeart::appIcon(48)) &&
                           writePng(dir, "icon-128.png", makeart::appIcon(128)) &&
                           writePng(dir, "icon-256.png", makeart::appIcon(256)) && !svg.isEmpty() &&
                           writeFile(dir, "icon.svg", svg);
    return okDesktop ? 0 : 1;
}
