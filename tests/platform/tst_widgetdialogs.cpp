// The real message box: it belongs to the window asked for, else to the
// active one, else (right after another box closed, when no window is active)
// to the program's topmost window, and stays above a topmost owner.

#include "platform/dialogs.h"
#include "platform/ui/widgetdialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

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
    void initTestCase() { plat::ui::installWidgetDialogs(); }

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
};

QTEST_MAIN(TestWidgetDialogs)
#include "tst_widgetdialogs.moc"
