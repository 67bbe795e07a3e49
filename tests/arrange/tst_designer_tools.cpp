// The tool window of the layout designer: the font and colour dialogs open
// on the current value, every change of the tab shows its page, a close from
// the window manager is refused, and every caption shows whole.

#include "arrange/designerstart.h"
#include "arrange/designerstate.h"
#include "arrange/mockupwindow.h"
#include "arrange/toolwindow.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/ui/captionfit.h"
#include "platform/units.h"
#include "tests/arrange/designerfixture.h"
#include "tests/support/captioncheck.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/waits.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QTabBar>
#include <QtTest>
#include <QWheelEvent>
#include <QWindow>

using namespace arrange;
using testing::DesignerDb;

namespace {

// Answers every font and colour dialog with the value it opened on (OK
// without a change) and remembers that value.
class EchoDialogs final : public plat::DialogProvider {
public:
    QList<QFont> fonts;
    QList<QColor> colors;
    int message(const plat::MessageRequest &) override { return plat::vbOK; }
    std::optional<QString> input(const plat::InputRequest &) override { return std::nullopt; }
    std::optional<QString> file(const plat::FileRequest &) override { return std::nullopt; }
    std::optional<QFont> font(const plat::FontRequest &r) override
    {
        fonts.append(r.initial);
        return r.initial;
    }
    std::optional<QColor> color(const plat::ColorRequest &r) override
    {
        colors.append(r.initial);
        return r.initial;
    }
};

} // namespace

