// The record window's place and size on the layout designer: the size keys
// in the unit of the database's edition, and a mock-up moved or sized by the
// window manager keeps its new place and size.

#include "arrange/designerstart.h"
#include "arrange/designerstate.h"
#include "arrange/mockupwindow.h"
#include "arrange/toolwindow.h"
#include "platform/process.h"
#include "platform/units.h"
#include "tests/arrange/designerfixture.h"
#include "tests/support/scripteddialogs.h"

#include <QScrollBar>
#include <QtTest>
#include <QWindow>

using namespace arrange;
using testing::DesignerDb;

class TestDesignerWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { testing::cleanUpDesigner(); }

    // Skinnable edition: pixels; plain edition: twips. Stand up without a
    // change writes the same values back.
    void sizeInTheEditionsUnit_data()
    {
        QTest::addColumn<QString>("ver");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<double>("twipsWide");
        QTest::addColumn<double>("twipsHigh");
        QTest::addColumn<QString>("savedWidth"); // after the width bar set 9000 twips
        QTest::newRow("skinnable, first-run size") << "zkv1s"
                                                   << "693"
                                                   << "496" << 10395.0 << 7440.0 << "600";
        QTest::newRow("any other marker") << ""
                                          << "800"
                                          << "600" << 12000.0 << 9000.0 << "600";
        QTest::newRow("plain") << "zkv1s_"
                               << "10395"
                               << "7440" << 10395.0 << 7440.0 << "9000";
    }
    void sizeInTheEditionsUnit()
    {
        QFETCH(QString, ver);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(double, twipsWide);
        QFETCH(double, twipsHigh);
        QFETCH(QString, savedWidth);
        for (int run = 0; run < 2; ++run) {
            DesignerDb d;
            d.set(QStringLiteral("ver"), ver);
            d.set(QStringLiteral("FWidth"), width);
            d.set(QStringLiteral("FHeight"), height);
            DesignerStart r = Main(d.res);
            QVERIFY(r.window);
            MockupWindow &s = *r.window;
            QCOMPARE(s.winWidth(), twipsWide);
            QCOMPARE(s.winHeight(), twipsHigh);
            QCOMPARE(s.width(), plat::twipsToPixels(twipsWide));
            if (run == 1) {
                toolWindow().bForm2Click();
                s.Scroll[2]->setValue(9000);
                QCOMPARE(s.winWidth(), 9000.0);
            }
            toolWindow().standUp();
            QTRY_VERIFY(d.started());
            QCOMPARE(d.get(QStringLiteral("FWidth")), run == 0 ? width : savedWidth);
            QCOMPARE(d.get(QStringLiteral("FHeight")), height);
            unloadMockupWindow();
        }
    }

    // A plain layout imported into a skinnable database is saved in pixels.
    void importedPlainLayoutSavedInPixels()
    {
        DesignerDb own;
        DesignerDb other;
        other.set(QStringLiteral("ver"), QStringLiteral("zkv1s_"));
        other.set(QStringLiteral("FWidth"), QStringLiteral("9000"));
        other.set(QStringLiteral("FHeight"), QStringLiteral("6000"));
        DesignerStart r = Main(own.res);
        QVERIFY(r.window);
        testing::ScriptedDialogs::instance().answerFile(other.db.folder);
        r.window->pLoadset();
        QCOMPARE(r.window->winWidth(), 9000.0);
        toolWindow().standUp();
        QTRY_VERIFY(own.started());
        QCOMPARE(own.get(QStringLiteral("FWidth")), QStringLiteral("600"));
        QCOMPARE(own.get(QStringLiteral("FHeight")), QStringLiteral("400"));
        QCOMPARE(other.get(QStringLiteral("FWidth")), QStringLiteral("9000"));
    }

    // The window manager moves and sizes the shown mock-up; activating the
    // tool window keeps it there and Stand up writes it.
    void placeGivenByTheWindowManagerIsKept_data()
    {
        QTest::addColumn<QString>("ver");
        QTest::newRow("skinnable") << "zkv1s";
        QTest::newRow("plain") << "zkv1s_";
    }
    void placeGivenByTheWindowManagerIsKept()
    {
        QFETCH(QString, ver);
        const bool pixels = ver != QLatin1String("zkv1s_");
        DesignerDb d;
        d.set(QStringLiteral("ver"), ver);
        d.set(QStringLiteral("FTop"), QStringLiteral("1500"));
        d.set(QStringLiteral("FLeft"), QStringLiteral("1500"));
        DesignerStart r = Main(d.res);
        QVERIFY(r.window);
        MockupWindow &s = *r.window;
        ToolWindow &t = toolWindow();
        QTRY_VERIFY(t.isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        QWindow *w = s.windowHandle();
        QVERIFY(w);
        w->setFramePosition(QPoint(120, 70));
        w->resize(520, 380);
        QTRY_COMPARE(s.frameGeometry().topLeft(), QPoint(120, 70));
        QTRY_COMPARE(s.size(), QSize(520, 380));
        const QRect outer = s.frameGeometry();
        t.formActivate(); // a click in the tool window
        QCOMPARE(s.frameGeometry(), outer);
        t.standUp();
        QTRY_VERIFY(d.started());
        QCOMPARE(d.get(QStringLiteral("FTop")), QStringLiteral("1050"));
        QCOMPARE(d.get(QStringLiteral("FLeft")), QStringLiteral("1800"));
        const int unit = pixels ? 1 : plat::TwipsPerPixel;
        QCOMPARE(d.get(QStringLiteral("FWidth")), QString::number(outer.width() * unit));
        QCOMPARE(d.get(QStringLiteral("FHeight")), QString::number(outer.height() * unit));
    }

    // The tool window is a fixed tool window: no minimise or maximise of its
    // own and no way to be sized; minimised anyway (as a window manager may
    // do, with the mock-up or before it), the mock-up brought back brings it
    // back as a normal window with its width.
    void toolWindowComesBackWithTheMockup()
    {
        DesignerDb d;
        DesignerStart r = Main(d.res);
        QVERIFY(r.window);
        MockupWindow &s = *r.window;
        ToolWindow &t = toolWindow();
        QTRY_VERIFY(t.isVisible());
        const Qt::WindowFlags f = t.windowFlags();
        QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(f & Qt::WindowMinimizeButtonHint));
        QVERIFY(f & Qt::CustomizeWindowHint);
        QCOMPARE(t.minimumSize(), t.maximumSize());
        const QSize size = t.size();
        t.setWindowState(Qt::WindowMinimized);
        s.setWindowState(Qt::WindowMinimized);
        QVERIFY(s.isMinimized());
        s.showNormal();
        QTRY_VERIFY(t.isVisible() && !t.isMinimized());
        QCOMPARE(t.size(), size);
        // A maximise asked for anyway leaves the size as it was.
        t.setWindowState(Qt::WindowMaximized);
        QTRY_COMPARE(t.width(), size.width());
        t.setWindowState(Qt::WindowNoState);
        s.close();
    }
};

TAB_TEST_MAIN(TestDesignerWindow)
#include "tst_designer_window.moc"
