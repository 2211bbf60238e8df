// Shows a plain warning message box with one OK button, the way a Qt program in the Fusion style
// shows one, so that a desktop test can hold the program's own box against it.
//   show_message_box TITLE TEXT
#include <cstdio>

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: show_message_box TITLE TEXT\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(argv[1]), QString::fromUtf8(argv[2]),
                    QMessageBox::Ok);
    box.exec();
    return 0;
}
