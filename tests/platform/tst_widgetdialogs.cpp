// The real message box: it belongs to the window asked for, else to the
// active one, else (right after another box closed, when no window is active)
// to the program's topmost window, and stays above a topmost owner; with the
// captions fitting installed, as in every program, it shows its text in the
// program's font and grows to it. The real file dialog shows each filter's
// description once and lists its files. A box that waits is never left
// minimised behind the window it blocks, the file dialog's own boxes
// included, and a dialog whose owner goes while it waits is not deleted
// twice.

#include "platform/dialogs.h"
#include "platform/ui/captionfit.h"
#include "platform/ui/widgetdialogs.h"
#include "platform/ui/windowrules.h"
#include "tests/support/scripteddialogs.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

// Gives a message box's text Qt's first width of 100 pixels when it is first
// shown, before the box has laid it out: the order in which the fitting once
// fitted the text to that width and left it unreadable.
class NarrowTextFirst : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("qt_msgbox_label") &&
            !watched->property("narrowedFirst").toBool()) {
            auto *label = static_cast<QLabel *>(watched);
            label->setProperty("narrowedFirst", true);
            label->resize(100, label->height());
        }
        return false;
    }
};

} // namespace

class TestWidgetDialogs : public QObject {
    Q_OBJECT

    struct Seen {
        QPointer<QWidget> owner;
        bool topmost = false;
    };
    // Shows a real box and answers it from the event loop the box runs.
    static Seen showBox(QWidget *parent)
    {
        Seen seen;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&seen, &answer] {
            QMessageBox *box = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
                    box = b;
            if (!box)
                return;
            answer.stop();
            seen.owner = box->parentWidget();
            seen.topmost = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            box->done(QMessageBox::Ok);
        });
        answer.start(0);
        plat::msgBox(QStringLiteral("Folder not Found"), plat::vbOKOnly, QString(), parent);
        return seen;
    }