class TestDesignerTools : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        plat::setDialogProvider(&testing::ScriptedDialogs::instance());
        testing::cleanUpDesigner();
    }

    void fontDialogOpensOnTheGroup_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("bold");
        QTest::addColumn<QString>("italic");
        QTest::newRow("labels") << 0 << 1 << "MS Sans Serif"
                                << "12"
                                << "True"
                                << "False";
        QTest::newRow("text boxes") << 7 << 2 << "Times New Roman"
                                    << "9.75"
                                    << "False"
                                    << "True";
        QTest::newRow("check boxes") << 9 << 3 << "Courier New"
                                     << "8"
                                     << "True"
                                     << "True";
        QTest::newRow("options") << 12 << 4 << "Verdana"
                                 << "10"
                                 << "False"
                                 << "False";
    }
    void fontDialogOpensOnTheGroup()
    {
        QFETCH(int, button);
        QFETCH(int, group);
        QFETCH(QString, name);
        QFETCH(QString, size);
        QFETCH(QString, bold);
        QFETCH(QString, italic);
        DesignerDb d;
        const QString sfx = group == 1 ? QString() : QString::number(group);
        d.set(QStringLiteral("FFONT") + sfx, name);
        d.set(QStringLiteral("FSize") + sfx, size);
        d.set(QStringLiteral("FBold") + sfx, bold);
        d.set(QStringLiteral("FItalic") + sfx, italic);
        DesignerStart r = Main(d.res);
        QVERIFY(r.window);
        EchoDialogs echo;
        plat::setDialogProvider(&echo);
        toolWindow().bFontClick(button);
        QCOMPARE(echo.fonts.size(), 1);
        const QFont initial = echo.fonts[0];
        QCOMPARE(initial.family(), QFontInfo(plat::makeFont(name, 12, false, false)).family());
        QVERIFY2(QFontDatabase::hasFamily(initial.family()), qPrintable(initial.family()));
        QCOMPARE(initial.pointSizeF(), plat::toDouble(size));
        QCOMPARE(initial.bold(), bold == QLatin1String("True"));
        QCOMPARE(initial.italic(), italic == QLatin1String("True"));
        // The platform's dialog shows that face and style.
        QFontDialog dialog(initial);
        QCOMPARE(dialog.currentFont().family(), initial.family());
        QCOMPARE(dialog.currentFont().bold(), initial.bold());
        QCOMPARE(dialog.currentFont().italic(), initial.italic());
        // OK without a change keeps the group as it was.
        toolWindow().standUp();
        QTRY_VERIFY(d.started());
        QCOMPARE(d.get(QStringLiteral("FFONT") + sfx), name);
        QCOMPARE(d.get(QStringLiteral("FSize") + sfx), size);
        QCOMPARE(d.get(QStringLiteral("FBold") + sfx), bold);
        QCOMPARE(d.get(QStringLiteral("FItalic") + sfx), italic);
    }

    void colourDialogOpensOnTheColour_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("k");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("saved");
        QTest::newRow("label background, system colour") << 1 << "Color1"
                                                         << "&H8000000F"
                                                         << "-2147483633";
        QTest::newRow("form, hexadecimal") << 6 << "Color6"
                                           << "&H0080C0FF"
                                           << "8438015";
        QTest::newRow("option text, decimal") << 11 << "Color9"
                                              << "255"
                                              << "255";
        QTest::newRow("interface font") << 23 << "Color0"
                                        << "&H00FF0000"
                                        << "16711680";
    }
    void colourDialogOpensOnTheColour()
    {
        QFETCH(int, button);
        QFETCH(QString, k);
        QFETCH(QString, stored);
        QFETCH(QString, saved);
        DesignerDb d;
        d.set(k, stored);
        DesignerStart r = Main(d.res);
        QVERIFY(r.window);
        EchoDialogs echo;
        plat::setDialogProvider(&echo);
        toolWindow().bFontClick(button);
        QCOMPARE(echo.colors.size(), 1);
        QCOMPARE(echo.colors[0], plat::toColor(stored));
        toolWindow().standUp();
        QTRY_VERIFY(d.started());
        QCOMPARE(d.get(k), saved);
    }

    // The wheel over the tab strip moves the tab and the page with it.
    void wheelOverTheTabsTurnsThePage()
    {
        DesignerDb d;
        DesignerStart r = Main(d.res);
        QVERIFY(r.window);
        ToolWindow &t = toolWindow();
        QTRY_VERIFY(t.isVisible());
        QTabBar *tabs = t.TabStrip1;
        const QPointF at(tabs->tabRect(0).center());
        for (int step = 0; step < 3; ++step) {
            const int before = tabs->currentIndex();
            QWheelEvent down(at, tabs->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false);
            QApplication::sendEvent(tabs, &down);
            QCOMPARE(tabs->currentIndex(), before + 1);
            QCOMPARE(t.shownPage(), tabs->currentIndex() + 1);
            for (int k = 1; k <= 7; ++k)
                QCOMPARE(common::vb::visible(t.FrameList1[size_t(k)]), k == t.shownPage());
        }
        // A click on a tab, and the keyboard, do the same.
        tabs->setCurrentIndex(6);
        QCOMPARE(t.shownPage(), 7);
        QVERIFY(common::vb::visible(t.FrameList1[7]));
        QVERIFY(!common::vb::visible(t.FrameList1[4]));
    }

    // A close of the tool window, from its title bar's button (through its
    // platform window, as a window manager asks) or its keys, is refused:
    // the window stays up with "Stand up", which then still writes the
    // layout and hands back to the database program.
    void closeIsRefusedWhileDesigning()
    {
        DesignerDb d;
        DesignerStart r = Main(d.res);
        QVERIFY(r.window);
        ToolWindow &t = toolWindow();
        QTRY_VERIFY(t.isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QVERIFY(t.windowHandle());
        QVERIFY(!t.windowHandle()->close());
        QVERIFY(!t.close());
        QVERIFY(t.isVisible());
        QVERIFY(r.window->isVisible());
        QCOMPARE(&toolWindow(), &t);
        t.bStandUp->click();
        QTRY_VERIFY_WITH_TIMEOUT(d.started(), testing::ProgramWaitMs);
        QVERIFY(!r.window->isVisible());
    }

    // Every caption of every page shows whole in the substitute faces, at
    // the controls' design places and sizes, and the tab strip shows all
    // seven tabs without scroll arrows. (Last: it fits captions from here on.)
    void everyCaptionShowsWhole()
    {
        QCOMPARE(QFontInfo(plat::makeFont(QStringLiteral("MS Sans Serif"), 8.25, false, false)).family(),
                 QStringLiteral("Liberation Sans"));
        // As every program starts: the design font, the fitting.
        QApplication::setFont(plat::makeFont(QStringLiteral("MS Sans Serif"), 8.25, false, false));
        plat::ui::installCaptionFitting(*qApp);
        DesignerDb d;
        DesignerStart r = Main(d.res);
        QVERIFY(r.window);
        ToolWindow &t = toolWindow();
        QTRY_VERIFY(t.isVisible());
        QCOMPARE(t.TabStrip1->size(), QSize(233, 40)); // 3495 x 600 twips
        int fitted = 0;
        for (int k = 1; k <= 7; ++k) {
            t.TabStrip1->setCurrentIndex(k - 1);
            QTRY_VERIFY(t.FrameList1[size_t(k)]->isVisible());
            QCOMPARE(t.FrameList1[size_t(k)]->width(), 233);
            QCOMPARE(testing::cutCaptions(&t), QStringList());
            fitted += testing::fittedCaptions(&t);
        }
        // The style page's row captions and the long check boxes needed it.
        QVERIFY(fitted > 0);
        // The tabs stay legible: the design size, condensed.
        QCOMPARE(t.TabStrip1->font().pixelSize(), 11);
        QVERIFY(r.window->isVisible());
        QCOMPARE(testing::cutCaptions(r.window), QStringList());
    }
};

TAB_TEST_MAIN(TestDesignerTools)
#include "tst_designer_tools.moc"
