// The floors that zintra's start-up is held against: a bare frameless Qt Widgets window of the
// main window's size that paints one colour, and (with --controls) the same window holding a line
// edit and a push button that says "다운로드", where the main window has its address box and
// Download button, in the same font and style.
#include <cstring>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

namespace {

class Floor : public QWidget {
public:
    Floor() {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(393, 127);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(45, 45, 48));
    }
};

}  // namespace

int main(int argc, char** argv) {
    const bool controls = argc > 1 && std::strcmp(argv[1], "--controls") == 0;
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    Floor window;
    if (controls) {
        QFont font;
        font.setFamilies({QStringLiteral("NanumGothic"), QStringLiteral("Noto Sans CJK KR"),
                          QStringLiteral("sans-serif")});
        font.setPointSize(9);
        window.setFont(font);
        auto* button = new QPushButton(QStringLiteral("다운로드"), &window);
        button->setGeometry(299, 86, 81, 28);
        auto* box = new QLineEdit(&window);
        box->setGeometry(14, 88, 278, 23);
    }
    window.show();
    return QApplication::exec();
}
