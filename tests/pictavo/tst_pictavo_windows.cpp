// The picture browser's windows among each other: a window is not destroyed
// while a box or dialog of one of its handlers waits; a key release acts only
// in the window that saw its press; the window in front takes the keys when
// the main window is activated under it; the program's close while a box
// waits goes to the box; the program's other windows
// come back whole after a minimise of any of them.

#include "common/ui/about.h"
#include "pictavo/gifwindow.h"
#include "pictavo/linknamedialog.h"
#include "pictavo/popupmenus.h"
#include "pictavo/settingsdialog.h"
#include "pictavofixture.h"
#include "platform/dialogs.h"
#include "platform/ui/windowrules.h"
#include "tests/support/scripteddialogs.h"

#include <functional>
#include <memory>
#include <QDialog>
#include <QEventLoop>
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

    // A press, then the window loses the keys (a box opens over it, Alt+Tab
    // to another program): the release that comes back later does not act,
    // in the viewer, the GIF window and the grid alike (the grid's selection
    // stays where it was).
    void aPressBeforeTheWindowLostTheKeysIsForgotten_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("viewer") << "viewer";
        QTest::newRow("GIF window") << "gif";
        QTest::newRow("grid") << "grid";
    }

    void aPressBeforeTheWindowLostTheKeysIsForgotten()
    {
        QFETCH(QString, window);
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        fx.addPicture(QStringLiteral("b.png"));
        fx.addPicture(QStringLiteral("c.png"));
        testing::BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        QWidget *w = f;
        QWidget *target = f->File2;
        if (window != QLatin1String("grid")) {
            pictavo::ViewerWindow *v = PictavoFixture::openViewer(f, 1);
            w = window == QLatin1String("gif") ? static_cast<QWidget *>(v->gifWindow()) : v;
            target = window == QLatin1String("gif") ? static_cast<QWidget *>(v->gifWindow()->VScroll2) : v->VScroll2;
        } else
            f->File2->setCurrentRow(1);
        sendKey(target, QEvent::KeyPress, Qt::Key_Alt);
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(w, &deactivate);
        sendKey(target, QEvent::KeyRelease, Qt::Key_Alt);
        QVERIFY(handled());
        QCOMPARE(f->File2->currentRow(), 1);
        // Pressed again in the window, the release acts.
        sendKey(target, QEvent::KeyPress, Qt::Key_Alt);
        sendKey(target, QEvent::KeyRelease, Qt::Key_Alt);
        QTRY_COMPARE(f->File2->currentRow(), 2);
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

    // Closed from the taskbar while a box waits, the program does not end:
    // the close goes to the box, which takes it as its cancel-like answer.
    void aCloseOfTheOwnerGoesToTheWaitingBox()
    {
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        testing::BuiltBrowser browser(fx);
        pictavo::OwnerWindow *owner = browser.owner.get();
        QSignalSpy ended(browser.f, &pictavo::ThumbnailGridWindow::programEnded);
        QDialog box(browser.f);
        box.setWindowModality(Qt::ApplicationModal);
        bool closedByOwner = false;
        bool openWhenClosed = false;
        QTimer::singleShot(0, owner, [&] {
            openWhenClosed = box.isVisible() && QApplication::activeModalWidget() == &box;
            owner->close();
        });
        connect(&box, &QDialog::rejected, &box, [&] { closedByOwner = true; });
        // A close that never reaches the box fails the test instead of
        // leaving it waiting.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, &box, [&box] { box.done(QDialog::Accepted); });
        guard.start(120000);
        box.exec();
        guard.stop();
        QVERIFY(openWhenClosed);
        QVERIFY(closedByOwner);
        QVERIFY(handled());
        QCOMPARE(ended.count(), 0);
        QVERIFY(browser.f->isVisible());
        // Without a box, the close ends the program.
        owner->close();
        QTRY_COMPARE(ended.count(), 1);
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
