// The GIF player: composition of animations against ImageMagick's coalesced
// frames, the render callbacks and their order, playing, pausing, stepping,
// loop counts and frame delays (timer ticks driven by hand), fitting into a
// destination, and background colours.

#include "pictavo/picture/gifplayer.h"
#include "platform/convert.h"
#include "platform/errors.h"
#include "tests/gif/giffixtures.h"
#include "tests/gif/gifwriter.h"
#include "tests/support/scripteddialogs.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using gif::cGifPlayer;
using gif::GifActionPause;
using gif::GifActionPlay;
using gif::GifActionRedraw;
using gif::GifActionStep;
using gif::GifActionStop;
using gif::GifFrameDrawn;
using gif::GifLoadingProgress;
using gif::GifPropDelay;
using gif::GifPropFrameCount;
using gif::GifStatePaused;
using gif::GifStatePlaying;
using gif::GifStateStepped;
using gif::GifStateStopped;
using gif::GifStretchFill;
using gif::IGifSink;
using gif::kGifCanvasMemoryLimit;

using giftest::GifWriter;

namespace {

// threeFrames() fills frame i (from 0) with index i alone, so the colour on the target tells which
// frame is on screen: kTable[1], green, means frame 2.
const QList<QRgb> kTable = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};

QByteArray pixels(int w, int h, int colours, quint32 seed)
{
    return giftest::randomPixels(w, h, colours, seed);
}

// Returns the full path, or an empty string if the file could not be opened or was written short.
// The file is closed when f goes out of scope, before a caller hands the path on. A name used
// again overwrites the earlier file.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

// A host that records every call, draws into its own image and can act from
// inside its callbacks.
class Host : public IGifSink {
public:
    // The device handed to the player by address, so the host must outlive any drawing, and a test
    // gives it a size before loading.
    QImage target;
    // When false, GetRenderDC() hands out a null device, as a host with nothing to draw on would.
    bool draw = true;
    // Asks for a GifFrameDrawn message after a frame is painted. Without it a painted frame leaves
    // just its "dc" entry in events, and drawn stays empty.
    bool postNotify = false;
    QStringList events;
    QList<QImage> drawn; // the target after every notified frame
    // Runs as the last step of Rendered(), after the event is recorded, so it may unload the
    // player and the log still holds the message that led to it.
    std::function<void(qint32, qint32, qintptr)> onRendered;

    void GetRenderDC(qint32 ViewerID, qint32 FrameIndex, QPaintDevice *&destDC, QObject *&hwndRefresh,
                     bool &bAutoRedraw, bool &PostNotify) override
    {
        // The player must pass all four outputs in cleared, so that a host which sets none of them
        // gets no drawing and no message.
        QVERIFY(!destDC && !hwndRefresh && !bAutoRedraw && !PostNotify);
        events << QStringLiteral("dc %1 %2").arg(ViewerID).arg(FrameIndex);
        destDC = draw ? &target : nullptr;
        PostNotify = postNotify;
    }

    void Rendered(qint32 ViewerID, qint32 FrameIndex, qint32 Message, qintptr MsgValue) override
    {
        if (Message == GifFrameDrawn) {
            // For this message the value is the device pointer itself, cast to an integer, and it
            // must be the one given out in GetRenderDC().
            QCOMPARE(MsgValue, reinterpret_cast<qintptr>(&target));
            events << QStringLiteral("drawn %1 %2").arg(ViewerID).arg(FrameIndex);
            // A deep copy keeps this frame as it was, while the following ones are painted into
            // the same target.
            drawn << target.copy();
        } else {
            events << QStringLiteral("r %1 %2 %3 %4").arg(ViewerID).arg(FrameIndex).arg(Message).arg(MsgValue);
        }
        if (onRendered)
            onRendered(FrameIndex, Message, MsgValue);
    }
};

// Three frames of 8 x 6 with the given delays in hundredths.
QByteArray threeFrames(int loop = -1, QList<int> delays = {10, 10, 10})
{
    GifWriter w(8, 6, kTable);
    // A negative loop leaves the loop block out altogether, which is a different file from one
    // that holds a loop count of 0.
    if (loop >= 0)
        w.netscapeLoop(loop);
    // delays needs three entries. Each image has 8 * 6 = 48 pixels of one index and no
    // transparency, so it covers the frame before it completely.
    for (int i = 0; i < 3; ++i)
        w.graphicControl(1, delays[i]).image(0, 0, 8, 6, QByteArray(48, char(i)));
    return w.trailer().bytes();
}