private Q_SLOTS:
    void initTestCase()
    {
        plat::ui::installWidgetDialogs();
        plat::ui::installCaptionFitting(*qApp);
        // As every program's start does: the keys that reach a window a box
        // blocks go on to the box.
        plat::ui::passFocusToWaitingWindows();
        // Installed after the fitting, so it sees each event first.
        qApp->installEventFilter(new NarrowTextFirst(qApp));
    }

    void ownerOfABox_data()
    {
        QTest::addColumn<bool>("topmostWindow");
        QTest::addColumn<bool>("askForChild");
        QTest::newRow("no window active, a topmost window shown") << true << false;
        QTest::newRow("no window active, a plain window shown") << false << false;
        QTest::newRow("a control of the topmost window asked for") << true << true;
    }
    void ownerOfABox()
    {
        QFETCH(bool, topmostWindow);
        QFETCH(bool, askForChild);
        QWidget plainWindow;
        plainWindow.setObjectName(QStringLiteral("plain"));
        QWidget main(nullptr, topmostWindow ? Qt::Window | Qt::WindowStaysOnTopHint : Qt::Window);
        main.setObjectName(QStringLiteral("main"));
        auto *child = new QWidget(&main);
        if (topmostWindow)
            plainWindow.show();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // As after another box closed: no window active.
        QApplication::setActiveWindow(nullptr);
        QCOMPARE(QApplication::activeWindow(), nullptr);

        const Seen seen = showBox(askForChild ? child : nullptr);
        QCOMPARE(seen.owner.data(), &main);
        QCOMPARE(seen.topmost, topmostWindow);
    }

    // Meanwhile another window of the program took the focus: when the box
    // closes, the window it belongs to is active again.
    void ownerIsActiveAgainAfterTheBox()
    {
        QWidget owner;
        owner.setObjectName(QStringLiteral("owner"));
        QWidget other;
        other.setObjectName(QStringLiteral("other"));
        owner.show();
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&answer, &other] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible()) {
                    answer.stop();
                    other.activateWindow();
                    b->done(QMessageBox::Ok);
                }
        });
        answer.start(0);
        plat::msgBox(QStringLiteral("Not found"), plat::vbExclamation, QStringLiteral("Not found"), &owner);
        QTRY_COMPARE(QApplication::activeWindow(), &owner);
    }

    // A box that waits for an answer offers no minimise or maximise and is
    // owned by the window it blocks. Minimised on its own while that window
    // is shown, it comes back; minimised with its program, it stays
    // out of sight until the window it blocks is restored or activated, and
    // then it is in front and active again.
    void waitingBoxComesBack_data()
    {
        QTest::addColumn<bool>("withProgram");
        QTest::addColumn<bool>("byActivation");
        QTest::addColumn<bool>("boxFirst");
        QTest::newRow("the box minimised on its own") << false << false << false;
        QTest::newRow("minimised with the program, the owner restored") << true << false << false;
        QTest::newRow("minimised with the program, the owner activated") << true << true << false;
        // IceWM takes a window's transients down before the window, and on a
        // busy machine the owner's minimise can reach the program a moment
        // after the box's.
        QTest::newRow("minimised with the program, the box a moment first") << true << false << true;
    }
    void waitingBoxComesBack()
    {
        QFETCH(bool, withProgram);
        QFETCH(bool, byActivation);
        QFETCH(bool, boxFirst);
        QWidget owner;
        owner.setObjectName(QStringLiteral("owner"));
        owner.resize(300, 200);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QStringList faults;
        bool answered = false;
        QPointer<QMessageBox> box;
        int step = 0;
        QTimer drive;
        const QDeadlineTimer deadline(60000);
        auto fail = [&](const QString &why) {
            faults << why;
            drive.stop();
            if (box)
                box->done(QMessageBox::Ok);
        };
        QObject::connect(&drive, &QTimer::timeout, [&] {
            if (deadline.hasExpired())
                return fail(QStringLiteral("step %1 did not end").arg(step));
            switch (step) {
            case 0: // the box is shown
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *b = qobject_cast<QMessageBox *>(w);
                        b && b->isVisible() && b->windowHandle() && b->windowHandle()->isExposed())
                        box = b;
                if (!box)
                    return;
                if (box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
                    return fail(QStringLiteral("the box offers a minimise or maximise"));
                if (box->windowHandle()->transientParent() != owner.windowHandle())
                    return fail(QStringLiteral("the box is not owned by the window it blocks"));
                if (withProgram && !boxFirst)
                    owner.setWindowState(Qt::WindowMinimized);
                box->setWindowState(Qt::WindowMinimized);
                if (withProgram && boxFirst)
                    QTimer::singleShot(200, &owner, [&owner] { owner.setWindowState(Qt::WindowMinimized); });
                step = 1;
                return;
            case 1: // the box on its own comes back; with its program it stays
                if (!box)
                    return fail(QStringLiteral("the box went"));
                if (!withProgram) {
                    if (box->isMinimized())
                        return;
                    step = 3;
                    return;
                }
                if (!owner.isMinimized())
                    return;
                // This tick comes once the program has handled what the
                // minimise posted (posted events go before a timer's tick).
                step = 4;
                return;
            case 4: // with its program, the box stays minimised
                if (!box)
                    return fail(QStringLiteral("the box went"));
                if (!box->isMinimized())
                    return fail(QStringLiteral("the box came back while its program was minimised"));
                if (byActivation) {
                    owner.activateWindow();
                } else {
                    owner.setWindowState(Qt::WindowNoState);
                }
                step = 2;
                return;
            case 2: // back with its owner
                if (!box || box->isMinimized() || owner.isMinimized())
                    return;
                step = 3;
                return;
            case 3: // in front and active
                if (QApplication::activeWindow() != box)
                    return;
                drive.stop();
                answered = true;
                box->done(QMessageBox::Ok);
                return;
            }
        });
        drive.start(10);
        const int result = plat::msgBox(QStringLiteral("Do you want to delete the current skin: Blue ?"),
                                        plat::vbQuestion | plat::vbYesNo, QStringLiteral("Add Confirm"), &owner);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));
        QVERIFY(answered);
        QCOMPARE(result, int(plat::vbNo));
        QTRY_COMPARE(QApplication::activeWindow(), &owner);
    }

    // The window a dialog belongs to is deleted while the dialog waits (a
    // handler that ran meanwhile closed it): the dialog goes with it, the
    // answer is the cancel-like one, and nothing is deleted twice.
    void ownerDeletedWhileTheDialogWaits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("message box") << "message";
        QTest::newRow("input box") << "input";
        QTest::newRow("colour dialog") << "color";
        QTest::newRow("font dialog") << "font";
        QTest::newRow("file dialog") << "file";
    }
    void ownerDeletedWhileTheDialogWaits()
    {
        QFETCH(QString, kind);
        QPointer<QWidget> owner = new QWidget;
        owner->show();
        QVERIFY(QTest::qWaitForWindowExposed(owner));
        bool deleted = false;
        QTimer later;
        QObject::connect(&later, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            later.stop();
            deleted = true;
            delete owner.data();
        });
        later.start(10);
        bool cancelled = false;
        if (kind == QLatin1String("message"))
            cancelled = plat::msgBox(QStringLiteral("Overwrite?"), plat::vbYesNo, QStringLiteral("Confirm"), owner) ==
                        plat::vbNo;
        else if (kind == QLatin1String("input"))
            cancelled = !plat::dialogs().input({QStringLiteral("Please Enter The Password!"), {}, {}, owner});
        else if (kind == QLatin1String("color"))
            cancelled = !plat::dialogs().color({Qt::red, QString(), owner});
        else if (kind == QLatin1String("font"))
            cancelled = !plat::dialogs().font({QFont(), QString(), owner});
        else
            cancelled = !plat::dialogs().file({plat::FileRequest::Open, QString(), QDir::tempPath(), {}, 0, owner, {}});
        QVERIFY(deleted);
        QVERIFY(cancelled);
        QVERIFY(!owner);
    }

    // Many boxes in a row, each readable: its text in the program's font, at
    // least one line high, every line whole or wrapped, and the box wider
    // than the text's first word; a line too long for a box is wrapped.
    void messageBoxesReadable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("short") << "Folder not Found" << false;
        QTest::newRow("two lines") << "Error appear when load skin: Blue Sky\nSkin.ini is missing" << false;
        QTest::newRow("one long line")
            << "The name of the ZAV data base is too long for a shortcut on the Desktop: it has 250 bytes, the "
               "shortcut's file name (the name and \".desktop\") can hold at most 247."
            << true;
    }
    void messageBoxesReadable()
    {
        QFETCH(QString, text);
        QFETCH(bool, wraps);
        QWidget owner;
        owner.resize(300, 200);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        for (int i = 0; i < 8; ++i) {
            QStringList faults;
            bool seen = false;
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [&] {
                QMessageBox *box = nullptr;
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
                        box = b;
                if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
                    return;
                answer.stop();
                seen = true;
                auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
                const QFontMetrics program(box->font());
                const int firstWord = program.horizontalAdvance(text.section(QLatin1Char(' '), 0, 0));
                int widestLine = 0;
                for (const QString &line : text.split(QLatin1Char('\n')))
                    widestLine = qMax(widestLine, program.horizontalAdvance(line));
                if (!label || !label->property("narrowedFirst").toBool())
                    faults << QStringLiteral("the text was not seen first at 100 pixels");
                else if (label->font() != box->font())
                    faults
                        << QStringLiteral("text in %1, not %2").arg(label->font().toString(), box->font().toString());
                else if (label->wordWrap() != wraps)
                    faults << QStringLiteral("wrapped: %1").arg(label->wordWrap());
                else if (label->height() < program.height() * (wraps ? 2 : int(text.count(QLatin1Char('\n')) + 1)))
                    faults << QStringLiteral("text %1 pixels high").arg(label->height());
                else if (!wraps && label->width() < widestLine)
                    faults << QStringLiteral("text %1 pixels wide, needs %2").arg(label->width()).arg(widestLine);
                else if (label->width() < firstWord || box->width() <= firstWord)
                    faults << QStringLiteral("box %1 pixels wide").arg(box->width());
                box->done(QMessageBox::Ok);
            });
            answer.start(0);
            plat::msgBox(text, plat::vbExclamation, QStringLiteral("Info"), &owner);
            QVERIFY(seen);
            QVERIFY2(faults.isEmpty(),
                     qPrintable(QStringLiteral("box %1: ").arg(i) + faults.join(QLatin1String(", "))));
        }
    }

    // A box the file dialog shows of its own (a name typed that is no file)
    // waits as every box does: no taskbar entry of its own, owned by the
    // dialog it blocks, back when minimised on its own, back in
    // front with its program, and the dialog under it is blocked.
    void fileDialogsOwnBoxWaits_data()
    {
        QTest::addColumn<bool>("withProgram");
        QTest::newRow("the box minimised on its own") << false;
        QTest::newRow("minimised with the program, the owner restored") << true;
    }
    void fileDialogsOwnBoxWaits()
    {
        QFETCH(bool, withProgram);
        QTemporaryDir dir;
        QWidget owner;
        owner.setObjectName(QStringLiteral("owner"));
        owner.resize(300, 200);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QStringList faults;
        bool answered = false;
        QPointer<QFileDialog> dialog;
        QPointer<QMessageBox> box;
        int step = 0;
        QTimer drive;
        const QDeadlineTimer deadline(60000);
        auto fail = [&](const QString &why) {
            faults << why;
            drive.stop();
            if (box)
                box->done(QMessageBox::Ok);
            if (dialog)
                dialog->reject();
        };
        QObject::connect(&drive, &QTimer::timeout, [&] {
            if (deadline.hasExpired())
                return fail(QStringLiteral("step %1 did not end").arg(step));
            switch (step) {
            case 0: // the file dialog is shown: a missing name is typed
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                        dialog = d;
                if (!dialog || !dialog->windowHandle() || !dialog->windowHandle()->isExposed())
                    return;
                if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    name->setText(QStringLiteral("missing.jpg"));
                else
                    return fail(QStringLiteral("the file dialog has no name to type"));
                step = 1;
                // Out of the drive's tick: the box waits in the accept.
                QTimer::singleShot(0, dialog,
                                   [&dialog] { QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection); });
                return;
            case 1: // the dialog's own box is shown
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *b = qobject_cast<QMessageBox *>(w);
                        b && b->isVisible() && b->windowHandle() && b->windowHandle()->isExposed())
                        box = b;
                if (!box)
                    return;
                if (!plat::ui::keptOffTaskbar(box))
                    return fail(QStringLiteral("the box has a taskbar entry of its own"));
                if (box->windowHandle()->transientParent() != dialog->windowHandle())
                    return fail(QStringLiteral("the box is not owned by the dialog it blocks"));
                if (withProgram) {
                    owner.setWindowState(Qt::WindowMinimized);
                    dialog->setWindowState(Qt::WindowMinimized);
                }
                box->setWindowState(Qt::WindowMinimized);
                step = withProgram ? 2 : 3;
                return;
            case 2: // with its program the box stays minimised, then the owner comes back
                if (!box)
                    return fail(QStringLiteral("the box went"));
                if (!box->isMinimized())
                    return fail(QStringLiteral("the box came back while its program was minimised"));
                owner.setWindowState(Qt::WindowNoState);
                step = 3;
                return;
            case 3: // back in front of the dialog, and active
                if (!box)
                    return fail(QStringLiteral("the box went"));
                if (box->isMinimized() || dialog->isMinimized() || QApplication::activeWindow() != box)
                    return;
                drive.stop();
                answered = true;
                box->done(QMessageBox::Ok);
                dialog->reject();
                return;
            }
        });
        drive.start(10);
        plat::FileRequest request;
        request.mode = plat::FileRequest::Open;
        request.initialPath = dir.path();
        request.parent = &owner;
        QCOMPARE(plat::dialogs().file(request), std::nullopt);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));
        QVERIFY(answered);
    }

    // The save dialog puts the default extension on a name typed without
    // one before it checks the name: over a file that is there it asks about
    // that file (Yes gives its name, No keeps the dialog open and nothing
    // is chosen); a new name comes back as withDefaultSuffix makes it.
    void saveDialogChecksTheNameWithItsExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer"); // 0: no question
        QTest::addColumn<QString>("chosen");
        QTest::newRow("without extension, Yes") << "victim" << int(plat::vbYes) << "victim.jpg";
        QTest::newRow("without extension, No") << "victim" << int(plat::vbNo) << "";
        QTest::newRow("with extension, Yes") << "victim.jpg" << int(plat::vbYes) << "victim.jpg";
        QTest::newRow("with extension, No") << "victim.jpg" << int(plat::vbNo) << "";
        QTest::newRow("new name") << "fresh" << 0 << "fresh.jpg";
        QTest::newRow("new name with a dot") << "fresh.copy" << 0 << "fresh.copy";
    }
    void saveDialogChecksTheNameWithItsExtension()
    {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, chosen);
        QTemporaryDir dir;
        const QString victim = dir.filePath(QStringLiteral("victim.jpg"));
        {
            QFile f(victim);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write("earlier") == 7);
        }
        QStringList faults;
        QString question;
        QPointer<QFileDialog> dialog;
        int step = 0;
        QTimer drive;
        const QDeadlineTimer deadline(60000);
        QObject::connect(&drive, &QTimer::timeout, [&] {
            if (deadline.hasExpired()) {
                faults << QStringLiteral("step %1 did not end").arg(step);
                drive.stop();
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
                        b->done(QMessageBox::No);
                if (dialog)
                    dialog->reject();
                return;
            }
            switch (step) {
            case 0: // the dialog is shown: the name is typed and accepted
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                        dialog = d;
                if (!dialog)
                    return;
                if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
                    name->setText(typed);
                } else {
                    faults << QStringLiteral("the file dialog has no name to type");
                    drive.stop();
                    dialog->reject();
                    return;
                }
                step = 1;
                // Out of the drive's tick: a question waits in the accept.
                QTimer::singleShot(0, dialog,
                                   [&dialog] { QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection); });
                return;
            case 1: // the question, when one comes
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible()) {
                        question = b->text();
                        if (answer == 0) {
                            faults << QStringLiteral("an unexpected question: ") + question;
                            b->done(QMessageBox::No);
                        } else {
                            b->button(answer == plat::vbYes ? QMessageBox::Yes : QMessageBox::No)->click();
                        }
                        step = 2;
                        return;
                    }
                return;
            case 2: // after No the dialog is still open: cancelled
                if (dialog && dialog->isVisible()) {
                    drive.stop();
                    dialog->reject();
                }
                return;
            }
        });
        drive.start(10);
        plat::FileRequest request;
        request.mode = plat::FileRequest::Save;
        request.initialPath = dir.path();
        request.filters = plat::fileFilters(QStringLiteral("Files (*.jpg) |*.jpg"));
        request.defaultSuffix = QStringLiteral("jpg");
        const std::optional<QString> result = plat::dialogs().file(request);
        drive.stop();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));
        if (answer != 0)
            QCOMPARE(question, QStringLiteral("victim.jpg already exists.\nDo you want to replace it?"));
        if (chosen.isEmpty()) {
            QCOMPARE(result, std::nullopt);
        } else {
            QCOMPARE(result, std::optional<QString>(dir.filePath(chosen)));
            // The scripted dialogs of the tests take the same name.
            QCOMPARE(plat::withDefaultSuffix(dir.filePath(typed), request.defaultSuffix), *result);
        }
        QCOMPARE(question.isEmpty(), answer == 0);
        QFile f(victim);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("earlier"));
    }

    void fileDialogListsTheFilterFiles_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("save, one pattern")
            << int(plat::FileRequest::Save) << "Files (*.jpg) |*.jpg" << QStringList{"Files (*.jpg)"};
        QTest::newRow("open, several patterns")
            << int(plat::FileRequest::Open) << "ALL KIND( *.bmp,*.jpg,*.gif)|*.bmp;*.jpg;*.gif|GIF Files (*.gif)|*.gif"
            << QStringList{"ALL KIND( *.bmp,*.jpg,*.gif)", "GIF Files (*.gif)"};
    }
    void fileDialogListsTheFilterFiles()
    {
        QFETCH(int, mode);
        QFETCH(QString, system);
        QFETCH(QStringList, shown);
        QTemporaryDir dir;
        for (const char *name : {"photo.jpg", "notes.txt"}) {
            QFile f(dir.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QStringList types;
        QStringList listed;
        QTimer look;
        const QDeadlineTimer deadline(60000);
        QObject::connect(&look, &QTimer::timeout, [&] {
            QFileDialog *dialog = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                    dialog = d;
            if (!dialog)
                return;
            auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
            if (!combo || !view)
                return;
            // The folder is read in the background: wait for its files.
            listed.clear();
            for (int i = 0; i < view->model()->rowCount(view->rootIndex()); ++i)
                listed.append(view->model()->index(i, 0, view->rootIndex()).data().toString());
            if (!listed.contains(QStringLiteral("photo.jpg")) && !deadline.hasExpired())
                return;
            look.stop();
            for (int i = 0; i < combo->count(); ++i)
                types.append(combo->itemText(i));
            dialog->reject();
        });
        look.start(20);
        plat::FileRequest request;
        request.mode = plat::FileRequest::Mode(mode);
        request.initialPath = dir.path();
        request.filters = plat::fileFilters(system);
        QCOMPARE(plat::dialogs().file(request), std::nullopt);
        QCOMPARE(types, shown);
        QCOMPARE(listed, QStringList{QStringLiteral("photo.jpg")});
    }
};

TAB_TEST_MAIN(TestWidgetDialogs)
#include "tst_widgetdialogs.moc"
