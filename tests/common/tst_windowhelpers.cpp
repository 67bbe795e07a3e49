// Caption toggle, topmost band and the sizing guard of the record window;
// moving a borderless window with any mouse button.

#include "common/ui/dragwindow.h"
#include "common/ui/windowhelpers.h"
#include "tests/support/scripteddialogs.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

using common::ui::DragWindow;
using common::ui::MakeTopmost;
using common::ui::setGuardedSize;
using common::ui::StopSizing;
using common::ui::ToggleCaption;

namespace {

// A borderless window moved by a press on its background.
class DragSurface : public QWidget {
public:
    DragSurface() : QWidget(nullptr, Qt::FramelessWindowHint) {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        DragWindow(this, event->button());
        event->accept();
    }
};

// A move of the pointer with the given buttons held, as the window system
// reports it.
void moveWith(QWidget &w, QPoint local, Qt::MouseButtons held)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(w.mapToGlobal(local)), Qt::NoButton, held,
                     Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
}

} // namespace

class TestWindowHelpers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void toggleCaptionTwiceRestoresTheStyle()
    {
        QWidget w;
        const Qt::WindowFlags before = w.windowFlags();
        ToggleCaption(&w);
        QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
        ToggleCaption(&w);
        QCOMPARE(w.windowFlags(), before);
    }

    void topmostKeepsPlaceAndSize()
    {
        QWidget w;
        w.setGeometry(40, 50, 200, 100);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        MakeTopmost(&w);
        QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(w.isVisible());
        QCOMPARE(w.size(), QSize(200, 100));
    }

    // The window follows the pointer while the button that started the move
    // is held, and stops with its release, also when the release was missed
    // (a move with no button held).
    void dragFollowsOnlyWhileItsButtonIsHeld_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("releaseSeen");
        QTest::newRow("right, released") << int(Qt::RightButton) << true;
        QTest::newRow("middle, released") << int(Qt::MiddleButton) << true;
        QTest::newRow("left, released") << int(Qt::LeftButton) << true;
        QTest::newRow("right, release missed") << int(Qt::RightButton) << false;
        QTest::newRow("left, release missed") << int(Qt::LeftButton) << false;
    }
    void dragFollowsOnlyWhileItsButtonIsHeld()
    {
        QFETCH(int, button);
        QFETCH(bool, releaseSeen);
        const auto b = Qt::MouseButton(button);
        DragSurface w;
        w.setGeometry(100, 100, 200, 120);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCursor::setPos(w.mapToGlobal(QPoint(10, 10)));
        QTest::mousePress(&w, b, {}, QPoint(10, 10));
        const QPoint start = w.pos();
        moveWith(w, QPoint(30, 40), b);
        const QPoint moved = w.pos();
        QCOMPARE(moved - start, QPoint(20, 30));
        if (releaseSeen)
            QTest::mouseRelease(&w, b, {}, w.mapFromGlobal(QCursor::pos()));
        // No button held from here on: the window stays where it is.
        moveWith(w, QPoint(80, 90), Qt::NoButton);
        moveWith(w, QPoint(5, 6), Qt::NoButton);
        QCOMPARE(w.pos(), moved);
        QVERIFY(!w.findChild<QObject *>(QStringLiteral("tab_mousefollower")));
        if (!releaseSeen)
            QTest::mouseRelease(&w, b, {}, QPoint(5, 6));
    }

    // A click of zero length (press and release arriving together, as a
    // touchpad tap sends them) moves nothing: the pointer moved afterwards
    // with no button held leaves the window where it was.
    void clickWithoutMoveLeavesTheWindow_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("left") << int(Qt::LeftButton);
        QTest::newRow("right") << int(Qt::RightButton);
    }
    void clickWithoutMoveLeavesTheWindow()
    {
        QFETCH(int, button);
        const auto b = Qt::MouseButton(button);
        DragSurface w;
        w.setGeometry(100, 100, 200, 120);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QPoint start = w.pos();
        QCursor::setPos(w.mapToGlobal(QPoint(10, 10)));
        QTest::mouseClick(&w, b, {}, QPoint(10, 10));
        moveWith(w, QPoint(60, 70), Qt::NoButton);
        QCursor::setPos(w.mapToGlobal(QPoint(90, 95)));
        moveWith(w, QPoint(90, 95), Qt::NoButton);
        QCOMPARE(w.pos(), start);
        QVERIFY(!w.findChild<QObject *>(QStringLiteral("tab_mousefollower")));
    }

    void sizingIsRefusedWithTheExplanation()
    {
        auto &d = testing::ScriptedDialogs::instance();
        d.reset();
        QWidget w;
        w.resize(300, 200);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(StopSizing(&w));
        QVERIFY(!StopSizing(&w));     // once per window
        setGuardedSize(&w, 320, 210); // the program's own sizing is allowed
        QCOMPARE(w.size(), QSize(320, 210));
        QVERIFY(d.takeShown().isEmpty());

        d.answerMessage(plat::vbOK);
        w.setMinimumSize(0, 0);
        w.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        w.resize(500, 400); // as a window manager would
        QTRY_COMPARE(w.size(), QSize(320, 210));
        const auto shown = d.takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.startsWith(
            QStringLiteral("To resize the database format, follow these steps: 1. Open the menu")));
        QCOMPARE(shown[0].title, QStringLiteral("Tabulon Constructor JQ"));
    }
};

TAB_TEST_MAIN(TestWindowHelpers)
#include "tst_windowhelpers.moc"
