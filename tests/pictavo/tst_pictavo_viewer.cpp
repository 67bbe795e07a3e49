// The full-screen viewer: fitting to the screen, zoom steps and their scroll
// bars, the drag, the steps through the folder with their end rules, the slide
// show driven tick by tick, the keys for one and for several files, and the
// window opened from a grid cell with the picture it decodes itself.

#include "pictavo/gifwindow.h"
#include "pictavo/popupmenus.h"
#include "pictavo/state.h"
#include "pictavo/viewercanvas.h"
#include "pictavo/viewerfigures.h"
#include "pictavo/viewerwindow.h"
#include "pictavofixture.h"
#include "platform/units.h"
#include "tests/support/scripteddialogs.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QtTest>

using testing::BuiltBrowser;
using testing::OwnerDeleter;
using testing::PictavoFixture;

using pictavo::view::Box;
using pictavo::view::Zoom;
using testing::ScriptedDialogs;

namespace {

constexpr double SW = 19200;
constexpr double SH = 14400;

struct Viewer {
    PictavoFixture fx;
    std::unique_ptr<pictavo::OwnerWindow> owner;
    pictavo::ThumbnailGridWindow *f = nullptr;
    int beeps = 0;

    Viewer(int files, const QList<QPair<QString, QString>> &keys = {}, QSize size = QSize(200, 100))
    {
        fx.setKeys(keys);
        for (int i = 0; i < files; ++i)
            fx.addPicture(QStringLiteral("p%1.png").arg(i), size);
        owner = fx.start();
        f = owner->form1();
        PictavoFixture::build(f);
        pictavo::ViewerWindow::beep = [this] { ++beeps; };
    }
    ~Viewer()
    {
        pictavo::ViewerWindow::beep = [] {};
        delete f;
    }
    pictavo::ViewerWindow *open(int row)
    {
        pictavo::ViewerWindow *v = PictavoFixture::openViewer(f, row);
        if (v && v->renderPending())
            v->Timer1_Timer();
        return v;
    }
    int row() const { return f->File2->currentRow(); }
};

} // namespace

class TestPictavoViewer : public QObject {
    Q_OBJECT
private slots:
    void init() { ScriptedDialogs::instance().reset(); }

    void fit_data()
    {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("fw");
        QTest::addColumn<double>("fh");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        QTest::newRow("small keeps its size") << 3000.0 << 2000.0 << 3000.0 << 2000.0 << 8100.0 << 6200.0;
        QTest::newRow("tall: rule A") << 20000.0 << 30000.0 << 9600.0 << 14400.0 << 4800.0 << 0.0;
        QTest::newRow("wide: rule B") << 40000.0 << 20000.0 << 19200.0 << 9600.0 << 0.0 << 2400.0;
        QTest::newRow("square: rule C") << 20000.0 << 20000.0 << 14400.0 << 14400.0 << 2400.0 << 0.0;
        QTest::newRow("wide, taller than the screen") << 18000.0 << 16000.0 << 18000.0 << 16000.0 << 600.0 << -800.0;
        QTest::newRow("wide, fitted still too high") << 24000.0 << 20000.0 << 19200.0 << 16000.0 << 0.0 << -800.0;
    }
    void fit()
    {
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(double, fw);
        QFETCH(double, fh);
        QFETCH(double, left);
        QFETCH(double, top);
        const Box b = pictavo::view::fitToScreen(SW, SH, w, h);
        QCOMPARE(b.width, fw);
        QCOMPARE(b.height, fh);
        QCOMPARE(b.left, left);
        QCOMPARE(b.top, top);
    }

