// A window's state on the X server, as the window manager reads it: the
// states written on a window before it is mapped, the request to the window
// manager for a managed window, and what it says back (WM_STATE). Read again
// with xprop, apart from the code under test. Needs an X display with a
// window manager (run with the e2e tests); skipped without one.

#include "platform/ui/x11window.h"
#include "tests/support/scripteddialogs.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include <algorithm>

using namespace plat::ui;

namespace {

// What xprop says of one property of the window ("" when it could not ask).
QString xprop(const QWidget &w, const char *property)
{
    QProcess p;
    p.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(w.winId()), QLatin1String(property)});
    if (!p.waitForFinished(10000))
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The window's _NET_WM_STATE as xprop lists it, in the order it stands.
QStringList netStates(const QWidget &w)
{
    const QString out = xprop(w, "_NET_WM_STATE");
    const qsizetype eq = out.indexOf(QLatin1String(" = "));
    if (eq < 0)
        return {};
    return out.mid(eq + 3).split(QStringLiteral(", "), Qt::SkipEmptyParts);
}

// The window the window manager says is active.
WId activeOnServer()
{
    QProcess p;
    p.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    if (!p.waitForFinished(10000))
        return 0;
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    const auto m = QRegularExpression(QStringLiteral("window id # (0x[0-9a-f]+)")).match(out);
    return m.hasMatch() ? WId(m.captured(1).toULongLong(nullptr, 16)) : 0;
}

// The window as a window of its own on the server, not yet mapped.
void create(QWidget &w)
{
    w.setGeometry(200, 150, 240, 120);
    w.winId();
}

} // namespace