// The difference between two images of the same size, or an empty string.
QString difference(const QImage &oursIn, const QImage &theirsIn)
{
    if (oursIn.size() != theirsIn.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(oursIn.width())
            .arg(oursIn.height())
            .arg(theirsIn.width())
            .arg(theirsIn.height());
    // RGB32 drops the alpha, since the target and the expected pictures are opaque; only the
    // colours are compared.
    const QImage a = oursIn.convertToFormat(QImage::Format_RGB32);
    const QImage b = theirsIn.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("pixel (%1, %2): #%3, expected #%4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y) & 0xffffff, 6, 16, QLatin1Char('0'))
                    .arg(b.pixel(x, y) & 0xffffff, 6, 16, QLatin1Char('0'));
    return {};
}

// The image laid over a background, fully transparent pixels showing it.
QImage over(const QImage &image, const QImage &background)
{
    // The conversion yields an image of its own, so writing pixels into it leaves the caller's
    // background unchanged for the next frame.
    QImage out = background.convertToFormat(QImage::Format_RGB32);
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    // Bounded by both images, so a source of another size is clipped and not read outside its
    // area.
    for (int y = 0; y < out.height() && y < src.height(); ++y)
        for (int x = 0; x < out.width() && x < src.width(); ++x)
            if (qAlpha(src.pixel(x, y)) != 0)
                out.setPixel(x, y, src.pixel(x, y) | 0xff000000u);
    return out;
}

QImage bitmapOfRect(const QRect &r, const QSize &size, QRgb colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::black);
    // The painter is a temporary that ends with this statement, so painting is finished before img
    // is returned.
    QPainter(&img).fillRect(r, QColor(colour));
    return img;
}

} // namespace

class TestGifPlayer : public QObject {
    Q_OBJECT

private slots:
    void init();
    void composition_data();
    void composition();
    void callbackOrder();
    void hostReentry();
    void withoutRenderInterface();
    void playPauseStep();
    void loopCount_data();
    void loopCount();
    void delays();
    void scaling_data();
    void scaling();
    void directDrawing();
    void backgroundColours();

private:
    // Shared by all test functions of this object: files written under the same name replace each
    // other, and anything that is counted later needs a directory of its own.
    QTemporaryDir m_dir;
    // Serves just as a window that is not null; withoutRenderInterface() shows that loading with a
    // null one draws nothing.
    QObject m_window;
};

void TestGifPlayer::init()
{
    // QtTest calls init() before each test function and each data row, and a failure here keeps
    // that row from running.
    QVERIFY(m_dir.isValid());
}

void TestGifPlayer::composition_data()
{
    QTest::addColumn<QByteArray>("gif");
    QTest::addColumn<int>("bkgMethod");

    // Opaque and as large as the screen, so in the rows that begin with it the background can show
    // again only through a disposal.
    const QByteArray full = pixels(8, 6, 4, 1);
    // No frame here is removed after it is shown, so the background stays covered from the first
    // frame on and one background method is enough.
    QTest::newRow("disposal 0 and 1 keep, transparency") << GifWriter(8, 6, kTable)
                                                                .graphicControl(1, 5)
                                                                .image(0, 0, 8, 6, full)
                                                                .graphicControl(1, 5, 0)
                                                                .image(2, 1, 4, 3, pixels(4, 3, 4, 2))
                                                                .graphicControl(0, 5, 3)
                                                                .image(1, 2, 5, 3, pixels(5, 3, 4, 3))
                                                                .graphicControl(1, 5)
                                                                .image(5, 0, 3, 2, pixels(3, 2, 4, 4))
                                                                .trailer()
                                                                .bytes()
                                                         << 0;
    // Disposal 2 takes effect just before the next frame is drawn: the 4 x 4 area at (1, 1) goes
    // back to the background, then the third frame is laid partly over it. That frame is cleared
    // in its turn before the fourth.
    const QByteArray restoreBackground = GifWriter(8, 6, kTable)
                                             .graphicControl(1, 5)
                                             .image(0, 0, 8, 6, full)
                                             .graphicControl(2, 5, 1)
                                             .image(1, 1, 4, 4, pixels(4, 4, 4, 5))
                                             .graphicControl(2, 5)
                                             .image(3, 2, 4, 3, pixels(4, 3, 4, 6))
                                             .graphicControl(1, 5, 2)
                                             .image(0, 0, 3, 3, pixels(3, 3, 4, 7))
                                             .trailer()
                                             .bytes();
    QTest::newRow("disposal 2 over a colour") << restoreBackground << 0;
    // The same file over a patterned picture: clearing with a flat colour, or with the right
    // picture at the wrong offset, would pass the row above but fail here.
    QTest::newRow("disposal 2 over a copied picture") << restoreBackground << 1;
    // Two frames with disposal 3 follow each other, and both must be undone: the fourth frame
    // lands on the picture as it was after the first. Saving the canvas again with the second
    // frame still on it would show here.
    const QByteArray restorePrevious = GifWriter(8, 6, kTable)
                                           .graphicControl(1, 5)
                                           .image(0, 0, 8, 6, full)
                                           .graphicControl(3, 5)
                                           .image(2, 2, 4, 3, pixels(4, 3, 4, 8))
                                           .graphicControl(3, 5, 2)
                                           .image(1, 0, 3, 4, pixels(3, 4, 4, 9))
                                           .graphicControl(1, 5)
                                           .image(4, 3, 3, 3, pixels(3, 3, 4, 10))
                                           .graphicControl(3, 5, 0)
                                           .image(0, 0, 8, 6, pixels(8, 6, 4, 11))
                                           .trailer()
                                           .bytes();
    QTest::newRow("disposal 3 over a colour") << restorePrevious << 0;
    QTest::newRow("disposal 3 over a copied picture") << restorePrevious << 1;
    // The first frame covers only 5 x 4 pixels at (1, 1), so the background is visible around it
    // from the start and again when its disposal 2 clears it.
    QTest::newRow("small transparent first frame, all disposals") << GifWriter(8, 6, kTable)
                                                                         .graphicControl(2, 5, 0)
                                                                         .image(1, 1, 5, 4, pixels(5, 4, 4, 12))
                                                                         .graphicControl(3, 5, 1)
                                                                         .image(0, 0, 6, 6, pixels(6, 6, 4, 13))
                                                                         .graphicControl(1, 5, 3)
                                                                         .image(2, 0, 6, 5, pixels(6, 5, 4, 14))
                                                                         .graphicControl(0, 5)
                                                                         .image(6, 4, 2, 2, pixels(2, 2, 4, 15))
                                                                         .trailer()
                                                                         .bytes()
                                                                  << 1;
}