    void zoomFigures()
    {
        // First zoom since the start: the steps are 0, so the limit passes.
        Zoom z(SW, SH);
        z.show(pictavo::view::fitToScreen(SW, SH, 3000, 1800));
        QVERIFY(z.zoomIn());
        QCOMPARE(z.zoomStepX(), 300.0);
        QCOMPARE(z.zoomStepY(), 180.0);
        QCOMPARE(z.picture().width, 3300.0);
        QCOMPARE(z.picture().height, 1980.0);
        QCOMPARE(z.picture().left, 7950.0);
        QCOMPARE(z.picture().top, 6210.0);
        QVERIFY(!z.vBar().visible && !z.hBar().visible);

        // Overflowing both ways: the bars appear with the thumb in the middle.
        Zoom big(SW, SH);
        big.show(Box{0, -300, 19200, 15000});
        QVERIFY(big.zoomIn());
        QCOMPARE(big.picture().width, 21120.0);
        QCOMPARE(big.picture().height, 16500.0);
        QCOMPARE(big.picture().left, -960.0);
        QCOMPARE(big.picture().top, -1050.0);
        QCOMPARE(big.vBar().max, 210);
        QCOMPARE(big.vBar().value, 105);
        QCOMPARE(big.hBar().max, 192);
        QCOMPARE(big.hBar().value, 96);
        QCOMPARE(big.hBarWidth(), 18945.0);
        // The next step keeps the thumb at the same fraction; a bar at 0 stays at 0.
        big.setVValue(0);
        QCOMPARE(big.picture().top, 0.0);
        QVERIFY(big.zoomIn());
        QCOMPARE(big.vBar().value, 0);
        QCOMPARE(big.picture().top, 0.0);
        QCOMPARE(big.hBar().max, 403);   // (23232 - 19200) / 10, rounded
        QCOMPARE(big.hBar().value, 202); // 403 * 96 / 192, halves to even
        QCOMPARE(big.dragPointer(), 5);

        // Zoom out refuses below 150 twips, with the steps of the step before.
        Zoom small(SW, SH);
        small.setZoomSteps(150, 16);
        small.show(Box{0, 0, 1500, 160});
        QVERIFY(!small.zoomOut());
        QCOMPARE(small.picture().height, 160.0);
        small.show(Box{0, 0, 1500, 170});
        QVERIFY(small.zoomOut());
        QCOMPARE(small.picture().height, 153.0);

        // Zoom in refuses 32000 twips beyond the screen.
        Zoom huge(SW, SH);
        huge.setZoomSteps(5000, 5000);
        huge.show(Box{0, 0, 48000, 40000});
        QVERIFY(!huge.zoomIn());
    }

    void drag()
    {
        Zoom z(SW, SH);
        z.show(Box{0, 0, 19200, 15000});
        QVERIFY(z.zoomIn()); // 21120 x 16500, left -960, top -1050
        z.press(100, 100);
        // 10 pixels to the right and 4 up: the picture follows by as many pixels.
        z.move(110, 96);
        QCOMPARE(z.picture().left, -810.0);
        QCOMPARE(z.hBar().value, 81);
        QCOMPARE(z.picture().top, -1110.0);
        QCOMPARE(z.vBar().value, 111);
        // Pulled past the left edge: it stays where it is.
        z.press(0, 0);
        z.move(200, 0);
        QCOMPARE(z.picture().left, -810.0);

        Zoom none(SW, SH);
        none.show(Box{8100, 6200, 3000, 2000});
        none.press(10, 10);
        none.move(50, 50);
        QCOMPARE(none.picture().left, 8100.0);
        QCOMPARE(none.dragPointer(), 1);
    }