class TestX11Window : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!onX11())
            QSKIP("needs an X display");
    }

    // Written on a window before it is mapped: what it had stays in its
    // place, the removed states go, the added ones follow once each.
    void editNetWmState_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("add");
        QTest::addColumn<QStringList>("remove");
        QTest::addColumn<QStringList>("after");
        const QString hidden = QStringLiteral("_NET_WM_STATE_HIDDEN");
        const QString above = QStringLiteral("_NET_WM_STATE_ABOVE");
        const QString taskbar = QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR");
        const QString pager = QStringLiteral("_NET_WM_STATE_SKIP_PAGER");
        QTest::newRow("none before") << QStringList() << QStringList{taskbar, pager} << QStringList()
                                     << QStringList{taskbar, pager};
        QTest::newRow("kept before the added")
            << QStringList{above} << QStringList{taskbar, pager} << QStringList() << QStringList{above, taskbar, pager};
        QTest::newRow("added once") << QStringList{pager, above} << QStringList{taskbar, pager, above} << QStringList()
                                    << QStringList{pager, above, taskbar};
        QTest::newRow("hidden taken out")
            << QStringList{hidden, above} << QStringList{taskbar} << QStringList{hidden} << QStringList{above, taskbar};
        QTest::newRow("only taken out") << QStringList{above, hidden} << QStringList() << QStringList{hidden}
                                        << QStringList{above};
    }
    void editNetWmState()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, add);
        QFETCH(QStringList, remove);
        QFETCH(QStringList, after);
        const auto names = [](const QList<QByteArray> &bytes) {
            std::vector<const char *> list;
            for (const QByteArray &b : bytes)
                list.push_back(b.constData());
            return list;
        };
        const auto latin1 = [](const QStringList &strings) {
            QList<QByteArray> bytes;
            for (const QString &s : strings)
                bytes.append(s.toLatin1());
            return bytes;
        };
        const QList<QByteArray> beforeBytes = latin1(before), addBytes = latin1(add), removeBytes = latin1(remove);

        QWidget w;
        create(w);
        x11EditNetWmState(w.winId(), names(beforeBytes));
        x11Flush();
        QCOMPARE(netStates(w), before);
        x11EditNetWmState(w.winId(), names(addBytes), names(removeBytes));
        x11Flush();
        QCOMPARE(netStates(w), after);
        for (const QByteArray &state : addBytes)
            QVERIFY(x11HasNetWmState(w.winId(), state.constData()));
        for (const QByteArray &state : removeBytes)
            QVERIFY(!x11HasNetWmState(w.winId(), state.constData()));
    }

    // A window made to start minimised is told to start as a normal window.
    void startAsNormal()
    {
        QWidget w;
        w.setWindowState(Qt::WindowMinimized);
        create(w);
        x11Flush();
        QVERIFY2(xprop(w, "WM_HINTS").contains(QLatin1String("Iconic State")), qPrintable(xprop(w, "WM_HINTS")));
        x11StartAsNormal(w.winId());
        x11Flush();
        QVERIFY2(xprop(w, "WM_HINTS").contains(QLatin1String("Normal State")), qPrintable(xprop(w, "WM_HINTS")));
    }

    // What the window manager says of a window as it is shown, minimised and
    // hidden; and a state it is asked to add to a window it manages.
    void windowManagerState()
    {
        QWidget w;
        create(w);
        QCOMPARE(x11WmState(w.winId()), 0u);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE_WITH_TIMEOUT(x11WmState(w.winId()), 1u, 10000);
        QVERIFY(!x11HasNetWmState(w.winId(), "_NET_WM_STATE_SKIP_TASKBAR"));

        x11RequestNetWmStates(w.winId(), "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER");
        x11Flush();
        QTRY_VERIFY_WITH_TIMEOUT(x11HasNetWmState(w.winId(), "_NET_WM_STATE_SKIP_TASKBAR"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(x11HasNetWmState(w.winId(), "_NET_WM_STATE_SKIP_PAGER"), 10000);

        w.showMinimized();
        QTRY_COMPARE_WITH_TIMEOUT(x11WmState(w.winId()), 3u, 10000);
        w.hide();
        QTRY_COMPARE_WITH_TIMEOUT(x11WmState(w.winId()), 0u, 10000);
    }

    // A window another window covers is raised over it, and demands no
    // attention once the window manager has handled the request (IceWM
    // takes a plain raise from a program as a demand for attention and
    // gives the window a flashing taskbar entry); a window nothing covers
    // stays where it stands.
    void raiseWhereCovered()
    {
        QWidget under, over, apart;
        under.setGeometry(100, 100, 300, 200);
        over.setGeometry(200, 150, 300, 200);
        apart.setGeometry(700, 500, 200, 100);
        for (QWidget *w : {&apart, &under, &over}) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            QTRY_COMPARE_WITH_TIMEOUT(x11WmState(w->winId()), 1u, 10000);
        }
        const auto place = [](const QWidget &w) {
            const std::vector<WId> order = x11StackingOrder();
            return std::find(order.begin(), order.end(), w.winId()) - order.begin();
        };
        QTRY_VERIFY_WITH_TIMEOUT(place(over) > place(under) && place(under) > place(apart), 10000);

        x11RaiseWhereCovered(under.winId());
        x11RaiseWhereCovered(apart.winId());
        // The window manager handles requests in the order they come: once
        // it has added a state asked for after them, it has handled them.
        x11RequestNetWmStates(over.winId(), "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_SKIP_PAGER");
        x11Flush();
        QTRY_VERIFY_WITH_TIMEOUT(x11HasNetWmState(over.winId(), "_NET_WM_STATE_SKIP_PAGER"), 10000);
        QVERIFY(place(under) > place(over));
        QVERIFY(place(apart) < place(under));
        for (const QWidget *w : {&under, &over, &apart})
            QVERIFY2(!x11HasNetWmState(w->winId(), "_NET_WM_STATE_DEMANDS_ATTENTION"),
                     qPrintable(xprop(*w, "_NET_WM_STATE")));
    }

    // The keys move to another window of the program that holds them, once
    // the window manager has made the first one active and the program has
    // handled its word of it (a request at an older time than the window
    // manager's focus change is refused); never at a time before that.
    void giveFocus()
    {
        QWidget first, second;
        first.setGeometry(100, 100, 200, 100);
        second.setGeometry(400, 100, 200, 100);
        first.show();
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        QVERIFY(x11EventTime() != 0);
        const std::uint32_t before = x11EventTime() - 1;
        second.activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &second, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(activeOnServer(), second.winId(), 10000);
        // A time before the focus change loses to it.
        x11GiveFocus(first.winId(), before);
        QCOMPARE(x11FocusWindow(), second.winId());
        const auto given = [&first] {
            x11GiveFocus(first.winId(), x11EventTime());
            return x11FocusWindow();
        };
        QTRY_COMPARE_WITH_TIMEOUT(given(), first.winId(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &first, 10000);
    }
};

int main(int argc, char *argv[])
{
    testing::prepareTestEnvironment();
    // The test is about the real window system: the X display when there is one.
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestX11Window test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11window.moc"
