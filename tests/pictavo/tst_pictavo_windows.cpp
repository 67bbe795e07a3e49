// The picture browser's windows among each other: a window is not destroyed
// while a box or dialog of one of its handlers waits; a key release acts only
// in the window that saw its press; the window in front takes the keys when
// the main window is activated under it; the program's close while a box
// waits goes to the box; the program's other windows
// come back whole after a minimise of any of them; the grid and the viewer
// are two pages of the main window, and nothing the grid does under the
// viewer reaches the user before the viewer closes.

#include "common/ui/about.h"
#include "pictavo/gifwindow.h"
#include "pictavo/linknamedialog.h"
#include "pictavo/popupmenus.h"
#include "pictavo/settingsdialog.h"
#include "pictavo/viewercanvas.h"
#include "pictavofixture.h"
#include "platform/dialogs.h"
#include "platform/ui/windowrules.h"
#include "tests/gif/gifwriter.h"
#include "tests/support/scripteddialogs.h"

#include <functional>
#include <memory>
#include <QContextMenuEvent>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using testing::OwnerDeleter;
using testing::PictavoFixture;
using testing::ScriptedDialogs;

namespace {

// Dialogs as the real ones are: a dialog owned by the window asked for, on
// the stack of the call, waiting in a nested event loop. While it waits,
// `during` runs from that loop, as a user's click on another window does.
class NestedLoopDialogs final : public plat::DialogProvider {
public:
    std::function<void()> during;
    int shown = 0;

    int message(const plat::MessageRequest &r) override
    {
        wait(r.parent);
        return plat::vbOK;
    }
    std::optional<QString> input(const plat::InputRequest &r) override
    {
        wait(r.parent);
        return std::nullopt;
    }
    std::optional<QString> file(const plat::FileRequest &r) override
    {
        wait(r.parent);
        return std::nullopt;
    }
    std::optional<QFont> font(const plat::FontRequest &r) override
    {
        wait(r.parent);
        return std::nullopt;
    }
    std::optional<QColor> color(const plat::ColorRequest &r) override
    {
        wait(r.parent);
        return QColor(Qt::red);
    }

private:
    void wait(QWidget *parent)
    {
        ++shown;
        QDialog dialog(parent ? parent->window() : nullptr);
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [this, &loop] {
            if (during)
                during();
            // The close asked for from the loop is carried out on the loop's
            // next turns, if at all: let them come.
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
        });
        loop.exec();
    }
};

// Installs the nested-loop dialogs for one test.
struct NestedDialogsInstalled {
    NestedLoopDialogs dialogs;
    NestedDialogsInstalled() { plat::setDialogProvider(&dialogs); }
    ~NestedDialogsInstalled() { plat::setDialogProvider(&ScriptedDialogs::instance()); }
};

// Returns once the program has handled what was posted before: the
// events and the zero timers queued so far.
[[nodiscard]] bool handled()
{
    auto done = std::make_shared<bool>(false);
    QTimer::singleShot(0, qApp, [done] { *done = true; });
    return QTest::qWaitFor([done] { return *done; }, 60000);
}

void sendKey(QWidget *to, QEvent::Type type, int key)
{
    QKeyEvent e(type, key, Qt::NoModifier);
    QApplication::sendEvent(to, &e);
}

// The middle of the grid's cell k, in the main window.
QPoint cellCentre(pictavo::ThumbnailGridWindow *f, int k)
{
    const QWidget *hit = f->cell(k).hit;
    return hit->mapTo(f, hit->rect().center());
}

// The main window active and the viewer's focus holder with the keys.
[[nodiscard]] bool viewerHasTheKeys(pictavo::ThumbnailGridWindow *f)
{
    return f->viewerShown() && QApplication::activeWindow() == f &&
           QApplication::focusWidget() == f->viewer()->VScroll2;
}

} // namespace

class TestPictavoWindows : public QObject {
    Q_OBJECT
private slots:
    // As the program's start does: the keys that reach a window a dialog
    // blocks go on to that dialog.
    void initTestCase() { plat::ui::passFocusToWaitingWindows(); }
    void init() { ScriptedDialogs::instance().reset(); }