// Every frame of the animation as the host sees it after each tick equals
// ImageMagick's coalesced frame laid over the same background.
void TestGifPlayer::composition()
{
    QFETCH(QByteArray, gif);
    QFETCH(int, bkgMethod);
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty())
        QSKIP("ImageMagick's convert is not installed");

    const QString file = writeFile(m_dir, QStringLiteral("anim.gif"), gif);
    // A random name gives each row an empty directory. The rows share m_dir, and files left by an
    // earlier row would upset the file count below.
    const QString imDir =
        m_dir.filePath(QStringLiteral("im-") + QString::number(QRandomGenerator::global()->generate()));
    QVERIFY(QDir().mkpath(imDir));
    QProcess p;
    // With -coalesce each written frame is the whole screen with the disposals already applied,
    // which is what a host sees.
    p.start(convert, {file, QStringLiteral("-coalesce"), imDir + QStringLiteral("/f-%03d.png")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);

    // The background: a colour, or a patterned picture copied from (3, 2).
    QImage pattern(20, 20, QImage::Format_RGB32);
    // Every pixel gets its own colour, and the largest value, 19 * 12 = 228, still fits a byte, so
    // a copy shifted by a single pixel is noticed.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            pattern.setPixel(x, y, qRgb(x * 12, y * 12, 100));
    const QColor colour(30, 60, 90);
    QImage background(8, 6, QImage::Format_RGB32);
    if (bkgMethod == 1)
        background = pattern.copy(3, 2, 8, 6);
    else
        background.fill(colour);

    cGifPlayer player;
    Host host;
    host.target = QImage(8, 6, QImage::Format_RGB32);
    host.target.fill(Qt::black);
    host.postNotify = true;
    bool bkgSet = false;
    // The host sets the canvas up from the first progress message, as the GIF window does.
    host.onRendered = [&](qint32, qint32 message, qintptr value) {
        // Value 0 comes before the first frame is requested, so the canvas exists by the time
        // frame 1 is drawn. Set up after LoadGIF(), it would miss that frame.
        if (message == GifLoadingProgress && value == 0) {
            // The source offset is x = 3 by value and y = 2 through this pointer, the same corner
            // from which the expected background is copied above.
            qint32 sy = 2;
            bkgSet = player.SetAnimationBkg(bkgMethod, plat::colorValue(colour), &pattern, 0, 0, 0, 0, 0, 3, &sy);
        }
    };
    // Loading draws frame 1 itself, and its notification is the first entry of host.drawn.
    const int n = player.LoadGIF(file, 7, &host, &m_window);
    QVERIFY(n > 1);
    QVERIFY(bkgSet);
    QVERIFY(player.hasCanvas());
    // One tick for each remaining frame: with 4 frames, 3 ticks. No play action is needed, because
    // the test calls the tick directly.
    for (int i = 1; i < n; ++i)
        player.TimerTick();
    // One picture for each frame, or the indices in the loop below would pair different frames.
    QCOMPARE(host.drawn.size(), n);
    QCOMPARE(QDir(imDir).entryList(QDir::Files).size(), n);
    for (int i = 0; i < n; ++i) {
        const QImage theirs(imDir + QStringLiteral("/f-%1.png").arg(i, 3, 10, QLatin1Char('0')));
        // A null image has no pixels, so over() would return the bare background, and a missing
        // file could pass for a transparent frame.
        QVERIFY(!theirs.isNull());
        const QString diff = difference(host.drawn[i], over(theirs, background));
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("frame %1: %2").arg(i + 1).arg(diff)));
    }
}

