// pictool gifinfo and gifframes on valid and damaged files.

#include "tests/gif/gifwriter.h"
#include "tests/support/scripteddialogs.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using giftest::GifWriter;

namespace {

const QList<QRgb> kGlobal = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
// Shares no colour with kGlobal, so a frame decoded with the wrong palette shows in the pixel
// checks.
const QList<QRgb> kLocal = {qRgb(10, 20, 30), qRgb(40, 50, 60)};

QString pictool()
{
    return qEnvironmentVariable("TAB_BUILD_DIR") + QStringLiteral("/tools/pictool/pictool");
}

struct PictoolRun {
    int code = -1;
    QString out;
};

PictoolRun run(const QStringList &args)
{
    QProcess p;
    p.start(pictool(), args);
    // On a timeout or a failed start the code remains -1, which none of the tests expects: they
    // compare with 0, 1 or 2.
    if (!p.waitForFinished(30000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

// Repeats the palette indices of cycle over the whole frame without restarting at a new row: with
// {0, 3, 1} and width 10 the second row begins at 10 % 3 = 1, so with index 3. The cycle must not
// be empty.
QByteArray fill(int w, int h, const QList<int> &cycle)
{
    QByteArray b(qsizetype(w) * h, '\0');
    for (qsizetype i = 0; i < b.size(); ++i)
        b[i] = char(cycle[i % cycle.size()]);
    return b;
}

// Three frames: transparency, a local palette on an offset frame, interlacing.
QByteArray animation()
{
    // The declared screen is 10 x 8, but the second frame reaches 6 + 5 = 11 and 5 + 4 = 9, which
    // is why info_data() expects size 11x9.
    GifWriter w(10, 8, kGlobal);
    w.netscapeLoop(5);
    // Disposal 2, a delay of 7 hundredths (printed as 70 ms) and index 3 transparent. The third
    // image gets no graphic control, so its line shows delay 0, disposal 0 and transparent -1.
    w.graphicControl(2, 7, 3).image(0, 0, 10, 8, fill(10, 8, {0, 3, 1}));
    w.graphicControl(1, 0).image(6, 5, 5, 4, fill(5, 4, {1, 0}), kLocal);
    w.image(0, 0, 4, 4, fill(4, 4, {2}), {}, true);
    return w.trailer().bytes();
}

} // namespace

class TestGifPictool : public QObject {
    Q_OBJECT

private slots:
    void info_data();
    void info();
    void frames();
    void badArguments();
};

void TestGifPictool::info_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expected");

    const QString all =
        QStringLiteral("size 11x9\nLoopCount 5\nframes 3\n"
                       "frame 1 left 0 top 0 width 10 height 8 delay 70 disposal 2 transparent 3 palette 0\n"
                       "frame 2 left 6 top 5 width 5 height 4 delay 0 disposal 1 transparent -1 palette 1\n"
                       "frame 3 left 0 top 0 width 4 height 4 delay 0 disposal 0 transparent -1 palette 0\n");
    QTest::newRow("valid") << animation() << 0 << all;
    const QByteArray a = animation();
    // Losing the last 4 bytes damages only the third image, so the first two are still listed and
    // the exit code is 0. Sections 3 and 4 of the full text are the lines of frames 1 and 2;
    // section() drops the newline after them, so it is added back.
    QTest::newRow("last image cut") << a.left(a.size() - 4) << 0
                                    << QStringLiteral("size 11x9\nLoopCount 5\nframes 2\n") + all.section('\n', 3, 4) +
                                           QStringLiteral("\n");
    // The cut falls before the first image is complete. With no whole frame left, the tool must
    // exit with 1 and print nothing to standard output.
    QTest::newRow("first image cut") << a.left(60) << 1 << QString();
    QTest::newRow("not a GIF") << QByteArray(40, 'x') << 1 << QString();
}

void TestGifPictool::info()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QFile f(dir.filePath("a.gif"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const PictoolRun r = run({"gifinfo", f.fileName()});
    QCOMPARE(r.code, code);
    QCOMPARE(r.out, expected);
}

void TestGifPictool::frames()
{
    QTemporaryDir dir;
    QFile f(dir.filePath("a.gif"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(animation());
    f.close();
    // Neither out nor frames exists yet, so pictool has to create both levels.
    const QString out = dir.filePath("out/frames");
    QCOMPARE(run({"gifframes", f.fileName(), out}).code, 0);
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList({"frame-000.png", "frame-001.png", "frame-002.png"}));

    // Each frame at its own size, its palette applied, the transparent index transparent.
    const QImage f0(QDir(out).filePath("frame-000.png"));
    QCOMPARE(f0.size(), QSize(10, 8));
    QCOMPARE(f0.pixel(0, 0), qRgb(255, 0, 0));
    // Column 1 holds index 3, the transparent one. Its colour is left unchecked, since only the
    // alpha matters there.
    QCOMPARE(qAlpha(f0.pixel(1, 0)), 0);
    QCOMPARE(f0.pixel(2, 0), qRgb(0, 255, 0));
    const QImage f1(QDir(out).filePath("frame-001.png"));
    QCOMPARE(f1.size(), QSize(5, 4));
    // The cycle {1, 0} starts with index 1, the second entry of the local palette.
    QCOMPARE(f1.pixel(0, 0), qRgb(40, 50, 60));
    QCOMPARE(f1.pixel(1, 0), qRgb(10, 20, 30));
    const QImage f2(QDir(out).filePath("frame-002.png"));
    QCOMPARE(f2.size(), QSize(4, 4));
    QCOMPARE(f2.pixel(3, 3), qRgb(0, 0, 255));
}

void TestGifPictool::badArguments()
{
    QCOMPARE(run({"gifinfo"}).code, 2);
    // x.gif does not exist, yet 2 is expected rather than the 1 of an unreadable file: the missing
    // output directory is what must be reported.
    QCOMPARE(run({"gifframes", "x.gif"}).code, 2);
}

TAB_TEST_MAIN_CORE(TestGifPictool)
#include "tst_gifpictool.moc"
