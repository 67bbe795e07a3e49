// The shape of a borderless window on the real window system: what the X
// server shows must be the shape the program gave, at once, also after the
// window was made topmost again and after it changed its size. Needs an X
// display (run with the e2e tests); skipped without one.

#include "common/ui/windowhelpers.h"
#include "tests/support/scripteddialogs.h"

#include <QApplication>
#include <QPainterPath>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QWidget>

using common::ui::MakeTopmost;
using common::ui::SetWindowShape;

namespace {

QRegion rounded(QSize size)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 20, 20);
    return QRegion(path.toFillPolygon().toPolygon());
}

// The bounding shape's extents as the X server has them (xwininfo), or an
// empty size when the window has no shape.
QSize nativeShape(const QWidget &w)
{
    QProcess p;
    p.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(w.winId()), QStringLiteral("-shape")});
    if (!p.waitForFinished(10000))
        return {};
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    const auto m = QRegularExpression(QStringLiteral("Window shape extents:\\s+(\\d+)x(\\d+)")).match(out);
    return m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize();
}

// Waits, without running the program's event loop (which could send what
// waits in the connection on its own), until the server has the shape.
bool serverShapeBecomes(const QWidget &w, QSize expected)
{
    for (int i = 0; i < 100; ++i) {
        if (nativeShape(w) == expected)
            return true;
        QThread::msleep(100);
    }
    qWarning() << "server shape" << nativeShape(w) << "expected" << expected;
    return false;
}

} // namespace

class TestWindowShape : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display");
    }

    // Shaped before it is shown, made topmost, shown, made topmost again,
    // then sized and shaped anew: the server has the new shape.
    void shapeReachesTheServer_data()
    {
        QTest::addColumn<bool>("shapeBeforeShow");
        QTest::newRow("shaped before it is shown") << true;
        QTest::newRow("shaped when shown") << false;
    }
    void shapeReachesTheServer()
    {
        QFETCH(bool, shapeBeforeShow);
        QWidget w(nullptr, Qt::Window | Qt::FramelessWindowHint);
        w.setGeometry(300, 80, 400, 135);
        MakeTopmost(&w);
        if (shapeBeforeShow)
            SetWindowShape(&w, rounded(w.size()));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (!shapeBeforeShow)
            SetWindowShape(&w, rounded(w.size()));
        QTRY_COMPARE_WITH_TIMEOUT(nativeShape(w), QSize(400, 135), 10000);

        MakeTopmost(&w);
        QTRY_COMPARE_WITH_TIMEOUT(nativeShape(w), QSize(400, 135), 10000);
        w.setGeometry(250, 80, 590, 177);
        QTest::qWait(0);
        MakeTopmost(&w);
        SetWindowShape(&w, rounded(w.size()));
        QVERIFY(serverShapeBecomes(w, QSize(590, 177)));
        // The same again, without anything else happening on the window.
        SetWindowShape(&w, QRegion(0, 0, 100, 60));
        QVERIFY(serverShapeBecomes(w, QSize(100, 60)));
    }
};

int main(int argc, char *argv[])
{
    testing::prepareTestEnvironment();
    // The test is about the real window system: the X display when there is one.
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestWindowShape test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowshape.moc"