void TestGifPlayer::callbackOrder()
{
    {
        const QString file = writeFile(m_dir, QStringLiteral("three.gif"), threeFrames());
        cGifPlayer player;
        Host host;
        host.target = QImage(8, 6, QImage::Format_RGB32);
        host.postNotify = true;
        QCOMPARE(player.LoadGIF(file, 5, &host, &m_window), 3);
        // Read as viewer, frame, message, value. Progress 0 comes first, then frame 1 is drawn and
        // reported, then the share after each frame rounded down: 100 / 3 = 33, 200 / 3 = 66, 100.
        // The closing message repeats 100.
        QCOMPARE(host.events, QStringList({"r 5 1 1 0", "dc 5 1", "drawn 5 1", "r 5 1 1 33", "r 5 2 1 66",
                                           "r 5 3 1 100", "r 5 3 1 100"}));
        // Loading leaves frame 1 on screen and does not start playing.
        QCOMPARE(player.AnimationIndex(), 1);
        QCOMPARE(player.AnimationState(), qint32(GifStateStopped));
        QCOMPARE(host.target.pixel(0, 0), kTable[0]);
    }
    {
        // One frame: playing ends at once and the host returns to its still picture.
        const QString file = writeFile(m_dir, QStringLiteral("one.gif"),
                                       GifWriter(4, 4, kTable).image(0, 0, 4, 4, QByteArray(16, 2)).trailer().bytes());
        cGifPlayer player;
        Host host;
        host.target = QImage(4, 4, QImage::Format_RGB32);
        QList<bool> plays;
        player.onPlay = [&](bool several) { plays << several; };
        QCOMPARE(player.LoadGIF(file, 9, &host, &m_window), 1);
        // The same order without the drawn message, as postNotify is off. A single frame reaches
        // 100 at once, so 100 is sent twice, for the frame and at the end.
        QCOMPARE(host.events, QStringList({"r 9 1 1 0", "dc 9 1", "r 9 1 1 100", "r 9 1 1 100"}));
        host.events.clear();
        player.setAnimationState(GifActionPlay);
        // Play draws the frame once more and then sends message 2, the end of playing, with a
        // value of 1 pass.
        QCOMPARE(host.events, QStringList({"dc 9 1", "r 9 1 2 1"}));
        QCOMPARE(plays, QList<bool>({false}));
        QCOMPARE(player.AnimationState(), qint32(GifStateStopped));
        QVERIFY(!player.timerPending());
    }
}

// The host may unload the player from any of its callbacks.
void TestGifPlayer::hostReentry()
{
    const QString file = writeFile(m_dir, QStringLiteral("three.gif"), threeFrames());
    // 0 arrives before anything is drawn, 33 right after the first frame and 100 when all three
    // are read, so the unload hits LoadGIF() at its beginning, middle and end.
    for (const qint32 when : {0, 33, 100}) {
        cGifPlayer player;
        Host host;
        host.target = QImage(8, 6, QImage::Format_RGB32);
        host.onRendered = [&](qint32, qint32 message, qintptr value) {
            if (message == GifLoadingProgress && value == when)
                player.UnloadGIF();
        };
        // Unloaded from within, the load must report 0 and not the 3 frames it may already have
        // read.
        QCOMPARE(player.LoadGIF(file, 1, &host, &m_window), 0);
        QCOMPARE(player.FrameProperty(1, GifPropFrameCount), 0);
    }
    cGifPlayer player;
    Host host;
    host.target = QImage(8, 6, QImage::Format_RGB32);
    QCOMPARE(player.LoadGIF(file, 1, &host, &m_window), 3);
    player.setAnimationState(GifActionPlay);
    // Set after loading, so that the load succeeds and the unload comes in the middle of a tick.
    host.onRendered = [&](qint32, qint32, qintptr) { player.UnloadGIF(); };
    // Needed for the tick to call Rendered() at all; without the notification it would just ask
    // for the device.
    host.postNotify = true;
    player.TimerTick();
    // The tick goes on after the callback returns, and must notice that the animation is gone
    // before it arms the timer for another frame.
    QVERIFY(!player.timerPending());
    QCOMPARE(player.AnimationState(), qint32(GifStateStopped));
    // Index 0 means that no frame is current, since frames count from 1.
    QCOMPARE(player.AnimationIndex(), 0);
}

