// makeart_examples: draws the example programs' pictures into a directory, the same bytes on
// every run.
//   makeart_examples DIR   writes DIR/plain.png, tip.png, toggle.png, toggle_on.png, disabled.png
#include <QDir>
#include <QImage>
#include <cstdio>

#include "ExampleArt.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeart_examples DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists()) {
        std::fprintf(stderr, "makeart_examples: no directory %s\n", argv[1]);
        return 1;
    }
    struct Picture {
        const char* name;
        QImage (*draw)();
    };
    const Picture pictures[] = {
        {"plain.png", makeart::examplePlain},       {"tip.png", makeart::exampleTip},
        {"toggle.png", makeart::exampleToggle},     {"toggle_on.png", makeart::exampleToggleOn},
        {"disabled.png", makeart::exampleDisabled},
    };
    for (const Picture& p : pictures) {
        const QString path = dir.filePath(QString::fromLatin1(p.name));
        if (!p.draw().save(path, "PNG")) {
            std::fprintf(stderr, "makeart_examples: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
