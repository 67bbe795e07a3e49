// XPButton: its looks at the size RESTORE uses, the cut corners, the access
// keys and which input raises clicked().

#include "common/ui/xpbutton.h"
#include "tests/support/scripteddialogs.h"

#include <QApplication>
#include <QtTest>

using common::ui::XPButton;

// Pins how XPButton paints and reacts. The drawing tests need no widget: they fill a Look, pass it
// with a size to the static render() and compare exact pixels, while shape() is asked separately
// which points belong to the button. The access key test runs once for each data row. Only
// clicks() builds real buttons in a shown window, sends them mouse and key events and counts the
// signals with a spy.
class TestXPButton : public QObject {
    Q_OBJECT
private slots:
    void accessKeys_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("key");
        QTest::newRow("first") << "&First"
                               << "f";
        // The doubled ampersand is passed over as a pair, so the single one before C gives the
        // key, in lower case.
        QTest::newRow("doubled before") << "Fish && &Chips"
                                        << "c";
        QTest::newRow("doubled only") << "Rock && Roll"
                                      << "";
        // With two doubled pairs the expected key is empty, although a single ampersand stands
        // before C; one pair, as in "Fish && &Chips", still leaves the key to be found.
        QTest::newRow("two doubled") << "A && B && &C"
                                     << "";
        QTest::newRow("at end") << "Ends&"
                                << "";
        QTest::newRow("one char") << "&"
                                  << "";
    }
    void accessKeys()
    {
        QFETCH(QString, caption);
        QFETCH(QString, key);
        QCOMPARE(XPButton::accessKey(caption), key);
    }

    void looks()
    {
        const QSize size(73, 25);
        XPButton::Look look;
        QImage normal = XPButton::render(size, look);
        QCOMPARE(normal.pixel(10, 3), qRgb(255, 255, 253));
        QCOMPARE(normal.pixel(10, 23), qRgb(214, 208, 197)); // H - 2
        QCOMPARE(normal.pixel(10, 0), qRgb(0, 60, 116));     // border
        QCOMPARE(normal.pixel(1, 1), qRgb(37, 87, 131));     // inner corner
        QCOMPARE(normal.pixel(72, 24), qRgb(0, 60, 116));    // the frame paints it; the shape cuts it

        // The same Look is carried on from here and its flags pile up, so the order of these steps
        // matters: focused stays set through all the later pictures.
        look.focused = true;
        const QImage focused = XPButton::render(size, look);
        QCOMPARE(focused.pixel(10, 22), qRgb(110, 154, 227)); // the line after the 19 frame rows
        look.hovering = true;                                 // hover wins
        const QImage hover = XPButton::render(size, look);
        QCOMPARE(hover.pixel(10, 23), qRgb(229, 151, 0));
        // Hovering is cleared but focused is not, so this picture shows that pressed wins over
        // focused.
        look.pressed = true;
        look.hovering = false;
        const QImage pressed = XPButton::render(size, look);
        QCOMPARE(pressed.pixel(10, 1), qRgb(209, 204, 192));
        // Pressed and focused are both still set, so disabled has to win over them in the face and
        // in the border.
        look.enabled = false;
        const QImage disabled = XPButton::render(size, look);
        QCOMPARE(disabled.pixel(10, 10), qRgb(245, 244, 234));
        QCOMPARE(disabled.pixel(10, 0), qRgb(201, 199, 186));

        // A button too low for the gradient still gets its border.
        const QImage tiny = XPButton::render(QSize(20, 4), XPButton::Look{});
        QCOMPARE(tiny.pixel(10, 0), qRgb(0, 60, 116));

        // For 73 by 25 the last column is 72 and the last row 24. Only the corner pixel itself is
        // checked as cut; its neighbour (1, 0) must stay inside.
        const QRegion shape = XPButton::shape(size);
        for (const QPoint p : {QPoint(0, 0), QPoint(72, 0), QPoint(0, 24), QPoint(72, 24)})
            QVERIFY(!shape.contains(p));
        QVERIFY(shape.contains(QPoint(1, 0)));
    }

    void captionColours()
    {
        XPButton::Look look;
        look.caption = QStringLiteral("MMMM");
        look.foreColor = QColor(0, 0, 255);
        look.foreHover = QColor(255, 0, 0);
        // Looks for one pixel of exactly this colour, since blended pixels at the edges of letters
        // do not match.
        auto has = [](const QImage &img, QRgb c) {
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (img.pixel(x, y) == c)
                        return true;
            return false;
        };
        QVERIFY(has(XPButton::render(QSize(73, 25), look), qRgb(0, 0, 255)));
        look.hovering = true;
        QVERIFY(has(XPButton::render(QSize(73, 25), look), qRgb(255, 0, 0)));
        // Hovering is still set, so the disabled text colour must win over foreHover.
        look.enabled = false;
        QVERIFY(has(XPButton::render(QSize(73, 25), look), qRgb(161, 161, 146)));
    }

    void clicks()
    {
        QWidget host;
        auto *b = new XPButton(&host);
        auto *other = new XPButton(&host);
        b->setGeometry(0, 0, 73, 25);
        other->setGeometry(0, 40, 73, 25);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The spy is never cleared, so each expected count includes all the clicks before it: a
        // step that must raise nothing repeats the previous number.
        QSignalSpy spy(b, &XPButton::clicked);

        QTest::mouseClick(b, Qt::RightButton, {}, QPoint(10, 10));
        QTest::mouseClick(b, Qt::MiddleButton, {}, QPoint(10, 10));
        QCOMPARE(spy.count(), 0);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(spy.count(), 1);
        QTest::mouseDClick(b, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(spy.count(), 1); // the second press of a double click raises no click

        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
        QCOMPARE(spy.count(), 2);
        // Space pressed, another key pressed, Space released: no click.
        QTest::keyPress(b, Qt::Key_Space);
        // This key press in between cancels the pending Space, so the release below must leave the
        // count at 2.
        QTest::keyPress(b, Qt::Key_A);
        QTest::keyRelease(b, Qt::Key_Space);
        QCOMPARE(spy.count(), 2);
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(spy.count(), 3);

        b->setEnabled(false);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(spy.count(), 3);
        QCOMPARE(b->image().pixel(10, 10), qRgb(245, 244, 234));
    }
};

TAB_TEST_MAIN(TestXPButton)
#include "tst_xpbutton.moc"
