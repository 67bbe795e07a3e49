// pictool gifframes against ImageMagick: on valid files, each frame written
// by `convert FILE im-%03d.png` (frames not composed) must match ours pixel
// for pixel: the same size, the same transparent pixels, the same colours
// where opaque.

#include "tests/gif/giffixtures.h"
#include "tests/support/scripteddialogs.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using giftest::Fixture;

namespace {

struct ProcessRun {
    // Stays -1 unless the program ran to a normal end, so a caller that wants 0 also catches a
    // crash or a timeout.
    int code = -1;
    QString err;
};

ProcessRun run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // Also false when the program could not be started, so errorString() tells a missing binary
    // from one that ran longer than 60 seconds.
    if (!p.waitForFinished(60000))
        return {-1, QStringLiteral("did not finish: ") + p.errorString()};
    // After a crash exitCode() has no meaning, so the run is reported as -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// The first difference between two frames, or an empty string.
QString difference(const QImage &oursIn, const QImage &theirsIn)
{
    // Must come first: the loops below run over our size and read the same coordinates from
    // theirs.
    if (oursIn.size() != theirsIn.size())
        return QStringLiteral("size %1x%2, ImageMagick %3x%4")
            .arg(oursIn.width())
            .arg(oursIn.height())
            .arg(theirsIn.width())
            .arg(theirsIn.height());
    // Both become ARGB32 because a PNG may load as an indexed or an RGB image, and the test below
    // needs the alpha and colours as plain bytes.
    const QImage ours = oursIn.convertToFormat(QImage::Format_ARGB32);
    const QImage theirs = theirsIn.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb a = ours.pixel(x, y), b = theirs.pixel(x, y);
            const bool clearA = qAlpha(a) == 0, clearB = qAlpha(b) == 0;
            // Colours count only where our pixel is not clear: 00ff0000 against 00000000 is a
            // match, while ffff0000 against 80ff0000 fails because theirs must be fully opaque
            // there.
            if (clearA != clearB || (!clearA && (qAlpha(b) != 255 || (a & 0xffffff) != (b & 0xffffff))))
                return QStringLiteral("pixel (%1, %2): ours #%3, ImageMagick #%4")
                    .arg(x)
                    .arg(y)
                    .arg(a, 8, 16, QLatin1Char('0'))
                    .arg(b, 8, 16, QLatin1Char('0'));
        }
    }
    return {};
}

} // namespace

class TestGifImageMagick : public QObject {
    Q_OBJECT

private slots:
    void sameAsImageMagick_data();
    void sameAsImageMagick();
};

void TestGifImageMagick::sameAsImageMagick_data()
{
    QTest::addColumn<Fixture>("fixture");
    for (const Fixture &f : giftest::validFixtures())
        QTest::newRow(qPrintable(f.name)) << f;
}

void TestGifImageMagick::sameAsImageMagick()
{
    QFETCH(Fixture, fixture);
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty())
        QSKIP("ImageMagick's convert is not installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("in.gif"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(fixture.bytes), fixture.bytes.size());
    f.close();
    const QDir imDir(dir.filePath(QStringLiteral("im"))), ourDir(dir.filePath(QStringLiteral("ours")));
    // Only the directory for convert is made here. The one for pictool is left out, so the run
    // also needs pictool to create it.
    QVERIFY(QDir().mkpath(imDir.path()));

    const ProcessRun im = run(convert, {file, imDir.filePath(QStringLiteral("im-%03d.png"))});
    QVERIFY2(im.code == 0, qPrintable(im.err));
    const ProcessRun ours = run(qEnvironmentVariable("TAB_BUILD_DIR") + QStringLiteral("/tools/pictool/pictool"),
                                {QStringLiteral("gifframes"), file, ourDir.path()});
    QVERIFY2(ours.code == 0, qPrintable(ours.err));

    const qsizetype n = fixture.frames.size();
    // The loop below opens just the first n names, so the counts are what reveals a surplus frame
    // on either side.
    QCOMPARE(imDir.entryList(QDir::Files).size(), n);
    QCOMPARE(ourDir.entryList(QDir::Files).size(), n);
    for (qsizetype i = 0; i < n; ++i) {
        // Counts from 0 with three digits, as im-%03d does: frame 7 gives 007.png.
        const QString number = QStringLiteral("%1.png").arg(i, 3, 10, QLatin1Char('0'));
        const QImage theirs(imDir.filePath(QStringLiteral("im-") + number));
        const QImage mine(ourDir.filePath(QStringLiteral("frame-") + number));
        // A missing or unreadable file loads as a null image. Two null images have equal sizes and
        // no pixels, so difference() would call them the same.
        QVERIFY2(!theirs.isNull() && !mine.isNull(), qPrintable(number));
        const QString diff = difference(mine, theirs);
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("frame %1: %2").arg(i).arg(diff)));
    }
}

TAB_TEST_MAIN_CORE(TestGifImageMagick)
#include "tst_gifimagemagick.moc"
