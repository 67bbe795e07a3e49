// Captions fitted to their controls: a caption wider than its room is drawn
// in a condensed stretch of its face first and then in a smaller size, never
// shortened; one that fits keeps its font; the font the program gave a
// control comes back once its caption fits again.

#include "platform/ui/captionfit.h"
#include "platform/units.h"
#include "tests/support/captioncheck.h"
#include "tests/support/scripteddialogs.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

namespace {

QFont designFont()
{
    return plat::makeFont(QStringLiteral("MS Sans Serif"), 8.25, false, false);
}

int widthOf(const QFont &f, const QString &text)
{
    return testing::shownTextWidth(f, text, false);
}

// The fitting as a program has it: once for the whole application.
void installFitting()
{
    static bool installed = false;
    if (!installed)
        plat::ui::installCaptionFitting(*qApp);
    installed = true;
}

} // namespace

class TestCaptionFit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QFontInfo(designFont()).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(QFontInfo(plat::makeFont(QStringLiteral("Verdana"), 8, false, false)).family(),
                 QStringLiteral("DejaVu Sans"));
    }

    // room: per cent of the caption's width in the design font.
    void fitFont_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("room");
        QTest::addColumn<QString>("expect"); // untouched, stretch, size
        const QString longText = QStringLiteral("Color of the frame of the selected image");
        QTest::newRow("fits") << "MS Sans Serif" << longText << 100 << "untouched";
        QTest::newRow("fits with room to spare") << "MS Sans Serif" << longText << 150 << "untouched";
        QTest::newRow("a little wider: stretch") << "MS Sans Serif" << longText << 95 << "stretch";
        QTest::newRow("wider: more stretch") << "MS Sans Serif" << longText << 80 << "stretch";
        QTest::newRow("far wider: stretch and size") << "MS Sans Serif" << longText << 55 << "size";
        QTest::newRow("a face with a condensed style") << "Verdana" << longText << 85 << "stretch";
        QTest::newRow("two lines: the wider one counts")
            << "MS Sans Serif" << QStringLiteral("short\n") + longText << 90 << "stretch";
        QTest::newRow("serif face") << "Times New Roman" << longText << 60 << "size";
    }
    void fitFont()
    {
        QFETCH(QString, face);
        QFETCH(QString, text);
        QFETCH(int, room);
        QFETCH(QString, expect);
        const QFont design = plat::makeFont(face, 8.25, false, false);
        const int width = widthOf(design, text) * room / 100;
        const QFont fitted = plat::ui::fitFont(design, text, width);
        QCOMPARE(fitted.family(), design.family());
        QCOMPARE(fitted.bold(), design.bold());
        QVERIFY2(widthOf(fitted, text) <= width,
                 qPrintable(QStringLiteral("%1 > %2").arg(widthOf(fitted, text)).arg(width)));
        if (expect == QLatin1String("untouched")) {
            QCOMPARE(fitted, design);
        } else if (expect == QLatin1String("stretch")) {
            QCOMPARE(fitted.pixelSize(), design.pixelSize());
            QVERIFY(fitted.stretch() < 100 && fitted.stretch() >= plat::ui::NarrowestStretch);
            // The widest stretch that fits.
            QFont wider = fitted;
            wider.setStretch(fitted.stretch() + 1);
            QVERIFY(widthOf(wider, text) > width);
        } else {
            QCOMPARE(fitted.stretch(), plat::ui::NarrowestStretch);
            QVERIFY(fitted.pixelSize() < design.pixelSize());
            QFont larger = fitted;
            larger.setPixelSize(fitted.pixelSize() + 1);
            QVERIFY(widthOf(larger, text) > width);
        }
    }

    // The size goes down no further than can be read: 8 pixels, or the
    // design size where that is smaller. A caption that does not fit even
    // then keeps that font and is cut at the control's edge.
    void fittingStopsAtAReadableSize_data()
    {
        QTest::addColumn<int>("design"); // pixels; negative: points
        QTest::addColumn<int>("room");   // per cent of the caption's width in the design font
        QTest::addColumn<qreal>("size"); // the size fitted, in the design's unit; 0: between it and the floor
        QTest::addColumn<bool>("whole");
        QTest::newRow("11 px, two thirds of the room: smaller, whole") << 11 << 65 << 0.0 << true;
        QTest::newRow("11 px, a fifth of the room: 8 px, cut") << 11 << 20 << 8.0 << false;
        QTest::newRow("11 px, hardly any room: 8 px, cut") << 11 << 2 << 8.0 << false;
        QTest::newRow("20 px, a fifth of the room: 8 px, cut") << 20 << 20 << 8.0 << false;
        QTest::newRow("9 px, a third of the room: 8 px, cut") << 9 << 33 << 8.0 << false;
        QTest::newRow("8 px: stretched only") << 8 << 20 << 8.0 << false;
        QTest::newRow("7 px: never made smaller") << 7 << 20 << 7.0 << false;
        QTest::newRow("10 pt, a fifth of the room: 6 pt (8 px), cut") << -10 << 20 << 6.0 << false;
        QTest::newRow("5 pt: never made smaller") << -5 << 20 << 5.0 << false;
    }
    void fittingStopsAtAReadableSize()
    {
        QFETCH(int, design);
        QFETCH(int, room);
        QFETCH(qreal, size);
        QFETCH(bool, whole);
        const QString text = QStringLiteral("Automatically save multiline text as txt file");
        QFont font(QStringLiteral("Liberation Sans"));
        if (design > 0)
            font.setPixelSize(design);
        else
            font.setPointSizeF(-design);
        const auto sizeOf = [design](const QFont &f) { return design > 0 ? qreal(f.pixelSize()) : f.pointSizeF(); };
        const int width = widthOf(font, text) * room / 100;
        const QFont fitted = plat::ui::fitFont(font, text, width);
        QCOMPARE(fitted.family(), font.family());
        QCOMPARE(fitted.stretch(), plat::ui::NarrowestStretch);
        QCOMPARE(widthOf(fitted, text) <= width, whole);
        if (size > 0) {
            QCOMPARE(sizeOf(fitted), size);
        } else {
            QVERIFY(sizeOf(fitted) < sizeOf(font));
            QVERIFY(sizeOf(fitted) > plat::ui::SmallestCaptionPixels);
        }
    }

    // A long caption in a narrow check box placed by the program (its size
    // from the settings): the smallest readable font, the caption itself
    // unchanged and cut at the box's edge.
    void narrowCheckBoxCutsItsCaption()
    {
        installFitting();
        const QString caption = QStringLiteral("Show the picture of the record in its own window");
        QWidget window;
        window.setFont(designFont());
        auto *box = new QCheckBox(caption, &window);
        box->setObjectName(QStringLiteral("box"));
        box->setGeometry(10, 10, 60, 17);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(testing::fittedCaptions(&window), 1);
        QCOMPARE(box->font().pixelSize(), plat::ui::SmallestCaptionPixels);
        QCOMPARE(box->font().stretch(), plat::ui::NarrowestStretch);
        QCOMPARE(box->text(), caption);
        QCOMPARE(box->size(), QSize(60, 17));
        QCOMPARE(testing::cutCaptions(&window).size(), 1);
        // Room again: the program's font back.
        box->resize(400, 17);
        QTRY_COMPARE(box->font(), designFont());
        QCOMPARE(testing::cutCaptions(&window), QStringList());
    }

    // Each kind of control shows its caption whole, unchanged, at its size.
    void controls_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("fitted");
        for (const char *kind : {"label", "check box", "option", "push button"}) {
            QTest::addRow("%s that fits", kind) << QString::fromLatin1(kind) << 400 << false;
            QTest::addRow("%s too narrow", kind) << QString::fromLatin1(kind) << 140 << true;
            QTest::addRow("%s far too narrow", kind) << QString::fromLatin1(kind) << 120 << true;
        }
    }
    void controls()
    {
        QFETCH(QString, kind);
        QFETCH(int, width);
        QFETCH(bool, fitted);
        const QString caption = QStringLiteral("**Grid preview background color");
        QWidget window;
        window.setFont(designFont());
        QWidget *w = nullptr;
        if (kind == QLatin1String("label"))
            w = new QLabel(caption, &window);
        else if (kind == QLatin1String("check box"))
            w = new QCheckBox(caption, &window);
        else if (kind == QLatin1String("option"))
            w = new QRadioButton(caption, &window);
        else
            w = new QPushButton(caption, &window);
        w->setGeometry(0, 0, width, 20);
        window.show();
        plat::ui::fitCaption(w);
        QCOMPARE(w->size(), QSize(width, 20));
        QCOMPARE(plat::ui::captionRoom(w) > 0, true);
        QCOMPARE(testing::cutCaptions(&window), QStringList());
        QCOMPARE(testing::fittedCaptions(&window), fitted ? 1 : 0);
        QCOMPARE(w->font() == designFont(), !fitted);
        // The caption itself is never shortened.
        const QString shown = kind == QLatin1String("label") ? static_cast<QLabel *>(w)->text()
                                                             : static_cast<QAbstractButton *>(w)->text();
        QCOMPARE(shown, caption);

        // Given room again, the control shows the program's font once more.
        w->resize(600, 20);
        plat::ui::fitCaption(w);
        QCOMPARE(w->font(), designFont());
        QVERIFY(!w->testAttribute(Qt::WA_SetFont)); // still the window's font
        // A font the program sets later is the one fitted from.
        const QFont bigger = plat::makeFont(QStringLiteral("Times New Roman"), 12, true, false);
        w->setFont(bigger);
        w->resize(width, 20);
        plat::ui::fitCaption(w);
        QCOMPARE(w->font().family(), bigger.family());
        QVERIFY(w->font().bold());
        QCOMPARE(testing::cutCaptions(&window), QStringList());
    }

    // Installed, the fitting follows new captions and sizes by itself.
    void followsCaptionAndSize()
    {
        installFitting();
        QWidget window;
        window.setFont(designFont());
        auto *label = new QLabel(QStringLiteral("Short"), &window);
        label->setGeometry(0, 0, 120, 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(label->font(), designFont());
        label->setText(QStringLiteral("Automatically save multiline text as txt file"));
        QTRY_COMPARE(testing::cutCaptions(&window), QStringList());
        QCOMPARE(testing::fittedCaptions(&window), 1);
        label->resize(400, 20);
        QTRY_COMPARE(label->font(), designFont());
    }

    // Only a control the program gives its size is fitted, and only once it
    // has that size. The fitting sees each control first at the width it had
    // before its size was set (Qt's first 100 pixels, or a layout's first
    // guess): a control that sizes itself keeps its design font and grows to
    // its caption.
    void onlyControlsSizedByTheProgram_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("fitted");
        QTest::newRow("placed by the program") << "placed" << true;
        QTest::newRow("in a layout") << "layout" << false;
        QTest::newRow("sized to its caption after its font") << "adjustSize" << false;
        QTest::newRow("marked as sizing itself") << "marked" << false;
        QTest::newRow("never sized") << "unsized" << false;
    }
    void onlyControlsSizedByTheProgram()
    {
        QFETCH(QString, how);
        QFETCH(bool, fitted);
        installFitting();
        const QString caption = QStringLiteral("2. Select a folder for the new database:");
        const QFont bold = plat::makeFont(QStringLiteral("MS Sans Serif"), 9.75, true, false);
        QWidget window;
        window.setFont(designFont());
        auto *label = new QLabel(caption, &window);
        label->setObjectName(QStringLiteral("label"));
        if (how == QLatin1String("layout")) {
            auto *layout = new QHBoxLayout(&window);
            layout->addWidget(label);
            // The layout's first guess, before it has measured the caption.
            label->setGeometry(0, 0, 100, 20);
        }
        if (how == QLatin1String("marked"))
            label->setProperty(plat::ui::SizesItself, true);
        // The program's font comes first, while the label still has the
        // width it had before anything sized it.
        QCOMPARE(label->width(), 100);
        label->setFont(bold);
        if (how == QLatin1String("placed"))
            label->setGeometry(10, 10, 150, 20);
        else if (how == QLatin1String("adjustSize") || how == QLatin1String("marked"))
            label->adjustSize();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(testing::fittedCaptions(&window), fitted ? 1 : 0);
        QCOMPARE(testing::cutCaptions(&window), QStringList());
        if (fitted) {
            QCOMPARE(label->width(), 150);
            return;
        }
        QCOMPARE(label->font(), bold);
        QVERIFY2(label->width() >= widthOf(bold, caption),
                 qPrintable(QStringLiteral("%1 < %2").arg(label->width()).arg(widthOf(bold, caption))));
        QVERIFY(label->height() >= QFontMetrics(bold).height());
    }

    // A control fitted while the program sized it shows its design font
    // again once it no longer is: here it wraps its caption.
    void designFontBackWhenNoLongerFitted()
    {
        QWidget window;
        window.setFont(designFont());
        auto *label = new QLabel(QStringLiteral("Automatically save multiline text as txt file"), &window);
        label->setGeometry(0, 0, 120, 40);
        window.show();
        plat::ui::fitCaption(label);
        QCOMPARE(testing::fittedCaptions(&window), 1);
        label->setWordWrap(true);
        plat::ui::fitCaption(label);
        QCOMPARE(testing::fittedCaptions(&window), 0);
        QCOMPARE(label->font(), designFont());
        QVERIFY(!label->testAttribute(Qt::WA_SetFont));
    }

    // A tab strip shows every tab in its width, without scroll arrows.
    void tabStrip()
    {
        QWidget window;
        window.setFont(designFont());
        auto *bar = new QTabBar(&window);
        bar->setObjectName(QStringLiteral("bar"));
        for (const char *c : {"text 1", "text 2", " style", " mix", " check b", " radio b.", "sett."})
            bar->addTab(QLatin1String(c));
        bar->setGeometry(0, 0, 233, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        plat::ui::fitCaption(bar);
        QCOMPARE(testing::cutCaptions(&window), QStringList());
        QCOMPARE(bar->tabText(4), QStringLiteral(" check b"));
        // With the classic narrow tab margins a condensed stretch is enough.
        QCOMPARE(bar->font().pixelSize(), designFont().pixelSize());
        QVERIFY(bar->font().stretch() >= plat::ui::NarrowestStretch);
        bar->resize(800, 40);
        plat::ui::fitCaption(bar);
        QCOMPARE(bar->font(), designFont());
    }
};

TAB_TEST_MAIN(TestCaptionFit)
#include "tst_captionfit.moc"