    // Settings' Cancel or Save clicked while the colour dialog (or a box of
    // Save) waits, as a restore that brought Settings above its colour dialog
    // allowed: the dialog, deleted on close, stays until the nested loop has
    // ended and closes then; its colour answer still lands.
    void settingsStayWhileTheirDialogWaits_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("closer");
        QTest::newRow("colour dialog, Cancel") << "colour"
                                               << "cancel";
        QTest::newRow("colour dialog, Save") << "colour"
                                             << "save";
        QTest::newRow("cannot-write box, Cancel") << "save"
                                                  << "cancel";
    }

    void settingsStayWhileTheirDialogWaits()
    {
        QFETCH(QString, opener);
        QFETCH(QString, closer);
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        // Built first: the grid is disabled while it builds.
        testing::BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        auto *set = new pictavo::SettingsDialog(f);
        set->setAttribute(Qt::WA_DeleteOnClose);
        set->show();
        QPointer<pictavo::SettingsDialog> alive(set);

        NestedDialogsInstalled nested;
        bool aliveInLoop = false;
        nested.dialogs.during = [&] {
            (closer == QLatin1String("save") ? set->btn0 : set->btn1)->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            aliveInLoop = !alive.isNull();
        };
        if (opener == QLatin1String("colour")) {
            set->cmb0->click();
            QVERIFY(alive);
            QCOMPARE(set->buttonColour(set->cmb0), QColor(Qt::red));
        } else {
            // A settings file that is a folder cannot be written: the box.
            const QString ini = pictavo::state().IniPath;
            pictavo::state().IniPath = fx.pictures;
            set->btn0->click();
            pictavo::state().IniPath = ini;
        }
        QCOMPARE(nested.dialogs.shown, 1);
        QVERIFY(aliveInLoop);
        QTRY_VERIFY(!alive);
        QTRY_VERIFY(f->isEnabled());
    }

    // The viewer closed while its help box, File Info or Save Image As waits
    // (the program's end, a second viewer): it goes once the box has gone.
    void viewerStaysWhileItsBoxWaits_data()
    {
        QTest::addColumn<int>("what");
        QTest::newRow("help box") << 0;
        QTest::newRow("File Info") << 1;
        QTest::newRow("Save Image As") << 2;
    }

    void viewerStaysWhileItsBoxWaits()
    {
        QFETCH(int, what);
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        testing::BuiltBrowser browser(fx);
        pictavo::ViewerWindow *v = PictavoFixture::openViewer(browser.f);
        QVERIFY(v);
        QPointer<pictavo::ViewerWindow> alive(v);
        NestedDialogsInstalled nested;
        bool aliveInLoop = false;
        nested.dialogs.during = [&] {
            v->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            aliveInLoop = !alive.isNull();
        };
        switch (what) {
        case 0:
            v->keyReleased(Qt::Key_F1);
            break;
        case 1:
            emit v->fileInfoRequested();
            break;
        default:
            emit v->saveImageRequested();
            break;
        }
        QCOMPARE(nested.dialogs.shown, 1);
        QVERIFY(aliveInLoop);
        QTRY_VERIFY(!alive);
    }

    // A key release acts only where its press went: the Esc that answered a
    // box over the viewer, or the Alt of a slow Alt+F4 on a box, is released
    // in the viewer (or its GIF window) after the box has gone.
    void aReleaseWithoutItsPressDoesNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("gif");
        QTest::newRow("Esc, viewer") << int(Qt::Key_Escape) << false;
        QTest::newRow("Alt, viewer") << int(Qt::Key_Alt) << false;
        QTest::newRow("Esc, GIF window") << int(Qt::Key_Escape) << true;
        QTest::newRow("Alt, GIF window") << int(Qt::Key_Alt) << true;
    }

    void aReleaseWithoutItsPressDoesNothing()
    {
        QFETCH(int, key);
        QFETCH(bool, gif);
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        fx.addPicture(QStringLiteral("b.png"));
        testing::BuiltBrowser browser(fx);
        pictavo::ViewerWindow *v = PictavoFixture::openViewer(browser.f);
        QPointer<pictavo::ViewerWindow> alive(v);
        QWidget *target = gif ? static_cast<QWidget *>(v->gifWindow()->VScroll2) : v->VScroll2;
        const int row = browser.f->File2->currentRow();

        sendKey(target, QEvent::KeyRelease, key);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive && v->isVisible());
        QCOMPARE(browser.f->File2->currentRow(), row);

        // With its press, the same release acts.
        sendKey(target, QEvent::KeyPress, key);
        sendKey(target, QEvent::KeyRelease, key);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (key == Qt::Key_Escape)
            QTRY_VERIFY(!alive);
        else
            QCOMPARE(browser.f->File2->currentRow(), (row + 1) % 2);
    }

    // The GIF window shows inside the viewer, and the keys pass between the
    // two on their own: the GIF window takes them a moment after a GIF starts
    // playing (its timer), the viewer when the GIF window goes (a slide
    // show's step to a still picture). A key pressed before and released
    // after acts once, where it is released.
    void aKeyActsAcrossTheViewerAndItsGifWindow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("pressedInGif");
        QTest::addColumn<int>("rowAfter"); // -1: the viewer closed
        QTest::newRow("Esc, viewer to GIF window") << int(Qt::Key_Escape) << false << -1;
        QTest::newRow("Right, viewer to GIF window") << int(Qt::Key_Right) << false << 2;
        QTest::newRow("Esc, GIF window to viewer") << int(Qt::Key_Escape) << true << -1;
        QTest::newRow("Ctrl, GIF window to viewer") << int(Qt::Key_Control) << true << 1;
    }

    void aKeyActsAcrossTheViewerAndItsGifWindow()
    {
        QFETCH(int, key);
        QFETCH(bool, pressedInGif);
        QFETCH(int, rowAfter);
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        fx.addBytes(QStringLiteral("b.gif"), giftest::animatedGif(4));
        fx.addPicture(QStringLiteral("c.png"));
        testing::BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        pictavo::ViewerWindow *v = PictavoFixture::openViewer(f, 1);
        QPointer<pictavo::ViewerWindow> alive(v);
        pictavo::GifWindow *g = v->gifWindow();
        QVERIFY(g->isVisible());

        QWidget *released = nullptr;
        if (pressedInGif) {
            g->VScroll2->setFocus();
            sendKey(g->VScroll2, QEvent::KeyPress, key);
            v->pbUp();
            QVERIFY(!g->isVisible());
            released = v->VScroll2;
        } else {
            sendKey(v->VScroll2, QEvent::KeyPress, key);
            g->Timer1_Timer();
            released = g->VScroll2;
        }
        sendKey(released, QEvent::KeyRelease, key);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (rowAfter < 0) {
            QTRY_VERIFY(!alive);
            QVERIFY(!f->viewerShown());
        } else {
            QVERIFY(alive && v->isVisible());
            QCOMPARE(f->File2->currentRow(), rowAfter);
        }
    }

    // A press, then the window loses the keys (a box opens over it, Alt+Tab
    // to another program): the release that comes back later does not act,
    // in the viewer, the GIF window and the grid alike (the grid's selection
    // stays where it was). So too where the window keeps the keys but the
    // grid's page stops taking them: a build disables it (Ctrl held from a
    // Ctrl+click on the show button), or the viewer hides it (Ctrl held
    // while the viewer opens and Esc closes it).
    void aPressBeforeTheWindowLostTheKeysIsForgotten_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("loss");
        QTest::newRow("viewer") << "viewer"
                                << "deactivate";
        QTest::newRow("GIF window") << "gif"
                                    << "deactivate";
        QTest::newRow("grid") << "grid"
                              << "deactivate";
        QTest::newRow("grid, a build disables its page") << "grid"
                                                         << "build";
        QTest::newRow("grid, the viewer hides its page") << "grid"
                                                         << "viewer";
    }

    void aPressBeforeTheWindowLostTheKeysIsForgotten()
    {
        QFETCH(QString, window);
        QFETCH(QString, loss);
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        fx.addPicture(QStringLiteral("b.png"));
        fx.addPicture(QStringLiteral("c.png"));
        auto owner = fx.start();
        OwnerDeleter deleter{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        if (loss != QLatin1String("build"))
            PictavoFixture::build(f);
        QWidget *w = f;
        QWidget *target = f->File2;
        if (window != QLatin1String("grid")) {
            pictavo::ViewerWindow *v = PictavoFixture::openViewer(f, 1);
            w = window == QLatin1String("gif") ? static_cast<QWidget *>(v->gifWindow()) : v;
            target = window == QLatin1String("gif") ? static_cast<QWidget *>(v->gifWindow()->VScroll2) : v->VScroll2;
        } else
            f->File2->setCurrentRow(1);
        // Alt steps to the next file, Ctrl to the one before (the build ends
        // on the last file).
        const int key = loss == QLatin1String("deactivate") ? Qt::Key_Alt : Qt::Key_Control;
        sendKey(target, QEvent::KeyPress, key);
        if (loss == QLatin1String("deactivate")) {
            QEvent deactivate(QEvent::WindowDeactivate);
            QApplication::sendEvent(w, &deactivate);
        } else if (loss == QLatin1String("build")) {
            PictavoFixture::build(f);
            QVERIFY(f->GridLoaded);
            QVERIFY(f->gridPage()->isEnabled());
            QCOMPARE(f->File2->currentRow(), 2);
        } else {
            pictavo::ViewerWindow *v = PictavoFixture::openViewer(f, 1);
            QVERIFY(v && !f->gridPage()->isVisible());
            sendKey(v->VScroll2, QEvent::KeyPress, Qt::Key_Escape);
            sendKey(v->VScroll2, QEvent::KeyRelease, Qt::Key_Escape);
            QTRY_VERIFY(!f->viewer());
            QVERIFY(f->gridPage()->isVisible());
        }
        const int row = f->File2->currentRow();
        sendKey(target, QEvent::KeyRelease, key);
        QVERIFY(handled());
        QCOMPARE(f->File2->currentRow(), row);
        // Pressed again in the window, the release acts.
        sendKey(target, QEvent::KeyPress, key);
        sendKey(target, QEvent::KeyRelease, key);
        QTRY_COMPARE(f->File2->currentRow(), key == Qt::Key_Alt ? row + 1 : row - 1);
    }

    // The window in front, which an activation of the main window (its
    // taskbar entry, Alt+Tab, the window list) hands the keys to: a modal
    // window, else the viewer, else the grid.
    void theWindowInFront()
    {
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        testing::BuiltBrowser browser(fx);
        pictavo::OwnerWindow *owner = browser.owner.get();
        pictavo::ThumbnailGridWindow *f = browser.f;
        QCOMPARE(owner->windowInFront(), static_cast<QWidget *>(f));
        pictavo::ViewerWindow *v = PictavoFixture::openViewer(f);
        // The viewer is inside the main window: the main window activated,
        // the viewer takes the keys.
        QCOMPARE(owner->windowInFront(), static_cast<QWidget *>(f));
        f->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(f));
        QTRY_VERIFY(v->isAncestorOf(QApplication::focusWidget()));
        v->close();
        QTRY_VERIFY(!f->viewer());

        f->btnADD_Click();
        QWidget *edit = f->frmEdit();
        QCOMPARE(owner->windowInFront(), edit);
        f->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), edit);
        f->frmEdit()->btn1->click();
        QCOMPARE(owner->windowInFront(), static_cast<QWidget *>(f));

        // The About box over the grid, which waits for nothing: the grid
        // activated keeps the keys, the box above it.
        f->frmMenu()->mnuAbout_Click();
        auto *about = f->findChild<common::ui::About *>();
        QVERIFY(about);
        QTRY_VERIFY(about->isVisible());
        f->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(f));
        QVERIFY(handled());
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(f));
        about->close();
    }

    // The viewer is shown inside the main window, which covers the screen
    // while it shows: the viewer takes the keys (Tab stays among its own
    // controls, Esc closes it alone), the window manager's close (Alt+F4, the
    // taskbar's Close) closes the viewer first, and when it has gone the main
    // window is as it was and the grid's control that had the keys has them.
    void theViewerIsShownInsideTheMainWindow()
    {
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        fx.addPicture(QStringLiteral("b.png"));
        fx.addPicture(QStringLiteral("c.png"));
        testing::BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        QSignalSpy ended(f, &pictavo::ThumbnailGridWindow::programEnded);
        QVERIFY(!f->windowIcon().isNull()); // the program's own icon
        f->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(f));
        const QRect before = f->geometry();
        QVERIFY(!(f->windowState() & Qt::WindowFullScreen));
        // The start's focus timer has had its turn: when it comes under the
        // viewer is a row of gridActionsUnderTheViewer.
        f->Timer5_Timer();

        for (const QString &how : {QStringLiteral("Esc"), QStringLiteral("window manager")}) {
            f->File2->setFocus();
            pictavo::ViewerWindow *v = PictavoFixture::openViewer(f, 1);
            QVERIFY(v && v->isVisible() && !v->isWindow());
            QVERIFY(f->windowState() & Qt::WindowFullScreen);
            QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(f));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(v->VScroll2));
            for (int i = 0; i < 4; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QVERIFY(v->isAncestorOf(QApplication::focusWidget()));
            }
            if (how == QLatin1String("Esc")) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            } else {
                browser.owner->windowManagerClose();
            }
            QTRY_VERIFY(!f->viewer());
            QVERIFY(handled());
            QCOMPARE(ended.count(), 0);
            QVERIFY(f->isVisible());
            QVERIFY(!(f->windowState() & Qt::WindowFullScreen));
            QCOMPARE(f->geometry(), before);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->File2));
            // The grid takes the keys again: Control steps its selection back.
            const int row = f->File2->currentRow();
            QTest::keyClick(f->File2, Qt::Key_Control);
            QTRY_COMPARE(f->File2->currentRow(), row - 1);
        }
        // Without the viewer, the window manager's close is the program's.
        browser.owner->windowManagerClose();
        QTRY_COMPARE(ended.count(), 1);
    }

    // What the grid does while the viewer shows reaches neither the viewer's
    // keys nor the screen: the grid's page is hidden. Each action takes
    // effect on the grid when the viewer closes (by Esc, which closes the
    // viewer only): the keys go to the control the grid chose meanwhile, or
    // back to the one that had them.
    void gridActionsUnderTheViewer_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("keysAfter");
        // The start's focus to the Menu button comes too late: the user has
        // opened the viewer since, and the keys go back where they were.
        QTest::newRow("Timer5") << "Timer5"
                                << "File2";
        // The side panel, sliding out when the viewer opened, ends its slide
        // with the scroll bar taking the keys.
        QTest::newRow("the side panel's slide-out") << "slide-out"
                                                    << "VScroll1";
        // The double click that opened the viewer: its first click selected
        // the cell and gave the file list the keys; the rest of it, under
        // the viewer, reaches nothing.
        QTest::newRow("a click's remainder") << "click"
                                             << "File2";
    }
    void gridActionsUnderTheViewer()
    {
        QFETCH(QString, action);
        QFETCH(QString, keysAfter);
        PictavoFixture fx;
        // More than a screen of cells: the grid has its scroll bar.
        for (int i = 0; i < 40; ++i)
            fx.addPicture(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')));
        auto owner = fx.start();
        testing::OwnerDeleter deleter{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        QSignalSpy ended(f, &pictavo::ThumbnailGridWindow::programEnded);
        f->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(f));
        // The start's focus timer, which each build starts again, comes only
        // in its own row.
        const auto timer5InItsRow = [&] {
            if (action != QLatin1String("Timer5"))
                f->Timer5->stop();
        };
        PictavoFixture::build(f);
        timer5InItsRow();
        f->File2->setFocus();
        if (action == QLatin1String("slide-out"))
            f->btn0_Click();
        if (action == QLatin1String("click")) {
            // The grid at its top, where the second cell shows.
            f->VScroll1->setValue(0);
            QVERIFY(f->cell(2).hit->isVisible());
            QTest::mouseDClick(f->windowHandle(), Qt::LeftButton, {}, cellCentre(f, 2));
        } else {
            f->File2->setCurrentRow(1);
            f->openViewer();
        }
        pictavo::ViewerWindow *v = f->viewer();
        QVERIFY(v && f->viewerShown());
        QVERIFY(!f->gridPage()->isVisible());
        QVERIFY(v->isEnabled());
        QTRY_VERIFY(viewerHasTheKeys(f));

        if (action == QLatin1String("Timer5")) {
            f->Timer5_Timer();
        } else if (action == QLatin1String("slide-out")) {
            for (int ticks = 0; f->Timer3->isActive() && ticks < 1000; ++ticks)
                f->Timer3_Timer();
            QVERIFY(!f->Timer3->isActive());
        }
        QVERIFY(handled());
        // The viewer keeps the keys: Down zooms the picture in.
        QVERIFY(viewerHasTheKeys(f));
        QVERIFY(!f->gridPage()->isVisible());
        QTRY_VERIFY(!v->renderPending());
        const QRect before = v->Image1->geometry();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(v->Image1->geometry() != before);
        QVERIFY(viewerHasTheKeys(f));

        // Esc closes the viewer alone; the grid shows as the action left it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!f->viewer());
        QVERIFY(handled());
        QCOMPARE(ended.count(), 0);
        QVERIFY(f->gridPage()->isVisible() && f->gridPage()->isEnabled());
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), keysAfter);
        if (action == QLatin1String("slide-out"))
            QVERIFY(f->StripLabel->isVisible());
        if (action == QLatin1String("click"))
            QCOMPARE(f->File2->currentRow(), 1);
    }

    // A click that closes the viewer or the GIF window ends there: the
    // second press of the double click, over a thumbnail of the grid shown
    // again, neither opens the viewer again nor selects the cell. The next
    // click on the grid is a click of its own.
    void aClickThatClosesTheViewerEndsThere_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("the GIF window playing") << "a.gif";
        QTest::newRow("the viewer") << "b.png";
    }
    void aClickThatClosesTheViewerEndsThere()
    {
        QFETCH(QString, file);
        PictavoFixture fx;
        fx.setKeys({{"anigifp", "1"}});
        fx.addBytes(QStringLiteral("a.gif"), giftest::animatedGif(5));
        fx.addPicture(QStringLiteral("b.png"));
        fx.addPicture(QStringLiteral("c.png"));
        fx.addPicture(QStringLiteral("d.png"));
        testing::BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        f->Timer5->stop();
        f->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(f));
        const int row = file == QLatin1String("a.gif") ? 0 : 1;
        pictavo::ViewerWindow *v = PictavoFixture::openViewer(f, row);
        QVERIFY(v);
        QCOMPARE(v->gifWindow()->isVisible(), row == 0);
        QTRY_VERIFY(!v->renderPending());

        // The third cell lies under the pointer, in the grid's page.
        const QPoint at = cellCentre(f, 3);
        QTest::mouseDClick(f->windowHandle(), Qt::LeftButton, {}, at);
        QVERIFY2(!f->viewerShown(), "the double click opened the viewer again");
        QTRY_VERIFY(!f->viewer());
        QVERIFY(handled());
        QVERIFY(!f->viewerShown());
        QCOMPARE(f->File2->currentRow(), row);

        QTest::mouseClick(f->windowHandle(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(f->File2->currentRow(), 2);
        QVERIFY(!f->viewer());
    }

    // The Menu key in the viewer and in the GIF window opens no menu of the
    // focus holder the user cannot see; the next Esc closes the viewer.
    void theMenuKeyOpensNoMenuOfAControlOutOfSight_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("the GIF window") << "a.gif";
        QTest::newRow("the viewer") << "b.png";
    }
    void theMenuKeyOpensNoMenuOfAControlOutOfSight()
    {
        QFETCH(QString, file);
        PictavoFixture fx;
        fx.setKeys({{"anigifp", "1"}});
        fx.addBytes(QStringLiteral("a.gif"), giftest::animatedGif(5));
        fx.addPicture(QStringLiteral("b.png"));
        testing::BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        QSignalSpy ended(f, &pictavo::ThumbnailGridWindow::programEnded);
        f->Timer5->stop();
        f->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(f));
        pictavo::ViewerWindow *v = PictavoFixture::openViewer(f, file == QLatin1String("a.gif") ? 0 : 1);
        QVERIFY(v);
        pictavo::GifWindow *g = v->gifWindow();
        QWidget *holder = g->isVisible() ? static_cast<QWidget *>(g->VScroll2) : v->VScroll2;
        holder->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), holder);

        // As the system sends the Menu key: a context menu event of the
        // keyboard to the widget with the keys. A menu it opened waits in a
        // loop of its own: it is closed from there and counted.
        int menus = 0;
        QTimer::singleShot(0, f, [&menus] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                ++menus;
                popup->close();
            }
        });
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, holder->rect().center(),
                                  holder->mapToGlobal(holder->rect().center()));
        QApplication::sendEvent(holder, &menuKey);
        QVERIFY(handled());
        QCOMPARE(menus, 0);
        QVERIFY(!QApplication::activePopupWidget());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!f->viewer());
        QVERIFY(handled());
        QCOMPARE(ended.count(), 0);
    }

    // While the viewer shows, the window keeps the screen covered: when the
    // window manager takes full screen away (its full-screen toggle, a
    // maximise), the program asks for it again. A minimise stays a minimise.
    void theViewerKeepsTheScreenCovered_data()
    {
        QTest::addColumn<int>("taken");
        QTest::newRow("the full-screen toggle") << int(Qt::WindowNoState);
        QTest::newRow("a maximise") << int(Qt::WindowMaximized);
    }
    void theViewerKeepsTheScreenCovered()
    {
        QFETCH(int, taken);
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        testing::BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        const QRect before = f->geometry();
        QVERIFY(PictavoFixture::openViewer(f));
        QVERIFY(f->windowState() & Qt::WindowFullScreen);
        f->setWindowState(Qt::WindowStates(taken));
        QTRY_VERIFY(f->windowState() & Qt::WindowFullScreen);
        QVERIFY(f->viewerShown());

        f->setWindowState(Qt::WindowMinimized);
        QVERIFY(handled());
        QVERIFY(f->isMinimized());
        f->setWindowState(Qt::WindowNoState);
        QTRY_VERIFY(f->windowState() & Qt::WindowFullScreen);

        // Closed, the viewer leaves the window as it was.
        f->viewer()->close();
        QTRY_VERIFY(!f->viewer());
        QVERIFY(handled());
        QVERIFY(!(f->windowState() & Qt::WindowFullScreen));
        QCOMPARE(f->geometry(), before);
    }

    // Settings or the link name dialog waiting over the grid: the main window
    // still takes the keys for the window manager (its window list and
    // taskbar bring the program back through it), and activated it hands
    // them to the dialog.
    void aBlockedMainWindowHandsTheKeysToItsDialog_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("Settings") << "settings";
        QTest::newRow("link name dialog") << "link name";
    }
    void aBlockedMainWindowHandsTheKeysToItsDialog()
    {
        QFETCH(QString, dialog);
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        testing::BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        QPointer<QWidget> waiting;
        if (dialog == QLatin1String("settings")) {
            auto *set = new pictavo::SettingsDialog(f);
            set->setAttribute(Qt::WA_DeleteOnClose);
            set->show();
            waiting = set;
        } else {
            f->btnADD_Click();
            waiting = f->frmEdit();
        }
        QTRY_COMPARE(QApplication::activeWindow(), waiting.data());
        QCOMPARE(QApplication::activeModalWidget(), waiting.data());
        QVERIFY(!f->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        f->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), waiting.data());
        QVERIFY(!f->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        if (auto *set = qobject_cast<pictavo::SettingsDialog *>(waiting.data()))
            set->btn1->click();
        else
            f->frmEdit()->btn1->click();
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    // The colour dialog over Settings over the grid: the program minimised
    // and restored, Settings comes back under its colour dialog and still
    // blocked by it, the colour dialog in front.
    void aRestoreKeepsTheDialogOverADialog()
    {
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        testing::BuiltBrowser browser(fx);
        pictavo::OwnerWindow *owner = browser.owner.get();
        pictavo::ThumbnailGridWindow *f = browser.f;
        auto *set = new pictavo::SettingsDialog(f);
        set->setAttribute(Qt::WA_DeleteOnClose);
        set->show();
        QDialog colour(set);
        colour.setWindowModality(Qt::ApplicationModal);
        bool blockedAfterRestore = false;
        QWidget *frontAfterRestore = nullptr;
        QTimer::singleShot(0, owner, [&] {
            f->setWindowState(Qt::WindowMinimized);
            f->setWindowState(Qt::WindowNoState);
            blockedAfterRestore = QApplication::activeModalWidget() == &colour && !set->isMinimized() &&
                                  set->isVisible() && colour.isVisible() && !colour.isMinimized();
            frontAfterRestore = owner->windowInFront();
            colour.reject();
        });
        colour.exec();
        QVERIFY(blockedAfterRestore);
        QCOMPARE(frontAfterRestore, static_cast<QWidget *>(&colour));
        set->btn1->click();
    }
};

TAB_TEST_MAIN(TestPictavoWindows)
#include "tst_pictavo_windows.moc"
