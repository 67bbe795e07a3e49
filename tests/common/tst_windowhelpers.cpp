// Caption toggle, topmost band and the sizing guard of the record window.

#include "common/ui/windowhelpers.h"
#include "tests/support/scripteddialogs.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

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

    void sizingIsRefusedWithTheExplanation()
    {
        auto &d = testing::ScriptedDialogs::instance();
        d.reset();
        QWidget w;
        w.resize(300, 200);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(StopSizing(&w));
        QVERIFY(!StopSizing(&w)); // once per window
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
        QVERIFY(shown[0].text.startsWith(QStringLiteral("To resize the database format, follow these steps: 1. Open the menu")));
        QCOMPARE(shown[0].title, QStringLiteral("Tabulon Constructor JQ"));
    }
};

TAB_TEST_MAIN(TestWindowHelpers)
#include "tst_windowhelpers.moc"