void TestGifPlayer::withoutRenderInterface()
{
    const QString file = writeFile(m_dir, QStringLiteral("three.gif"), threeFrames());
    cGifPlayer player;
    Host host;
    // Without a sink the file is still read, and the frame count comes back negated: -3 here, -2
    // for the two frames in scaling().
    QCOMPARE(player.LoadGIF(file, 1), -3);
    QCOMPARE(player.AnimationIndex(), 0);
    // A sink without a window counts as no render interface either, so the result is the same and
    // the sink gets no call.
    QCOMPARE(player.LoadGIF(file, 1, &host, nullptr), -3);
    QVERIFY(host.events.isEmpty());
    // Has no effect in this state: there is nowhere to draw, so the player stays stopped.
    player.setAnimationState(GifActionPlay);
    QCOMPARE(player.AnimationState(), qint32(GifStateStopped));
    QVERIFY(!player.SetAnimationBkg(0, 0));

    // An unreadable file gives 0, which differs from the negative counts above, and it fails
    // before the first progress message.
    QCOMPARE(player.LoadGIF(m_dir.filePath(QStringLiteral("missing.gif")), 1, &host, &m_window), 0);
    QVERIFY(host.events.isEmpty());
}

void TestGifPlayer::playPauseStep()
{
    const QString file = writeFile(m_dir, QStringLiteral("three.gif"), threeFrames());
    cGifPlayer player;
    Host host;
    host.target = QImage(8, 6, QImage::Format_RGB32);
    QList<bool> plays;
    player.onPlay = [&](bool several) { plays << several; };
    QCOMPARE(player.LoadGIF(file, 1, &host, &m_window), 3);
    player.setAnimationState(GifActionPlay);
    // The callback gets true because the file has more than one frame; callbackOrder() shows false
    // for a single one.
    QCOMPARE(plays, QList<bool>({true}));
    QCOMPARE(player.AnimationState(), qint32(GifStatePlaying));
    QVERIFY(player.timerPending());
    player.TimerTick();
    QCOMPARE(player.AnimationIndex(), 2);
    QCOMPARE(host.target.pixel(0, 0), kTable[1]);

    // Stop, and play again from frame 1.
    player.setAnimationState(GifActionStop);
    QCOMPARE(player.AnimationState(), qint32(GifStateStopped));
    QVERIFY(!player.timerPending());
    player.setAnimationState(GifActionPlay);
    // Frame 2 was on screen when it stopped, but stopping forgets the position, unlike a single
    // pause.
    QCOMPARE(player.AnimationIndex(), 1);
    // Pause twice stops; play then starts at frame 1 again.
    player.TimerTick();
    player.setAnimationState(GifActionPause);
    QCOMPARE(player.AnimationState(), qint32(GifStatePaused));
    QVERIFY(!player.timerPending());
    // The second pause comes while already paused on frame 2, and is taken as a stop.
    player.setAnimationState(GifActionPause);
    QCOMPARE(player.AnimationState(), qint32(GifStateStopped));
    player.setAnimationState(GifActionPlay);
    QCOMPARE(player.AnimationIndex(), 1);
    // Play after a single pause goes on with the next frame.
    player.setAnimationState(GifActionPause);
    player.setAnimationState(GifActionPlay);
    // Paused on frame 1, so playing resumes with frame 2 instead of drawing frame 1 again.
    QCOMPARE(player.AnimationIndex(), 2);

    // A step while playing freezes on the frame shown and redraws it.
    host.events.clear();
    player.setAnimationState(GifActionStep);
    QCOMPARE(player.AnimationState(), qint32(GifStateStepped));
    QVERIFY(!player.timerPending());
    // The first step redraws frame 2 and does not advance: one device request and no other
    // message. Only the next step, from the stepped state, moves on to frame 3.
    QCOMPARE(host.events, QStringList({"dc 1 2"}));
    player.setAnimationState(GifActionStep);
    QCOMPARE(player.AnimationIndex(), 3);
    // Past the last frame the redraw wraps to frame 1.
    player.setAnimationState(GifActionPlay);
    QCOMPARE(player.AnimationIndex(), 1);
    QVERIFY(player.timerPending());
    // Out-of-range actions stop.
    player.setAnimationState(17);
    // 17 is none of the actions, and the player was running, so this shows a real change of state.
    QCOMPARE(player.AnimationState(), qint32(GifStateStopped));
    QVERIFY(!player.timerPending());
    // A host that draws nothing still advances the index.
    host.draw = false;
    player.setAnimationState(GifActionPlay);
    player.TimerTick();
    // The null device suppresses the painting but not the tick: from frame 1 the index still moves
    // to 2.
    QCOMPARE(player.AnimationIndex(), 2);
    player.UnloadGIF();
    // Unloaded while playing, so the pending timer has to go too, or it would fire with no frames
    // left.
    QVERIFY(!player.timerPending());
    QCOMPARE(player.AnimationState(), qint32(GifStateStopped));
}

void TestGifPlayer::loopCount_data()
{
    QTest::addColumn<int>("fileLoop"); // -1: no NETSCAPE2.0 block
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("ticksToEnd"); // -1: endless
    QTest::newRow("no loop block plays endlessly") << -1 << 0 << -1;
    QTest::newRow("loop 0 from the file") << 0 << 0 << -1;
    // Playing starts on frame 1, so each return to it takes 3 ticks, and two passes end after 2 *
    // 3 = 6.
    QTest::newRow("loop 2 from the file") << 2 << 2 << 6;
}

