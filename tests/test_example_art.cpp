// The example program's pictures as committed, and the generator that draws them.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Picture {
    const char* file;
    int width, height;
};

const Picture kPictures[] = {
    {"plain.png", 64, 64},     {"tip.png", 64, 64},      {"toggle.png", 64, 64},
    {"toggle_on.png", 56, 56}, {"disabled.png", 64, 64},
};

QImage Committed(const char* file) {
    return QImage(QDir(QStringLiteral(EXAMPLE_ART_DIR)).filePath(QString::fromLatin1(file)));
}

TEST(ExampleArt, EachPictureHasClearPartsAndNoColourTooBrightToBrighten) {
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.file);
        const QImage image = Committed(p.file).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(p.width, p.height));
        int clear = 0;
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb px = image.pixel(x, y);
                clear += qAlpha(px) == 0 ? 1 : 0;
                opaque += qAlpha(px) == 255 ? 1 : 0;
                if (qAlpha(px) > 0) {
                    // A brightened channel of 231 or more is already 255: the hot look would not
                    // show there.
                    ASSERT_LE(std::max({qRed(px), qGreen(px), qBlue(px)}), 230)
                        << "at " << x << "," << y;
                }
            }
        }
        EXPECT_GT(clear, 50);
        EXPECT_GT(opaque, image.width() * image.height() / 3);
    }
    // The tile of the first button reaches its edges, so that its pressed look shows the
    // backdrop in the first column.
    EXPECT_EQ(qAlpha(Committed("plain.png").pixel(0, 32)), 255);
}

#ifdef MAKEART_EXAMPLES

int RunMakeart(const QStringList& args) {
    QProcess makeart;
    makeart.start(QStringLiteral(MAKEART_EXAMPLES), args);
    if (!makeart.waitForFinished(60000) || makeart.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return makeart.exitCode();
}

TEST(ExampleArt, TheGeneratorRedrawsTheCommittedPictures) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(RunMakeart({dir.path()}), 0);
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.file);
        const QImage drawn(dir.filePath(QString::fromLatin1(p.file)));
        ASSERT_FALSE(drawn.isNull());
        EXPECT_EQ(drawn.convertToFormat(QImage::Format_ARGB32),
                  Committed(p.file).convertToFormat(QImage::Format_ARGB32));
    }
    EXPECT_NE(RunMakeart({}), 0);
    EXPECT_NE(RunMakeart({dir.filePath(QStringLiteral("missing"))}), 0);
}

#endif

}  // namespace
