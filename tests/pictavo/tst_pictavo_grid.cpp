// The thumbnail grid: cell size from the row setting, the layout of a
// folder's pictures, loading one file per timer tick, scrolling while it
// loads, no input while it builds or empties, fitting each picture into its
// cell, and files that are damaged or no pictures at all.

#include "pictavo/grid.h"
#include "pictavo/thumbload.h"
#include "pictavofixture.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/waits.h"

#include "pictavo/links.h"
#include "pictavo/thumbbuild.h"

#include <condition_variable>
#include <mutex>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <QWheelEvent>
#include <QWindow>

using testing::BuiltBrowser;
using testing::OwnerDeleter;
using testing::PictavoFixture;

using testing::ScriptedDialogs;

namespace {

// Returns once the program has handled what was posted before: the events
// and the zero timers queued so far.
[[nodiscard]] bool handled()
{
    auto done = std::make_shared<bool>(false);
    QTimer::singleShot(0, qApp, [done] { *done = true; });
    return QTest::qWaitFor([done] { return *done; }, 60000);
}

// Holds the decoding of one file of the first build back until the test
// lets it go on: the build waits for it before that file's cell. A second
// build lets it go (the first one's end waits for it).
class HeldFile {
public:
    explicit HeldFile(int index)
    {
        pictavo::ThumbBuild::beforeDecoding = [this, index](const pictavo::ThumbBuild *build, int i) {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_first)
                m_first = build;
            if (build != m_first) {
                m_free = true;
                m_cond.notify_all();
            } else if (i == index) {
                m_cond.wait(lock, [this] { return m_free; });
            }
        };
    }
    ~HeldFile()
    {
        letGo();
        pictavo::ThumbBuild::beforeDecoding = nullptr;
    }
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;
    void letGo()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_free = true;
        }
        m_cond.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_free = false;
    const pictavo::ThumbBuild *m_first = nullptr;
};

// A control or cell of the grid's page, and the point of the main window
// where a click reaches it.
struct Target {
    QWidget *widget = nullptr;
    QPoint at;
};

Target findTarget(pictavo::ThumbnailGridWindow *f, const QString &name)
{
    const auto centreOf = [f](QWidget *w) { return Target{w, w->mapTo(f, w->rect().center())}; };
    if (name == QLatin1String("cell")) {
        // A drawn cell that no control covers.
        for (int k = 2; k <= f->cellCount(); ++k) {
            QWidget *hit = f->cell(k).hit;
            const Target t = centreOf(hit);
            if (hit->isVisible() && f->childAt(t.at) == hit)
                return t;
        }
        return {};
    }
    if (name == QLatin1String("background")) {
        // The grid's background, between and below the cells.
        for (int y = f->height() - 4; y > 0; y -= 6)
            for (int x = f->width() / 2; x < f->width(); x += 6)
                if (f->childAt(QPoint(x, y)) == f->Frame1)
                    return Target{f->Frame1, QPoint(x, y)};
        return {};
    }
    QWidget *w = nullptr;
    if (name == QLatin1String("show button"))
        w = f->Image2->isHidden() ? f->Image3 : f->Image2;
    else if (name == QLatin1String("exit image"))
        w = f->Image4;
    else if (name == QLatin1String("panel edge"))
        w = f->Label3;
    else if (name == QLatin1String("file list"))
        w = f->File2->viewport();
    else if (name == QLatin1String("link list"))
        w = f->List0->viewport();
    else if (name == QLatin1String("Menu button"))
        w = f->btnmenu;
    else if (name == QLatin1String("Hide button"))
        w = f->btn_0;
    else if (name == QLatin1String("minimise button"))
        w = f->btn_1;
    else if (name == QLatin1String("scroll bar"))
        w = f->VScroll1;
    else if (name == QLatin1String("panel strip"))
        w = f->StripLabel;
    return w ? centreOf(w) : Target{};
}

// The control that has the keys when the target is one that takes them.
QWidget *keyHolderOf(const Target &t)
{
    QWidget *w = t.widget;
    if (auto *list = qobject_cast<QListWidget *>(w ? w->parentWidget() : nullptr))
        w = list;
    return w && w->focusPolicy() != Qt::NoFocus ? w : nullptr;
}

} // namespace

class TestPictavoGrid : public QObject {
    Q_OBJECT
private slots:
    void init() { ScriptedDialogs::instance().reset(); }