void TestGifPlayer::loopCount()
{
    QFETCH(int, fileLoop);
    QFETCH(int, expected);
    QFETCH(int, ticksToEnd);
    const QString file = writeFile(m_dir, QStringLiteral("loop.gif"), threeFrames(fileLoop));
    cGifPlayer player;
    Host host;
    host.target = QImage(8, 6, QImage::Format_RGB32);
    QCOMPARE(player.LoadGIF(file, 4, &host, &m_window), 3);
    QCOMPARE(player.LoopCount(), expected);
    player.setAnimationState(GifActionPlay);
    host.events.clear();
    // For an endless animation 30 ticks stand in for forever: ten passes over three frames.
    const int ticks = ticksToEnd < 0 ? 30 : ticksToEnd;
    for (int i = 1; i <= ticks; ++i) {
        // Checked before each tick, so an animation that ends too early fails at the number of
        // that tick.
        QVERIFY2(player.timerPending(), qPrintable(QString::number(i)));
        player.TimerTick();
    }
    if (ticksToEnd < 0) {
        QVERIFY(player.timerPending());
        QCOMPARE(player.AnimationState(), qint32(GifStatePlaying));
        return;
    }
    // Ends on its N-th return to frame 1, with frame 1 on screen.
    QVERIFY(!player.timerPending());
    QCOMPARE(player.AnimationState(), qint32(GifStateStopped));
    QCOMPARE(player.AnimationIndex(), 1);
    // Message 2 carries the passes completed: with a loop count of 2 the last entry is "r 4 1 2
    // 2".
    QCOMPARE(host.events.last(), QStringLiteral("r 4 1 2 %1").arg(expected));
    QCOMPARE(host.target.pixel(0, 0), kTable[0]);
    // Play starts a new run with the pass count reset.
    player.setAnimationState(GifActionPlay);
    // If the old count were kept, the new run would start with its passes already used up.
    QCOMPARE(player.passesCompleted(), 0);
    QVERIFY(player.timerPending());
}

void TestGifPlayer::delays()
{
    // Frame delays 0, 30 and 100 ms: none is shorter than the minimum of 50.
    const QList<int> intervals = {50, 50, 100};
    // The writer takes hundredths of a second, so 0, 3 and 10 stand for 0, 30 and 100 ms; the
    // first two are raised to 50.
    const QString file = writeFile(m_dir, QStringLiteral("delays.gif"), threeFrames(-1, {0, 3, 10}));
    cGifPlayer player;
    QCOMPARE(player.MinimumDelay(), 50);
    Host host;
    host.target = QImage(8, 6, QImage::Format_RGB32);
    QCOMPARE(player.LoadGIF(file, 1, &host, &m_window), 3);
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(player.FrameProperty(i, GifPropDelay), intervals[i - 1]);
    // Each frame's own delay, from the moment it is drawn.
    player.setAnimationState(GifActionPlay);
    // Four rounds go over frames 1, 2, 3 and 1 again, so the step from the last frame back to the
    // first is covered too.
    for (int i = 0; i < 4; ++i) {
        // The interval must belong to the frame now on screen, not to the one that follows: it is
        // the time this frame stays visible.
        QCOMPARE(player.timerInterval(), intervals[player.AnimationIndex() - 1]);
        player.TimerTick();
    }

    // Frames count from 1, so index 0 is out of range and gives 0, as does the unknown property
    // below. The frame count can be asked through any valid index.
    QCOMPARE(player.FrameProperty(0, GifPropFrameCount), 0);
    QCOMPARE(player.FrameProperty(1, 7), 0);
    QCOMPARE(player.FrameProperty(3, GifPropFrameCount), 3);
}

