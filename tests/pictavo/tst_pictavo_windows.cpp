// The picture browser's windows among each other: a window is not destroyed
// while a box or dialog of one of its handlers waits; a key release acts only
// in the window that saw its press; the window in front takes the keys when
// the owner window or the grid under the viewer is activated; a close of the
// owner window while a box waits goes to the box; the program's other windows
// come back whole after a minimise of any of them.

#include "common/ui/about.h"
#include "pictavo/gifwindow.h"
#include "pictavo/linknamedialog.h"
#include "pictavo/popupmenus.h"
#include "pictavo/settingsdialog.h"
#include "pictavofixture.h"
#include "platform/dialogs.h"
#include "tests/support/scripteddialogs.h"

#include <functional>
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

void sendKey(QWidget *to, QEvent::Type type, int key)
{
    QKeyEvent e(type, key, Qt::NoModifier);
    QApplication::sendEvent(to, &e);
}

} // namespace

class TestPictavoWindows : public QObject {
    Q_OBJECT
private slots:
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
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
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
        QVERIFY(f->isEnabled());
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

    // A press, then the window loses the keys (a box opens over it): the
    // release that comes back later does not act.
    void aPressBeforeTheWindowLostTheKeysIsForgotten()
    {
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        fx.addPicture(QStringLiteral("b.png"));
        testing::BuiltBrowser browser(fx);
        pictavo::ViewerWindow *v = PictavoFixture::openViewer(browser.f);
        const int row = browser.f->File2->currentRow();
        sendKey(v->VScroll2, QEvent::KeyPress, Qt::Key_Alt);
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(v, &deactivate);
        sendKey(v->VScroll2, QEvent::KeyRelease, Qt::Key_Alt);
        QCOMPARE(browser.f->File2->currentRow(), row);
    }

    // The window in front, which an activation of the owner window or of the
    // grid hands the keys to: a modal window, else the viewer, else the grid.
    void theWindowInFront()
    {
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        testing::BuiltBrowser browser(fx);
        pictavo::OwnerWindow *owner = browser.owner.get();
        pictavo::ThumbnailGridWindow *f = browser.f;
        QCOMPARE(owner->windowInFront(), static_cast<QWidget *>(f));
        pictavo::ViewerWindow *v = PictavoFixture::openViewer(f);
        QCOMPARE(owner->windowInFront(), static_cast<QWidget *>(v));
        // The owner activated (Alt+Tab, its entry): the viewer takes the keys.
        owner->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(v));
        // The grid under the viewer activated: the same.
        f->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(v));
        v->close();
        QTRY_VERIFY(!f->viewer());

        f->btnADD_Click();
        QWidget *edit = f->frmEdit();
        QCOMPARE(owner->windowInFront(), edit);
        owner->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), edit);
        f->frmEdit()->btn1->click();
        QCOMPARE(owner->windowInFront(), static_cast<QWidget *>(f));

        // The About box over the grid: the owner activated hands it the
        // keys; the grid clicked on keeps them.
        f->frmMenu()->mnuAbout_Click();
        auto *about = f->findChild<common::ui::About *>();
        QVERIFY(about);
        QTRY_VERIFY(about->isVisible());
        owner->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(about));
        f->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(f));
        QTest::qWait(50);
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(f));
        about->close();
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
        QTimer::singleShot(0, owner, [&] {
            owner->close();
            QTimer::singleShot(2000, &box, [&box] { box.done(QDialog::Accepted); });
        });
        connect(&box, &QDialog::rejected, &box, [&] { closedByOwner = true; });
        box.exec();
        QVERIFY(closedByOwner);
        QCOMPARE(ended.count(), 0);
        QVERIFY(browser.f->isVisible());
        // Without a box, the close ends the program.
        owner->close();
        QCOMPARE(ended.count(), 1);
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
            owner->setWindowState(Qt::WindowMinimized);
            owner->setWindowState(Qt::WindowNoState);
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