    void layout_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("frameprop");
        QTest::addColumn<int>("files");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("origin");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("perScreen");
        QTest::addColumn<int>("scrollMax");
        QTest::newRow("4 rows, proportional, 17") << "4"
                                                  << "1" << 17 << 3690.0 << 2805.0 << -3390.0 << 4 << 16 << 1;
        QTest::newRow("4 rows, proportional, 40") << "4"
                                                  << "1" << 40 << 3690.0 << 2805.0 << -3390.0 << 4 << 16 << 6;
        QTest::newRow("4 rows, square, 21") << "4"
                                            << "0" << 21 << 2805.0 << 2805.0 << -2137.5 << 5 << 20 << 1;
        QTest::newRow("9 rows, proportional, 3") << "9"
                                                 << "1" << 3 << 1640.0 << 1403.0 << 0.0 << 0 << 0 << 0;
        QTest::newRow("1 row keeps design size, 5") << "1"
                                                    << "1" << 5 << 1575.0 << 1335.0 << 0.0 << 0 << 0 << 0;
        QTest::newRow("rows no number, 17") << "?"
                                            << "1" << 17 << 3690.0 << 2805.0 << -3390.0 << 4 << 16 << 1;
        QTest::newRow("one file") << "4"
                                  << "1" << 1 << 3690.0 << 2805.0 << -3390.0 << 0 << 0 << 0;
    }
    void layout()
    {
        QFETCH(QString, rows);
        QFETCH(QString, frameprop);
        QFETCH(int, files);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, origin);
        QFETCH(int, cols);
        QFETCH(int, perScreen);
        QFETCH(int, scrollMax);
        PictavoFixture fx;
        fx.setKeys({{"rows", rows}, {"frameprop", frameprop}});
        for (int i = 0; i < files; ++i)
            fx.addPicture(QStringLiteral("p%1.png").arg(i, 3, 10, QLatin1Char('0')));
        BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        QCOMPARE(f->cellCount(), files);
        QVERIFY(f->GridLoaded);
        QVERIFY(f->gridPage()->isEnabled());
        const pictavo::grid::Rect t = f->templateCell();
        QCOMPARE(t.width, width);
        QCOMPARE(t.height, height);
        if (origin != 0.0)
            QCOMPARE(t.left, origin);
        QCOMPARE(int(f->ColsPerRow), cols);
        QCOMPARE(int(f->CellsPerScreen), perScreen);
        QCOMPARE(f->VScroll1->maximum(), scrollMax);
        QCOMPARE(f->VScroll1->value(), scrollMax);
        QCOMPARE(f->VScroll1->isVisibleTo(f), scrollMax > 0);
        // Every cell is as large as the template and sits in a column of the centred grid.
        for (int k = 1; k <= files; ++k) {
            QCOMPARE(f->cell(k).rect.width, width);
            QCOMPARE(f->cell(k).rect.height, height);
            QCOMPARE(f->cell(k).hit->toolTip(), QStringLiteral("p%1.png").arg(k - 1, 3, 10, QLatin1Char('0')));
        }
        if (scrollMax == 0 && files > 1)
            QCOMPARE(f->cell(2).rect.left - f->cell(1).rect.left, width);
        QCOMPARE(ScriptedDialogs::instance().shown().size(), 0);
    }

    void seventeenFilesScrollOneRow()
    {
        PictavoFixture fx;
        for (int i = 0; i < 17; ++i)
            fx.addPicture(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')));
        BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        const double lefts[] = {300, 3990, 7680, 11370};
        for (int k = 1; k <= 17; ++k)
            QCOMPARE(f->cell(k).rect.left, lefts[(k - 1) % 4]);
        for (int k = 1; k <= 4; ++k)
            QVERIFY(f->cell(k).hit->isHidden());
        QCOMPARE(f->cell(4).rect.top, -2655.0);
        for (int k = 5; k <= 8; ++k)
            QCOMPARE(f->cell(k).rect.top, 150.0);
        QCOMPARE(f->cell(17).rect.top, 8565.0);
        QCOMPARE(f->Label1->text(), QStringLiteral("1"));

        // Scrolling back to the top lays out the first rows again.
        f->VScroll1->setValue(0);
        QCOMPARE(f->Label1->text(), QStringLiteral("0"));
        QVERIFY(f->Label1->isHidden());
        QCOMPARE(f->cell(1).rect.top, 150.0);
        QVERIFY(!f->cell(1).hit->isHidden());
        QCOMPARE(f->cell(5).rect.top, 2955.0);

        // Selecting the last file brings its row into view and marks it.
        f->File2->setCurrentRow(16);
        f->ScrollToSelected();
        QCOMPARE(f->VScroll1->value(), 1);
        QCOMPARE(f->cell(17).rect.top, 8565.0);
        QCOMPARE(int(f->CurrentCell), 17);
        QVERIFY(f->Frame3_0->isVisibleTo(f));
    }

    void placesDecodedCellsInFileOrder()
    {
        PictavoFixture fx;
        for (int i = 0; i < 5; ++i)
            fx.addPicture(QStringLiteral("p%1.png").arg(i));
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        f->Image2_Click();
        QVERIFY(f->Timer1->isActive());
        QCOMPARE(f->Timer1->interval(), 12);
        // The grid's page, all the window shows, is disabled during the build.
        QVERIFY(!f->gridPage()->isEnabled());
        QCOMPARE(f->File2->currentRow(), 0);
        int placed = 0;
        while (f->Timer1->isActive()) {
            QVERIFY(!f->GridLoaded);
            QVERIFY(f->waitForNextThumbnail(120000));
            f->Timer1_Timer();
            // The next cell was ready, so this tick placed it and maybe more, in order.
            QVERIFY(f->LoadCursor - 1 > placed);
            for (int k = placed + 1; k < f->LoadCursor; ++k) {
                QVERIFY(!f->cell(k).picture.isNull());
                QVERIFY(f->cell(k).thumb->isVisibleTo(f));
                QCOMPARE(pictavo::state().FileWidths[size_t(k - 1)], 40 * 15);
                QCOMPARE(pictavo::state().FileHeights[size_t(k - 1)], 30 * 15);
            }
            for (int k = f->LoadCursor; k <= f->cellCount(); ++k)
                QVERIFY(f->cell(k).picture.isNull());
            placed = f->LoadCursor - 1;
        }
        QCOMPARE(placed, 5);
        QVERIFY(f->GridLoaded);
        QVERIFY(f->gridPage()->isEnabled());
        // A small picture keeps its own size, centred in its cell.
        const auto &c = f->cell(1);
        QCOMPARE(c.thumbRect.width, 600.0);
        QCOMPARE(c.thumbRect.height, 450.0);
        QCOMPARE(c.thumbRect.left, c.rect.left + (3690 - 600) / 2.0);
        QCOMPARE(c.thumbRect.top, c.rect.top + (2805 - 450) / 2.0);
    }

    // While a build or a delete run goes on, the grid's page takes no input
    // of the user: no click, double click, right click, wheel, mouse move or
    // key reaches any of its controls or cells. Nothing opens or changes, the
    // build ends with the last file selected and every cell named for its
    // own file, the delete run ends with the folder untouched, and the
    // program runs on and takes the next click. A press on a control that
    // acts on a click (a cell, the show button, the exit image, the panel
    // edge), pressed during the build or before it began (as the start's
    // timer begins it) and released on the same control after the build has
    // ended, is no click either: the control did not take the press, or was
    // disabled since. Nor is a double click whose first click came on a
    // drawn cell during the build and its second press after the end: that
    // press is a click of its own, which selects the cell, and the viewer
    // does not open.
    void noInputWhileTheGridBuildsOrEmpties_data()
    {
        QTest::addColumn<bool>("build");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("kind");
        const QStringList targets{QStringLiteral("show button"), QStringLiteral("exit image"),
                                  QStringLiteral("panel edge"),  QStringLiteral("cell"),
                                  QStringLiteral("background"),  QStringLiteral("file list"),
                                  QStringLiteral("link list"),   QStringLiteral("Menu button"),
                                  QStringLiteral("Hide button"), QStringLiteral("minimise button"),
                                  QStringLiteral("scroll bar"),  QStringLiteral("panel strip")};
        const QStringList kinds{QStringLiteral("click"),       QStringLiteral("double click"),
                                QStringLiteral("right click"), QStringLiteral("middle click"),
                                QStringLiteral("wheel"),       QStringLiteral("move"),
                                QStringLiteral("keys")};
        for (const bool build : {true, false})
            for (const QString &target : targets)
                for (const QString &kind : kinds)
                    QTest::addRow("%s, %s, %s", build ? "build" : "delete run", qPrintable(target), qPrintable(kind))
                        << build << target << kind;
        const QStringList clicked{QStringLiteral("show button"), QStringLiteral("exit image"),
                                  QStringLiteral("panel edge"), QStringLiteral("cell")};
        for (const QString &target : clicked)
            QTest::addRow("build, %s, press held past the end", qPrintable(target))
                << true << target << QStringLiteral("press held past the end");
        // No cell is drawn before the build.
        for (const QString &target : clicked.mid(0, 3))
            QTest::addRow("build, %s, press held over the build", qPrintable(target))
                << true << target << QStringLiteral("press held over the build");
        QTest::newRow("build, cell, double click across the end")
            << true << QStringLiteral("cell") << QStringLiteral("double click across the end");
    }
    void noInputWhileTheGridBuildsOrEmpties()
    {
        QFETCH(bool, build);
        QFETCH(QString, target);
        QFETCH(QString, kind);
        const bool pressPastTheEnd = kind == QLatin1String("press held past the end");
        const bool pressOverTheBuild = kind == QLatin1String("press held over the build");
        const bool pressHeld = pressPastTheEnd || pressOverTheBuild;
        const bool acrossTheEnd = kind == QLatin1String("double click across the end");
        PictavoFixture fx;
        // Two screens of cells: the grid scrolls while it builds.
        constexpr int Files = 30;
        // The build stops before its 21st file until the test lets it go on;
        // for a press held past its end or a double click across it, before
        // its last file, which scrolls the grid no more: the pressed cell
        // stays under the pointer.
        const int Held = pressHeld || acrossTheEnd ? Files - 1 : 20;
        HeldFile held(build ? Held : -1);
        for (int i = 0; i < Files; ++i)
            fx.addPicture(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')));
        QVERIFY(pictavo::links::writeFile(QDir(fx.resource).filePath(QStringLiteral("list0.txt")),
                                          {{QStringLiteral("My pics"), fx.pictures}}));
        auto owner = fx.start();
        OwnerDeleter d{owner};
        // However the test ends, the held file goes on before the build is
        // taken down (its end waits for every file in decoding).
        const auto letGo = qScopeGuard([&held] { held.letGo(); });
        pictavo::ThumbnailGridWindow *f = owner->form1();
        QSignalSpy ended(f, &pictavo::ThumbnailGridWindow::programEnded);
        f->Timer5->stop();
        f->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(f));
        f->mnuSllist_Click();
        QVERIFY(f->List0->isVisible());
        if (target == QLatin1String("panel strip")) {
            f->btn0_Click();
            for (int ticks = 0; f->Timer3->isActive() && ticks < 1000; ++ticks)
                f->Timer3_Timer();
            QVERIFY(f->StripLabel->isVisible());
        }
        const auto keys = {Qt::Key_Escape, Qt::Key_Control, Qt::Key_Alt,    Qt::Key_Shift, Qt::Key_F1,
                           Qt::Key_Down,   Qt::Key_Up,      Qt::Key_Return, Qt::Key_Space, Qt::Key_Tab,
                           Qt::Key_Menu,   Qt::Key_Delete,  Qt::Key_End};
        QWindow *window = f->windowHandle();
        QVERIFY(window);
        if (pressHeld && target == QLatin1String("show button")) {
            // The pointer on the show button shows its active face, which
            // stays when the build ends.
            const QPoint at = findTarget(f, target).at;
            QTest::mouseMove(window, at + QPoint(1, 1));
            QTest::mouseMove(window, at);
            QVERIFY(f->Image2->isVisible());
        }
        if (pressOverTheBuild) {
            const Target t = findTarget(f, target);
            QVERIFY(t.widget && t.widget->isVisible());
            QCOMPARE(f->childAt(t.at), t.widget);
            QTest::mousePress(window, Qt::LeftButton, {}, t.at);
        }

        if (build) {
            f->Image2_Click();
            f->Timer5->stop();
            // Well into the build: the grid has scrolled, cells are drawn and
            // more are still to come.
            while (f->Timer1->isActive() && f->LoadCursor <= Held) {
                QVERIFY(f->waitForNextThumbnail(120000));
                f->Timer1_Timer();
            }
            QVERIFY(f->Timer1->isActive());
            QCOMPARE(f->LoadCursor, Held + 1);
        } else {
            PictavoFixture::build(f);
            QVERIFY(f->GridLoaded);
            f->Timer5->stop();
        }
        // The control that had the keys before the page was disabled.
        if (kind == QLatin1String("keys")) {
            QWidget *holder = keyHolderOf(findTarget(f, target));
            if (build) {
                // The page is disabled already: the control cannot take them.
                QVERIFY(!holder || !holder->isEnabled());
            } else if (holder) {
                holder->setFocus();
                QCOMPARE(QApplication::focusWidget(), holder);
            }
        }
        if (!build) {
            f->Image2_Click();
            QVERIFY(f->deleteRunActive());
            f->Timer2_Timer();
            // The run's next steps wait for the test (runDeletion).
            f->Timer2->start(24 * 3600 * 1000);
        }
        QVERIFY(!f->gridPage()->isEnabled());
        QVERIFY(build ? f->Timer1->isActive() : f->deleteRunActive());

        const Target t = findTarget(f, target);
        QVERIFY2(t.widget, "the target is on the screen");
        QVERIFY(t.widget->isVisible());
        QCOMPARE(f->childAt(t.at), t.widget);
        const double panelWidth = f->panelWidth();
        const double panelLeft = f->panelLeft();
        const bool showFace = f->Image2->isHidden();
        if (pressPastTheEnd) {
            QTest::mousePress(window, Qt::LeftButton, {}, t.at);
        } else if (pressOverTheBuild) {
            // Pressed before the build.
        } else if (acrossTheEnd) {
            // The double click's first click; its second press follows the
            // build's end, as soon as the test's clock tells.
            QTest::mouseClick(window, Qt::LeftButton, {}, t.at);
            QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
        } else if (kind == QLatin1String("click")) {
            QTest::mouseClick(window, Qt::LeftButton, {}, t.at);
        } else if (kind == QLatin1String("double click")) {
            QTest::mouseDClick(window, Qt::LeftButton, {}, t.at);
        } else if (kind == QLatin1String("right click")) {
            QTest::mouseClick(window, Qt::RightButton, {}, t.at);
            QTest::mouseDClick(window, Qt::RightButton, {}, t.at);
        } else if (kind == QLatin1String("middle click")) {
            QTest::mouseClick(window, Qt::MiddleButton, {}, t.at);
        } else if (kind == QLatin1String("wheel")) {
            for (const int delta : {-120, 120}) {
                const QPointF local(t.widget->rect().center());
                QWheelEvent wheel(local, t.widget->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(t.widget, &wheel);
            }
        } else if (kind == QLatin1String("move")) {
            QTest::mouseMove(window, t.at + QPoint(1, 1));
            QTest::mouseMove(window, t.at);
        } else {
            QTest::mouseMove(window, t.at);
            for (const Qt::Key key : keys)
                QTest::keyClick(window, key);
        }
        QVERIFY(handled());

        // Nothing has happened.
        QVERIFY2(!QApplication::activePopupWidget(), "a pop-up menu opened");
        QVERIFY2(!f->viewer(), "the viewer opened");
        QVERIFY(ScriptedDialogs::instance().takeShown().isEmpty());
        QCOMPARE(ended.count(), 0);
        QVERIFY(f->isVisible() && !f->isMinimized());
        QCOMPARE(f->panelWidth(), panelWidth);
        QCOMPARE(f->panelLeft(), panelLeft);
        QVERIFY(!f->Timer3->isActive() && !f->Timer4->isActive());
        QCOMPARE(f->Image2->isHidden(), showFace);
        QCOMPARE(pictavo::state().MarkCount, 0);
        QVERIFY(!f->gridPage()->isEnabled());

        if (build) {
            QVERIFY(!f->GridLoaded);
            // The build selects each file in turn, and nothing else does.
            QCOMPARE(f->LoadCursor, Held + 1);
            QCOMPARE(f->File2->currentRow(), Held);
            held.letGo();
            while (f->Timer1->isActive()) {
                QVERIFY(f->waitForNextThumbnail(120000));
                f->Timer1_Timer();
            }
            if (pressHeld) {
                // The release on the control pressed, enabled and shown again.
                QVERIFY(f->gridPage()->isEnabled());
                QCOMPARE(f->childAt(t.at), t.widget);
                QVERIFY(t.widget->isVisible() && t.widget->isEnabled());
                QTest::mouseRelease(window, Qt::LeftButton, {}, t.at);
                QVERIFY(handled());
                QVERIFY2(!f->deleteRunActive(), "the grid is being emptied");
                QCOMPARE(f->panelWidth(), panelWidth);
                QVERIFY(!QApplication::activePopupWidget());
            }
            QVERIFY(f->GridLoaded);
            QCOMPARE(f->cellCount(), Files);
            QCOMPARE(f->File2->currentRow(), Files - 1);
            for (int k = 1; k <= Files; ++k)
                QCOMPARE(f->cell(k).hit->toolTip(), f->File2->item(k - 1)->text());
            if (acrossTheEnd) {
                testing::DoubleClicks doubleClicks(window);
                QCOMPARE(f->childAt(t.at), t.widget);
                QTest::mouseClick(window, Qt::LeftButton, {}, t.at);
                QCOMPARE(doubleClicks.count, 1);
                QVERIFY(handled());
                QVERIFY2(!f->viewer(), "the double click begun during the build opened the viewer");
                QCOMPARE(f->File2->currentRow(), t.widget->property("pictavoCell").toInt() - 1);
            }
        } else {
            QVERIFY(testing::runDeletion(f));
            QVERIFY(!f->GridLoaded);
            QCOMPARE(f->cellCount(), 0);
            QCOMPARE(QDir(fx.pictures).entryList(QDir::Files).size(), Files);
            QCOMPARE(f->File2->count(), Files);
            QCOMPARE(f->File2->currentRow(), 0);
        }
        QVERIFY(f->gridPage()->isEnabled());
        QVERIFY(!f->viewer());
        QCOMPARE(ended.count(), 0);

        // The program runs on, and takes the next click.
        if (build) {
            const Target cell = findTarget(f, QStringLiteral("cell"));
            QVERIFY(cell.widget);
            QTest::mouseClick(window, Qt::LeftButton, {}, cell.at);
            QCOMPARE(f->File2->currentRow(), cell.widget->property("pictavoCell").toInt() - 1);
        } else {
            if (f->StripLabel->isVisible()) {
                f->Timer4->start();
                for (int ticks = 0; f->Timer4->isActive() && ticks < 1000; ++ticks)
                    f->Timer4_Timer();
            }
            const Target show = findTarget(f, QStringLiteral("show button"));
            QCOMPARE(f->childAt(show.at), show.widget);
            // It builds the grid again.
            QTest::mouseClick(window, Qt::LeftButton, {}, show.at);
            QTRY_VERIFY_WITH_TIMEOUT(f->GridLoaded, testing::ProgramWaitMs);
            QCOMPARE(f->cellCount(), Files);
        }
        QVERIFY(handled());
        QCOMPARE(ended.count(), 0);
    }

    void damagedAndForeignFiles()
    {
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        fx.addBytes(QStringLiteral("b.png"), "\x89PNG\r\n\x1a\n broken");
        fx.addBytes(QStringLiteral("c.jpg"), "garbage, not a jpeg");
        fx.addBytes(QStringLiteral("d.bmp"), "BM broken");
        fx.addBytes(QStringLiteral("e.gif"), "GIF89a");
        fx.addPicture(QStringLiteral("f.JPG"), QSize(20, 20), "JPEG");
        fx.addBytes(QStringLiteral("notes.txt"), "text");
        fx.addBytes(QStringLiteral("g.pngx"), "x");
        QDir(fx.pictures).mkdir(QStringLiteral("h.png"));
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        QCOMPARE(f->File2->count(), 6);
        PictavoFixture::build(f);
        QCOMPARE(f->cellCount(), 6);
        QVERIFY(f->GridLoaded);
        const QStringList names = {"a.png", "b.png", "c.jpg", "d.bmp", "e.gif", "f.JPG"};
        const bool loads[] = {true, false, false, false, false, true};
        for (int k = 1; k <= 6; ++k) {
            QCOMPARE(f->cell(k).hit->toolTip(), names[k - 1]);
            QCOMPARE(!f->cell(k).picture.isNull(), loads[k - 1]);
            if (!loads[k - 1])
                QVERIFY(f->cell(k).thumb->pixmap().isNull());
        }
        QCOMPARE(ScriptedDialogs::instance().shown().size(), 0);
    }

    void goodFileOfEachLoader_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png through the drawing loader") << "a.png" << QByteArray("PNG");
        QTest::newRow("bmp through the multi-format loader") << "a.bmp" << QByteArray("BMP");
        QTest::newRow("jpeg through the platform loader") << "a.jpeg" << QByteArray("JPEG");
    }
    void goodFileOfEachLoader()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        PictavoFixture fx;
        fx.addPicture(name, QSize(500, 100), format.constData());
        BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        QCOMPARE(f->cellCount(), 1);
        const auto &c = f->cell(1);
        QCOMPARE(c.ownTwips, QSize(7500, 1500));
        // Only the reduced thumbnail is kept.
        QCOMPARE(c.picture.size(), c.thumb->size());
        // 7500 x 1500 twips is wider than the inner area: reduced to 3490 wide, proportions kept.
        QCOMPARE(c.thumbRect.width, 3490.0);
        QCOMPARE(qRound(c.thumbRect.height), 698);
        QCOMPARE(pictavo::state().FileWidths[0], 7500);
        QCOMPARE(pictavo::state().FileHeights[0], 1500);
        QVERIFY(!c.thumb->pixmap().isNull());
    }

    void loaderByLastLetters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("loader");
        QTest::newRow("Png") << "x.Png" << int(pictavo::ThumbLoader::GdiPlus);
        QTest::newRow("emf") << "x.emf" << int(pictavo::ThumbLoader::GdiPlus);
        QTest::newRow("tif") << "x.tif" << int(pictavo::ThumbLoader::GdiPlus);
        QTest::newRow("ico") << "x.ico" << int(pictavo::ThumbLoader::MultiFormat);
        QTest::newRow("BMP") << "x.BMP" << int(pictavo::ThumbLoader::MultiFormat);
        QTest::newRow("jpeg") << "x.jpeg" << int(pictavo::ThumbLoader::Platform);
        QTest::newRow("gif") << "x.gif" << int(pictavo::ThumbLoader::Platform);
        QTest::newRow("cur") << "x.cur" << int(pictavo::ThumbLoader::Platform);
    }
    void loaderByLastLetters()
    {
        QFETCH(QString, name);
        QFETCH(int, loader);
        QCOMPARE(int(pictavo::loaderFor(name)), loader);
    }

    void fit_data()
    {
        QTest::addColumn<double>("cellW");
        QTest::addColumn<double>("cellH");
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("fitW");
        QTest::addColumn<double>("fitH");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        QTest::newRow("wide, large") << 3690.0 << 2805.0 << 4000.0 << 3000.0 << 3490.0 << 2617.5 << 100.0 << 93.75;
        QTest::newRow("too high after") << 3690.0 << 2805.0 << 3600.0 << 3000.0 << 3126.0 << 2605.0 << 282.0 << 100.0;
        QTest::newRow("small") << 3690.0 << 2805.0 << 1000.0 << 500.0 << 1000.0 << 500.0 << 1345.0 << 1152.5;
        QTest::newRow("fits inner width") << 3690.0 << 2805.0 << 3000.0 << 2800.0 << 3000.0 << 2800.0 << 345.0 << 2.5;
        QTest::newRow("square large") << 2805.0 << 2805.0 << 3000.0 << 3000.0 << 2605.0 << 2605.0 << 100.0 << 100.0;
        QTest::newRow("square smaller") << 2805.0 << 2805.0 << 2700.0 << 2700.0 << 2700.0 << 2700.0 << 52.5 << 52.5;
    }
    void fit()
    {
        QFETCH(double, cellW);
        QFETCH(double, cellH);
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(double, fitW);
        QFETCH(double, fitH);
        QFETCH(double, left);
        QFETCH(double, top);
        const pictavo::grid::Rect r =
            pictavo::grid::fitThumbnail(h, w, pictavo::grid::Rect{0, 0, cellW, cellH}, cellW, cellH);
        QCOMPARE(qRound(r.width * 100), qRound(fitW * 100));
        QCOMPARE(qRound(r.height * 100), qRound(fitH * 100));
        QCOMPARE(qRound(r.left * 100), qRound(left * 100));
        QCOMPARE(qRound(r.top * 100), qRound(top * 100));
    }
};

TAB_TEST_MAIN(TestPictavoGrid)
#include "tst_pictavo_grid.moc"