void TestGifPlayer::scaling_data()
{
    // The GIF is 100 x 50; frame 2 is 30 x 10 at (10, 20).
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("given");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QRect>("fitted");
    QTest::addColumn<float>("xRatio");
    QTest::addColumn<float>("yRatio");
    QTest::newRow("clip, smaller destination") << 0 << QRect(3, 4, 60, 40) << 0 << QRect(3, 4, 60, 40) << 1.f << 1.f;
    // The spare room is halved and rounded down: (301 - 100) / 2 = 100 and (100 - 50) / 2 = 25,
    // each added to the origin 5, which gives (105, 30).
    QTest::newRow("clip centred, larger") << 0 << QRect(5, 5, 301, 100) << 8 << QRect(105, 30, 100, 50) << 1.f << 1.f;
    QTest::newRow("clip, frame cut at the right")
        << 2 << QRect(0, 0, 35, 100) << 0 << QRect(10, 20, 25, 10) << 1.f << 1.f;
    // The smaller of 200 / 100 = 2 and 200 / 50 = 4 is used for both axes, so the proportions are
    // kept and the lower half stays empty.
    QTest::newRow("scale up") << 0 << QRect(0, 0, 200, 200) << 1 << QRect(0, 0, 200, 100) << 2.f << 2.f;
    QTest::newRow("scale up centred") << 0 << QRect(0, 0, 200, 200) << 9 << QRect(0, 50, 200, 100) << 2.f << 2.f;
    // The scale is min(2.01, 1) = 1, and the odd margin of 101 pixels is halved to 50, leaving the
    // extra pixel on the right.
    QTest::newRow("scale centred, odd margin") << 0 << QRect(0, 0, 201, 50) << 9 << QRect(50, 0, 100, 50) << 1.f << 1.f;
    // The offset in the image is scaled with the frame: (10, 20) becomes (20, 40), plus the origin
    // (1, 2) gives (21, 42), and 30 x 10 becomes 60 x 20.
    QTest::newRow("scale a frame") << 2 << QRect(1, 2, 200, 100) << 1 << QRect(21, 42, 60, 20) << 2.f << 2.f;
    QTest::newRow("unknown mode scales") << 0 << QRect(0, 0, 50, 50) << 5 << QRect(0, 0, 50, 25) << .5f << .5f;
    // This mode does not enlarge: the room would allow a scale of 3, but it stays at 1.
    QTest::newRow("shrink, larger destination")
        << 0 << QRect(0, 0, 300, 300) << 3 << QRect(0, 0, 100, 50) << 1.f << 1.f;
    QTest::newRow("shrink, smaller destination") << 0 << QRect(0, 0, 50, 50) << 3 << QRect(0, 0, 50, 25) << .5f << .5f;
    // The scale comes from the whole image and not from the frame: min(50 / 100, 400 / 50) = 0.5,
    // which puts the frame at (5, 10) with 15 x 5 pixels.
    QTest::newRow("shrink a frame") << 2 << QRect(0, 0, 50, 400) << 3 << QRect(5, 10, 15, 5) << .5f << .5f;
    // The frame is stretched over the full rectangle, yet the reported scales are those of the
    // whole image: 40 / 100 = 0.4 and 30 / 50 = 0.6.
    QTest::newRow("stretch a frame over the destination")
        << 2 << QRect(7, 8, 40, 30) << 2 << QRect(7, 8, 40, 30) << .4f << .6f;
    // The file has two frames, so index 9 is treated like index 0, which stands for the whole 100
    // x 50 image.
    QTest::newRow("index out of range is the image")
        << 9 << QRect(0, 0, 200, 100) << 1 << QRect(0, 0, 200, 100) << 2.f << 2.f;
}

// The fitted rectangle and the scales.
void TestGifPlayer::scaling()
{
    QFETCH(int, index);
    QFETCH(QRect, given);
    QFETCH(int, mode);
    QFETCH(QRect, fitted);
    QFETCH(float, xRatio);
    QFETCH(float, yRatio);
    const QString file = writeFile(m_dir, QStringLiteral("scale.gif"),
                                   GifWriter(100, 50, kTable)
                                       .image(0, 0, 100, 50, pixels(100, 50, 4, 3))
                                       .image(10, 20, 30, 10, QByteArray(300, 3))
                                       .trailer()
                                       .bytes());
    cGifPlayer player;
    // Loaded without a sink, as the fitting needs the sizes in the file and no drawing.
    QCOMPARE(player.LoadGIF(file, 1), -2);
    // Passed as variables because the call overwrites the destination with the fitted rectangle.
    qint32 x = given.x(), y = given.y(), cx = given.width(), cy = given.height();
    // Starts at -1, which no row expects, so a scale that is not written fails the test.
    float xr = -1, yr = -1;
    player.ScaleToDestination(index, x, y, cx, cy, mode, xr, yr);
    QCOMPARE(QRect(x, y, cx, cy), fitted);
    QCOMPARE(xr, xRatio);
    QCOMPARE(yr, yRatio);
}

