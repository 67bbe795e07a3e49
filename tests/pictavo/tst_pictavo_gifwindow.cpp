// The GIF window over the viewer: an animated GIF shows the window, the
// loading caption, play, pause, step and stop through the buttons and the
// keys, the fitting modes, a still GIF that hides it, and a click that closes
// it and the viewer.

#include "pictavo/gifwindow.h"
#include "pictavo/viewercanvas.h"
#include "pictavo/viewerwindow.h"
#include "pictavofixture.h"
#include "tests/gif/gifwriter.h"
#include "tests/support/scripteddialogs.h"

#include <QComboBox>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using testing::BuiltBrowser;
using testing::OwnerDeleter;
using testing::PictavoFixture;

using gif::cGifPlayer;
using gif::GifStatePaused;
using gif::GifStatePlaying;
using gif::GifStateStepped;
using gif::GifStateStopped;

using testing::ScriptedDialogs;

namespace {

// Records the captions the window shows while a GIF loads.
class CaptionWatch : public QObject {
public:
    QStringList captions;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::WindowTitleChange)
            captions << static_cast<QWidget *>(o)->windowTitle();
        return false;
    }
};

} // namespace

class TestPictavoGifWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { ScriptedDialogs::instance().reset(); }

    void playsStepsAndCloses()
    {
        PictavoFixture fx;
        fx.setKeys({{"anigifp", "1"}});
        fx.addBytes(QStringLiteral("a.gif"), giftest::animatedGif(5));
        fx.addPicture(QStringLiteral("b.png"));
        BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        pictavo::ViewerWindow *v = PictavoFixture::openViewer(f);
        pictavo::GifWindow *g = v->gifWindow();
        QVERIFY(g);
        QCOMPARE(g->objectName(), QStringLiteral("Form3"));
        QCOMPARE(g->parentWidget(), v);
        QVERIFY(g->isVisible());
        QCOMPARE(g->windowTitle(), pictavo::GifWindowCaption);
        QVERIFY(g->Framep->isVisible());
        QCOMPARE(g->Framep->geometry(), QRect(1024 - 147, 0, 147, 25));
        const QStringList caps = {"O", ">", "| |", ">>"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(g->cmdAction[i]->text(), caps[i]);
        // From left to right: Stop, Pause, Step, Play.
        QStringList order;
        for (int x = 0; x < g->Framep->width(); ++x)
            if (auto *b = qobject_cast<QPushButton *>(g->Framep->childAt(x, 5)); b && !order.contains(b->toolTip()))
                order << b->toolTip();
        QCOMPARE(order, (QStringList{"Stop", "Pause", "Step", "Play/Animate"}));
        QCOMPARE(g->cboStretchMode->currentIndex(), 3);
        QCOMPARE(g->cboStretchMode->pos(), QPoint(496, 528));
        cGifPlayer *p = g->player();
        QVERIFY(p);
        QCOMPARE(p->AnimationState(), qint32(GifStatePlaying));

        // Frames advance on the player's timer (driven here).
        const int first = p->AnimationIndex();
        p->TimerTick();
        QCOMPARE(p->AnimationIndex(), first + 1);
        // Pause, pause again resumes; pause after stop only pauses.
        g->cmdAction[2]->click();
        QCOMPARE(p->AnimationState(), qint32(GifStatePaused));
        QVERIFY(g->IsPaused);
        g->cmdAction[2]->click();
        QCOMPARE(p->AnimationState(), qint32(GifStatePlaying));
        QVERIFY(!g->IsPaused);
        const int before = p->AnimationIndex();
        // Step freezes the playing frame, each further step shows the next one.
        g->cmdAction[3]->click();
        QCOMPARE(p->AnimationState(), qint32(GifStateStepped));
        QCOMPARE(p->AnimationIndex(), before);
        g->keyReleased(Qt::Key_F2); // other keys do nothing
        g->cmdAction[3]->click();
        QCOMPARE(p->AnimationIndex(), before % 5 + 1);
        g->cmdAction[2]->click(); // pause after step only pauses
        QCOMPARE(p->AnimationState(), qint32(GifStatePaused));
        g->cmdAction[2]->click();
        QVERIFY(g->IsPaused);
        QVERIFY(g->IsStopped);
        g->cmdAction[0]->click();
        QCOMPARE(p->AnimationState(), qint32(GifStateStopped));
        g->cmdAction[1]->click();
        QCOMPARE(p->AnimationState(), qint32(GifStatePlaying));

        // Keys: Down zooms ("Scale Up And Down"), Up back; both keep playing.
        g->keyReleased(Qt::Key_Down);
        QVERIFY(pictavo::GifWindow::GifZoomed);
        QCOMPARE(p->AnimationState(), qint32(GifStatePlaying));
        g->keyReleased(Qt::Key_Up);
        QVERIFY(!pictavo::GifWindow::GifZoomed);
        QCOMPARE(p->AnimationState(), qint32(GifStatePlaying));

        // Right: next picture (a PNG), the GIF window hides.
        g->keyReleased(Qt::Key_Right);
        QCOMPARE(f->File2->currentRow(), 1);
        QVERIFY(!g->isVisible());
        // Back to the GIF with Left.
        v->keyReleased(Qt::Key_Left);
        QCOMPARE(f->File2->currentRow(), 0);
        QVERIFY(g->isVisible());
        QVERIFY(g->player());

        // Space starts the slide show from the GIF window and hides it.
        g->keyReleased(Qt::Key_Space);
        QVERIFY(v->slideShowRunning());
        QVERIFY(!g->isVisible());
        QVERIFY(!g->Framep->isVisible());
        g->keyReleased(Qt::Key_Space);
        QVERIFY(!v->slideShowRunning());
        QVERIFY(!g->Framep->isHidden());

        // A click on the picture closes the GIF window and the viewer.
        g->picBkgClicked();
        QTRY_VERIFY(!f->viewer());
    }

    // The play buttons from left to right: Stop, Pause, Step, Play; the
    // button at each place does what its caption says.
    void buttonsByTheirPlaces_data()
    {
        QTest::addColumn<int>("leftTwips");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<bool>("stopFirst");
        QTest::addColumn<int>("state");
        QTest::newRow("Stop") << 0 << "O"
                              << "Stop" << false << int(GifStateStopped);
        QTest::newRow("Pause") << 570 << "| |"
                               << "Pause" << false << int(GifStatePaused);
        QTest::newRow("Step") << 1170 << ">>"
                              << "Step" << false << int(GifStateStepped);
        QTest::newRow("Play") << 1770 << ">"
                              << "Play/Animate" << true << int(GifStatePlaying);
    }
    void buttonsByTheirPlaces()
    {
        QFETCH(int, leftTwips);
        QFETCH(QString, caption);
        QFETCH(QString, tip);
        QFETCH(bool, stopFirst);
        QFETCH(int, state);
        PictavoFixture fx;
        fx.setKeys({{"anigifp", "1"}});
        fx.addBytes(QStringLiteral("a.gif"), giftest::animatedGif(5));
        BuiltBrowser browser(fx);
        pictavo::GifWindow *g = PictavoFixture::openViewer(browser.f)->gifWindow();
        QVERIFY(g && g->player());
        QCOMPARE(g->player()->AnimationState(), qint32(GifStatePlaying));
        if (stopFirst)
            g->cmdAction_Click(0);

        auto *b = qobject_cast<QPushButton *>(g->Framep->childAt(leftTwips / 15 + 2, 2));
        QVERIFY(b);
        QCOMPARE(b->geometry(), QRect(leftTwips / 15, 0, 465 / 15, 405 / 15));
        QCOMPARE(b->text(), caption);
        QCOMPARE(b->toolTip(), tip);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(g->player()->AnimationState(), qint32(state));
    }

    void loadingCaption()
    {
        PictavoFixture fx;
        fx.addBytes(QStringLiteral("a.gif"), giftest::animatedGif(3));
        BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        pictavo::ViewerWindow *v = PictavoFixture::openViewer(f);
        pictavo::GifWindow *g = v->gifWindow();
        CaptionWatch w;
        g->installEventFilter(&w);
        g->pLoad(v->currentPath());
        QVERIFY(w.captions.size() >= 2);
        QCOMPARE(w.captions.first(), QStringLiteral("Loading... 1, 0% complete"));
        QVERIFY(w.captions.contains(QStringLiteral("Loading... 3, 100% complete")));
        QCOMPARE(w.captions.last(), pictavo::GifWindowCaption);
        // With anigifp not "1" the play buttons never show.
        QVERIFY(!g->Framep->isVisible());
        // One file: Space and the arrows do nothing here.
        g->keyReleased(Qt::Key_Space);
        QVERIFY(!v->slideShowRunning());
        g->keyReleased(Qt::Key_Escape);
        QTRY_VERIFY(!f->viewer());
    }

    void stillGifHidesTheWindow()
    {
        PictavoFixture fx;
        fx.addBytes(QStringLiteral("a.gif"), giftest::animatedGif(1));
        BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        pictavo::ViewerWindow *v = PictavoFixture::openViewer(f);
        QVERIFY(!v->gifWindow()->isVisible());
        QVERIFY(v->Timer3->isActive());
        v->Timer1_Timer();
        QCOMPARE(v->picture().size(), QSize(40, 30));
        v->close();
    }

    void damagedGifLeavesThePicture()
    {
        PictavoFixture fx;
        fx.addBytes(QStringLiteral("a.gif"), "GIF89a broken");
        BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        pictavo::ViewerWindow *v = PictavoFixture::openViewer(f);
        QVERIFY(!v->gifWindow()->isVisible());
        QVERIFY(!v->gifWindow()->player());
        v->Timer1_Timer();
        QVERIFY(v->picture().isNull());
        QCOMPARE(ScriptedDialogs::instance().shown().size(), 0);
        v->close();
    }
};

TAB_TEST_MAIN(TestPictavoGifWindow)
#include "tst_pictavo_gifwindow.moc"