    void steps_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<bool>("beep");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("beeps");
        QTest::addColumn<bool>("stopsShow");
        QTest::newRow("last wraps to first") << true << 4 << false << true << 0 << false << false;
        QTest::newRow("arriving at the last beeps") << true << 3 << false << true << 4 << true << false;
        QTest::newRow("stop at the last") << true << 4 << true << true << 4 << true << true;
        QTest::newRow("stop at the last, quiet") << true << 4 << true << false << 4 << false << true;
        QTest::newRow("first wraps to last") << false << 0 << false << false << 4 << false << false;
        QTest::newRow("stop at the first") << false << 0 << true << true << 0 << true << false;
        QTest::newRow("arriving at the first beeps") << false << 1 << false << true << 0 << true << false;
        QTest::newRow("none current goes to the first") << true << -1 << false << false << 0 << false << false;
    }
    void steps()
    {
        QFETCH(bool, forward);
        QFETCH(int, from);
        QFETCH(bool, stop);
        QFETCH(bool, beep);
        QFETCH(int, to);
        QFETCH(bool, beeps);
        QFETCH(bool, stopsShow);
        const pictavo::view::Step s = forward ? pictavo::view::stepForward(from, 5, stop, beep)
                                              : pictavo::view::stepBackward(from, 5, stop, beep);
        QCOMPARE(s.index, to);
        QCOMPARE(s.beep, beeps);
        QCOMPARE(s.stopShow, stopsShow);
    }

    void opensFromTheGridAndShowsItsOwnPicture()
    {
        Viewer t(3, {{"beeps", "1"}, {"sautor", "0"}, {"gformc", "255"}}, QSize(1500, 600));
        // A double-click on cell 2 (its first click and its second press,
        // both on the cell) opens the viewer on its file; the viewer has the
        // keys, also after the release of the double click.
        t.f->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(t.f));
        QTest::mouseClick(t.f->cell(2).hit, Qt::LeftButton);
        QTest::mouseDClick(t.f->cell(2).hit, Qt::LeftButton);
        pictavo::ViewerWindow *v = t.f->viewer();
        QVERIFY(v);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(v->VScroll2));
        QCOMPARE(t.row(), 1);
        QCOMPARE(v->objectName(), QStringLiteral("Form2"));
        // Shown over the grid inside the main window, which covers the
        // whole screen while it shows.
        QVERIFY(!v->isWindow());
        QCOMPARE(v->window(), static_cast<QWidget *>(t.f));
        QVERIFY(t.f->windowState() & Qt::WindowFullScreen);
        QCOMPARE(v->geometry(), QRect(0, 0, 1024, 768));
        QCOMPARE(v->palette().color(QPalette::Window), QColor(255, 0, 0));
        QVERIFY(v->renderPending());
        v->Timer1_Timer();
        QVERIFY(!v->renderPending());
        // The viewer decodes the file at its own size (the grid keeps a thumbnail only).
        QCOMPARE(v->picture().size(), QSize(1500, 600));
        // 22500 x 9000 twips on 15360 x 11520: rule B, 15360 x 6144, centred.
        QCOMPARE(v->Image1->geometry(), QRect(0, 179, 1024, 410));
        QVERIFY(v->Image1->isVisible());
        QVERIFY(v->BeepAtEnd);
        QVERIFY(!v->StopAtEnd);
        const QImage shown = v->grab().toImage();
        QCOMPARE(shown.pixelColor(500, 50), QColor(255, 0, 0));
        QCOMPARE(shown.pixelColor(500, 384), QColor(20, 120, 200));
        // The neighbours are decoded ahead.
        QCOMPARE(v->decoder().kept(), 3);
        // A second right click in a row comes as a double click: it opens
        // the menu again and leaves the viewer open, on the picture and on
        // the window around it.
        for (QWidget *w : {static_cast<QWidget *>(v->Image1), static_cast<QWidget *>(v)}) {
            QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)),
                              Qt::RightButton, Qt::RightButton, Qt::NoModifier);
            QApplication::sendEvent(w, &twice);
            QCoreApplication::processEvents();
            QVERIFY2(t.f->viewer() == v && v->isVisible(), "two right clicks closed the viewer");
            QTRY_VERIFY(v->mnuSaveimg2->isVisible());
            v->mnuSaveimg2->hide();
        }
        // A right click while the menu is open, on the viewer outside it,
        // opens the menu again where it was clicked (the press that closes
        // the menu is not lost).
        for (const QPoint at : {QPoint(20, 20), QPoint(600, 100)}) {
            QTest::mousePress(v->window()->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
            QTest::mouseRelease(v->window()->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        }
        QTRY_VERIFY(v->mnuSaveimg2->isVisible());
        QTRY_COMPARE(v->mnuSaveimg2->pos(), v->mapToGlobal(QPoint(600, 100)));
        v->mnuSaveimg2->hide();
        // A double-click on the picture closes the viewer; the main window
        // is as it was.
        QTest::mouseDClick(v->Image1, Qt::LeftButton);
        QTRY_VERIFY(!t.f->viewer());
        QVERIFY(!(t.f->windowState() & Qt::WindowFullScreen));
        QCOMPARE(t.f->geometry(), QRect(0, 0, 1024, 768));
        // On the grid too, a second right click in a row opens the menu.
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), t.f->cell(2).hit->mapToGlobal(QPointF(5, 5)),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(t.f->cell(2).hit, &twice);
        QTRY_VERIFY(t.f->frmMenu()->mnuSaveimg0->isVisible());
        t.f->frmMenu()->mnuSaveimg0->hide();
    }

    void keysWithSeveralFiles()
    {
        Viewer t(5, {{"beeps", "1"}, {"sautor", "0"}});
        pictavo::ViewerWindow *v = t.open(3);
        v->keyReleased(Qt::Key_Right);
        QCOMPARE(t.row(), 4);
        QCOMPARE(t.beeps, 1);
        QVERIFY(v->renderPending());
        QVERIFY(!v->Image1->isVisible());
        v->Timer1_Timer();
        QVERIFY(v->Image1->isVisible());
        v->keyReleased(Qt::Key_Alt);
        QCOMPARE(t.row(), 0);
        QCOMPARE(t.beeps, 1);
        v->keyReleased(Qt::Key_Control);
        QCOMPARE(t.row(), 4);
        v->keyReleased(Qt::Key_Left);
        QCOMPARE(t.row(), 3);
        // Down zooms in, Up zooms out.
        v->Timer1_Timer();
        const double w = v->zoom().picture().width;
        v->keyReleased(Qt::Key_Down);
        QCOMPARE(v->zoom().picture().width, w * 1.1);
        v->keyReleased(Qt::Key_Up);
        QVERIFY(qAbs(v->zoom().picture().width - w * 1.1 * 0.9) < 1e-6);
        // A step fits the next picture afresh and hides the bars.
        v->keyReleased(Qt::Key_Right);
        v->Timer1_Timer();
        QCOMPARE(v->zoom().picture().width, 3000.0);
        QVERIFY(!v->VScroll1->isVisible() && !v->HScroll1->isVisible());

        // F1: the help text, the same in every state.
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        v->keyReleased(Qt::Key_F1);
        QCOMPARE(ScriptedDialogs::instance().shown().size(), 1);
        const auto m = ScriptedDialogs::instance().shown().first();
        QCOMPARE(m.title, QStringLiteral("Fast key:"));
        QCOMPARE(m.style, 64);
        QCOMPARE(m.text, QStringLiteral("Press the left or right arrow keys to move to the next or previous photo.\r\n"
                                        "Up or down arrow keys to zoom in or out on the photo.\r\n___\r\n\r\n"
                                        "Key 'esc' to exit or double-click the desktop.\r\n___\r\n\r\n"
                                        "Key 'space'  to start slideshow or stop slideshow.\r\n____________"));

        // Esc closes the viewer and shows the main window.
        v->keyReleased(Qt::Key_Escape);
        QTRY_VERIFY(!t.f->viewer());
        QVERIFY(t.f->isVisible());
        QCOMPARE(int(pictavo::state().ViewerMode), 0);
    }

    void stopAtTheEnds()
    {
        Viewer t(5, {{"beeps", "1"}, {"sautor", "1"}});
        pictavo::ViewerWindow *v = t.open(4);
        QVERIFY(v->StopAtEnd);
        v->pbUp();
        QCOMPARE(t.row(), 4);
        QCOMPARE(t.beeps, 1);
        QVERIFY(!v->renderPending());
        t.f->File2->setCurrentRow(0);
        v->pbDown();
        QCOMPARE(t.row(), 0);
        QCOMPARE(t.beeps, 2);
    }

    void oneFileZoomsWithTheArrows()
    {
        Viewer t(1, {{"beeps", "1"}});
        pictavo::ViewerWindow *v = t.open(0);
        v->keyReleased(Qt::Key_Space);
        QVERIFY(!v->slideShowRunning());
        v->keyReleased(Qt::Key_Right);
        QCOMPARE(v->zoom().picture().width, 3300.0);
        v->keyReleased(Qt::Key_Left);
        QVERIFY(qAbs(v->zoom().picture().width - 2970.0) < 1e-6);
        v->keyReleased(Qt::Key_Alt);
        QCOMPARE(t.row(), 0);
        QCOMPARE(t.beeps, 0);
    }

    void zoomOnTheWindowShowsBars()
    {
        Viewer t(1, {}, QSize(1000, 740));
        pictavo::ViewerWindow *v = t.open(0);
        // 15000 x 11100 on 15360 x 11520: natural size; one step makes it overflow both ways.
        v->pZoomIn();
        QVERIFY(v->VScroll1->isVisible());
        QVERIFY(v->HScroll1->isVisible());
        QCOMPARE(v->VScroll1->maximum(), v->zoom().vBar().max);
        QCOMPARE(v->HScroll1->value(), v->zoom().hBar().value);
        QCOMPARE(v->Image1->x(), plat::twipsToPixels(v->zoom().picture().left));
        // A bar moved by the user moves the picture.
        v->HScroll1->setValue(0);
        QCOMPARE(v->zoom().picture().left, 0.0);
        QCOMPARE(v->Image1->x(), 0);
        QVERIFY(!v->HScroll1->hasTracking());
        // Painted only where it is seen: the picture shows its own colour.
        const QImage shown = v->grab().toImage();
        QCOMPARE(shown.pixelColor(300, 300), QColor(20, 120, 200));
    }

    void slideShowOverThreeFiles()
    {
        Viewer t(3, {{"beeps", "0"}, {"sautor", "1"}, {"slsh", "2"}});
        pictavo::ViewerWindow *v = t.open(0);
        v->keyReleased(Qt::Key_Space);
        QVERIFY(v->slideShowRunning());
        QVERIFY(v->Timer2->isActive());
        QCOMPARE(v->Timer2->interval(), 2000);
        QVERIFY(!v->Image1->isVisible());
        v->Timer2_Timer();
        QCOMPARE(t.row(), 1);
        v->Timer1_Timer();
        QVERIFY(v->Image1->isVisible());
        v->Timer2_Timer();
        QCOMPARE(t.row(), 2);
        // The last file ends the show with sautor on.
        QVERIFY(!v->slideShowRunning());
        QVERIFY(!v->Timer2->isActive());
        // Started again it never stacks a second timer; Space stops it and shows the picture.
        v->keyReleased(Qt::Key_Space);
        v->keyReleased(Qt::Key_Space);
        QVERIFY(!v->slideShowRunning());
        QCOMPARE(v->Timer2->interval(), 300);
        QVERIFY(v->renderPending());
    }

    void slideIntervals_data()
    {
        QTest::addColumn<QString>("slsh");
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("ticking");
        QTest::newRow("0 never steps") << "0" << 0 << false;
        QTest::newRow("negative counts as 1") << "-5" << 1000 << true;
        QTest::newRow("no number counts as 1") << "abc" << 1000 << true;
        QTest::newRow("5 seconds") << "5" << 5000 << true;
    }
    void slideIntervals()
    {
        QFETCH(QString, slsh);
        QFETCH(int, interval);
        QFETCH(bool, ticking);
        Viewer t(3, {{"slsh", slsh}, {"sautor", "0"}});
        pictavo::ViewerWindow *v = t.open(0);
        v->keyReleased(Qt::Key_Space);
        QVERIFY(v->slideShowRunning());
        QCOMPARE(v->Timer2->isActive(), ticking);
        QCOMPARE(v->Timer2->interval(), interval);
        QVERIFY(!v->Image1->isVisible());
        v->keyReleased(Qt::Key_Space);
        QVERIFY(!v->slideShowRunning());
        QVERIFY(v->renderPending());
        v->Timer1_Timer();
        QVERIFY(v->Image1->isVisible());
        QCOMPARE(t.row(), 0);
    }

    // Minimising from the viewer hides it with the main window; restoring the
    // owner window brings both back and gives the window in front its focus.
    void minimiseAndRestoreWithTheViewerInFront_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("viewer") << 2;
        QTest::newRow("viewer with the GIF window") << 3;
    }
    void minimiseAndRestoreWithTheViewerInFront()
    {
        QFETCH(int, mode);
        Viewer t(2);
        pictavo::ViewerWindow *v = t.open(0);
        QVERIFY(v);
        QVERIFY(v->isVisible());
        QVERIFY(!v->Timer3->isActive());
        t.f->MinimiseProgram(std::uint8_t(mode));
        QVERIFY(t.f->windowState() & Qt::WindowMinimized);
        QCOMPARE(v->window(), static_cast<QWidget *>(t.f)); // it goes with the main window

        // Restored as the window manager restores it: still over the screen.
        t.f->setWindowState(t.f->windowState() & ~Qt::WindowMinimized);
        QVERIFY(t.f->isVisible() && !t.f->isMinimized());
        QVERIFY(t.f->windowState() & Qt::WindowFullScreen);
        QVERIFY(v->isVisible());
        QCOMPARE(v->Timer3->isActive(), mode == 2);
        QCOMPARE(v->gifWindow()->Timer1->isActive(), mode == 3);
        // The viewer takes the keys again, not the grid under it.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(t.f));
        QTRY_VERIFY(v->isAncestorOf(QApplication::focusWidget()));

        // Closing the program from its taskbar entry unloads the viewer first.
        QPointer<pictavo::ViewerWindow> viewer = v;
        t.owner->close();
        QTRY_VERIFY(!viewer);
        QCOMPARE(int(pictavo::state().ViewerMode), 0);
    }

    void companionTextInTheMenu()
    {
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("photo.bmp"), QSize(20, 20), "BMP");
        fx.addBytes(QStringLiteral("photo.txt"), "text");
        fx.addPicture(QStringLiteral("shot.BMP"), QSize(20, 20), "BMP");
        fx.addBytes(QStringLiteral("shot.txt"), "text");
        BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        pictavo::ViewerWindow *v = PictavoFixture::openViewer(f);
        v->pCheckTxt();
        QVERIFY(v->mOpentxt->isVisible());
        QCOMPARE(v->CompanionTextPath, QDir(fx.pictures).filePath(QStringLiteral("photo.txt")));
        f->File2->setCurrentRow(1);
        v->pCheckTxt();
        QVERIFY(!v->mOpentxt->isVisible());
        QStringList items;
        for (QAction *a : v->mnuSaveimg2->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(items, QStringList({"Save Image As", "Open text from multiline textbox", "File Info", "Minimize", "-",
                                     "Exit"}));
        // File Info describes the file the viewer shows.
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        v->mnuSaveimg2->findChild<QAction *>(QStringLiteral("mnuImgI22"))->trigger();
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("File Information"));
        QVERIFY(shown[0].text.contains(QStringLiteral("shot")));
        v->close();
    }
};

TAB_TEST_MAIN(TestPictavoViewer)
#include "tst_pictavo_viewer.moc"