void TestGifPlayer::directDrawing()
{
    // Opaque full-size frames need no canvas: frames go straight to the host.
    const QString file = writeFile(m_dir, QStringLiteral("three.gif"), threeFrames());
    cGifPlayer player;
    Host host;
    host.target = QImage(20, 20, QImage::Format_RGB32);
    host.target.fill(Qt::black);
    QCOMPARE(player.LoadGIF(file, 1, &host, &m_window), 3);
    player.setAnimationState(GifActionPlay);
    // Wipes the frame drawn at the origin in its original size, so that only the output of the
    // next call remains.
    host.target.fill(Qt::black);
    // Returns true although no canvas is made: the new position and size are accepted, and the
    // frame is drawn stretched from 8 x 6 to 16 x 12.
    QVERIFY(player.SetAnimationBkg(0, 0, nullptr, 4, 5, 16, 12, GifStretchFill));
    QVERIFY(!player.hasCanvas());
    // Resizing while playing goes on playing with the next frame.
    QCOMPARE(player.AnimationState(), qint32(GifStatePlaying));
    QVERIFY(player.timerPending());
    QCOMPARE(player.AnimationIndex(), 2);
    // Compares the whole 20 x 20 target, so a pixel painted outside the new rectangle fails as
    // well.
    QCOMPARE(difference(host.target, bitmapOfRect(QRect(4, 5, 16, 12), host.target.size(), kTable[1])), QString());

    // A canvas over the memory cap is refused and the frames are drawn
    // directly, leaving the device's pixels where a frame is transparent.
    const QByteArray idx = QByteArray::fromHex("000102030001020300010203");
    // Index 1 is transparent, so column 1 of every row is clear, and this file cannot be drawn
    // correctly over a background without a canvas.
    const QString tfile =
        writeFile(m_dir, QStringLiteral("transparent.gif"),
                  GifWriter(4, 3, kTable).graphicControl(0, 0, 1).image(0, 0, 4, 3, idx).trailer().bytes());
    cGifPlayer capped;
    Host host2;
    host2.target = QImage(8, 6, QImage::Format_RGB32);
    host2.target.fill(qRgb(9, 9, 9));
    QCOMPARE(capped.LoadGIF(tfile, 1, &host2, &m_window), 1);
    // Set after loading, so it decides about the canvas that the next call asks for.
    capped.setCanvasMemoryLimit(40);
    QVERIFY(!capped.SetAnimationBkg(0, 0, nullptr, 2, 1));
    QVERIFY(!capped.hasCanvas());
    // Painted over again, so that whatever loading or the refused call left on the target cannot
    // influence the pixels read below.
    host2.target.fill(qRgb(9, 9, 9));
    capped.setAnimationState(GifActionRedraw);
    // The position (2, 1) was taken over although the canvas was refused: the first pixel of the
    // frame, index 0, lands there.
    QCOMPARE(host2.target.pixel(2, 1), kTable[0]);
    // One pixel to the right is index 1, transparent, so the grey that the target was filled with
    // is still there.
    QCOMPARE(host2.target.pixel(3, 1), qRgb(9, 9, 9));
    capped.setCanvasMemoryLimit(kGifCanvasMemoryLimit);
    // The same call with the usual limit succeeds, so it was the limit alone that refused it.
    QVERIFY(capped.SetAnimationBkg(0, 0, nullptr, 2, 1));
    QVERIFY(capped.hasCanvas());
    // A background source that is no picture leaves the canvas as it was.
    QVERIFY(!capped.SetAnimationBkg(1, 0, nullptr, 0, 0));
    // The arguments have to be checked before the old canvas is given up, or a failed call would
    // leave the player without one.
    QVERIFY(capped.hasCanvas());
}

void TestGifPlayer::backgroundColours()
{
    // A 4 x 4 screen with one wholly transparent 2 x 2 frame in its middle.
    const QList<QRgb> table = {qRgb(0, 0, 0), qRgb(1, 1, 1), qRgb(255, 128, 0), qRgb(3, 3, 3)};
    // The 2 x 2 frame has transparent index 0 throughout, so nothing of it may be seen, and every
    // pixel of the target must come from the background.
    const QString file = writeFile(m_dir, QStringLiteral("bg.gif"),
                                   GifWriter(4, 4, table, "GIF89a", 2)
                                       .graphicControl(1, 0, 0)
                                       .image(1, 1, 2, 2, QByteArray(4, 0))
                                       .trailer()
                                       .bytes());
    cGifPlayer player;
    Host host;
    host.target = QImage(4, 4, QImage::Format_RGB32);
    QCOMPARE(player.LoadGIF(file, 1, &host, &m_window), 1);
    // A system colour (button face) fills the canvas behind the transparent frame.
    QVERIFY(player.SetAnimationBkg(0, qint32(0x8000000F)));
    player.setAnimationState(GifActionRedraw);
    // (2, 2) lies within the frame, which covers 1 to 2 on both axes. The low byte of 0x8000000F
    // is 15, the index of the system colour, and the top bit marks it as one.
    QCOMPARE(host.target.pixel(2, 2), plat::systemColor(15).rgb());
    // A colour of the language's form (0x00BBGGRR) as well.
    QVERIFY(player.SetAnimationBkg(0, plat::colorValue(QColor(10, 20, 30))));
    player.setAnimationState(GifActionRedraw);
    // (0, 0) lies outside the frame, so the fill has to cover the whole screen. The value passed
    // is 0x001E140A, with red 10 in the lowest byte; if red and blue were swapped, the pixel would
    // be (30, 20, 10).
    QCOMPARE(host.target.pixel(0, 0), qRgb(10, 20, 30));
}

TAB_TEST_MAIN(TestGifPlayer)
#include "tst_gifplayer.moc"
