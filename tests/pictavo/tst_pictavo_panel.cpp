// The side panel of the picture browser: sliding out and in, the width
// toggle, the link list in the window (add, rename, remove, find, open), the
// pop-up menus and the keys.

#include "common/ui/about.h"
#include "pictavo/linknamedialog.h"
#include "pictavo/popupmenus.h"
#include "pictavo/settingsdialog.h"
#include "pictavo/viewerwindow.h"
#include "pictavofixture.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testfiles.h"
#include "tests/support/waits.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using testing::DoubleClicks;
using testing::OwnerDeleter;
using testing::PictavoFixture;

using testing::ScriptedDialogs;

Q_DECLARE_METATYPE(QList<pictavo::links::Link>)

namespace {

QByteArray fileBytes(const QString &path)
{
    return testing::fileBytes(path, "<missing>");
}

int ticksUntilStopped(QTimer *t, const std::function<void()> &tick)
{
    int n = 0;
    while (t->isActive() && n < 1000) {
        tick();
        ++n;
    }
    return n;
}

QStringList captions(const QMenu *m)
{
    QStringList out;
    for (const QAction *a : m->actions())
        out.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Returns once the program has handled what was posted before: the events
// and the zero timers queued so far.
[[nodiscard]] bool handled()
{
    auto done = std::make_shared<bool>(false);
    QTimer::singleShot(0, qApp, [done] { *done = true; });
    return QTest::qWaitFor([done] { return *done; }, 60000);
}

// A point of the side panel, in the main window, that no control covers.
QPoint panelBackground(pictavo::ThumbnailGridWindow *f)
{
    for (int y = f->Frame2->height() - 2; y > 0; --y)
        if (f->Frame2->childAt(2, y) == nullptr)
            return f->Frame2->mapTo(f, QPoint(2, y));
    return {};
}

} // namespace

class TestPictavoPanel : public QObject {
    Q_OBJECT
private slots:
    void init() { ScriptedDialogs::instance().reset(); }

    void slidesOutAndIn_data()
    {
        QTest::addColumn<QString>("inw");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("ticks");
        // 100 twips a tick until the panel is wholly out of sight.
        QTest::newRow("narrow") << ">" << 1935.0 << 21;
        QTest::newRow("wide") << "<" << 3935.0 << 41;
    }
    void slidesOutAndIn()
    {
        QFETCH(QString, inw);
        QFETCH(double, width);
        QFETCH(int, ticks);
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        fx.setKeys({{"Inw", inw}});
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        QCOMPARE(f->panelWidth(), width);
        QCOMPARE(f->Label3->text(), inw);
        QCOMPARE(f->Timer3->interval(), 50);
        f->btn_0->click();
        QVERIFY(f->Timer3->isActive());
        QCOMPARE(ticksUntilStopped(f->Timer3, [f] { f->Timer3_Timer(); }), ticks);
        QCOMPARE(f->panelLeft(), -100.0 * (ticks - 1));
        QVERIFY(f->panelLeft() <= -width);
        QVERIFY(!f->StripLabel->isHidden());
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 40), QPointF(2, 40), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(f->StripLabel, &move);
        QVERIFY(f->Timer4->isActive());
        QCOMPARE(ticksUntilStopped(f->Timer4, [f] { f->Timer4_Timer(); }), ticks);
        QCOMPARE(f->panelLeft(), 0.0);
        QVERIFY(f->StripLabel->isHidden());
    }

    // Before a grid is built, the pointer on the show button's idle face
    // shows its active face (for an empty folder: disables the idle face),
    // and the pointer on the side panel elsewhere puts the idle face back
    // (for an empty folder: hides it). The panel under the button takes no
    // part of the pointer's move onto the button.
    void theShowButtonsFacesFollowThePointer_data()
    {
        QTest::addColumn<bool>("files");
        QTest::newRow("a folder with pictures") << true;
        QTest::newRow("an empty folder") << false;
    }
    void theShowButtonsFacesFollowThePointer()
    {
        QFETCH(bool, files);
        PictavoFixture fx;
        if (files)
            fx.addPicture(QStringLiteral("a.png"));
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        QWindow *window = f->windowHandle();
        QVERIFY(window);
        const QPoint panel = panelBackground(f);
        QVERIFY(!panel.isNull());
        QCOMPARE(f->childAt(panel), static_cast<QWidget *>(f->Frame2));
        const QPoint button = f->Image3->mapTo(f, f->Image3->rect().center());
        QCOMPARE(f->childAt(button), static_cast<QWidget *>(f->Image3));

        // With pictures, as often as the pointer comes and goes; an empty
        // folder's face once hidden stays so.
        for (int round = 0; round < (files ? 2 : 1); ++round) {
            QTest::mouseMove(window, panel);
            QTest::mouseMove(window, button);
            QVERIFY(f->Image2->isHidden() != files);
            QVERIFY(f->Image3->isHidden() == files);
            QCOMPARE(f->Image3->isEnabled(), files);
            QTest::mouseMove(window, panel);
            QVERIFY(f->Image2->isHidden());
            QVERIFY(f->Image3->isHidden() != files);
        }
        QVERIFY(!f->GridLoaded);
    }

    // The show button takes a click as a Qt button does: a press on it and
    // the release on it, whatever the pointer does between (a move of a
    // pixel or two, a move off it and back); a release outside it is no
    // click. Before a grid is built, its click builds one: pressed on the
    // open face the pointer brought up, on the idle face that came back
    // under a still pointer when the grid was emptied, and after a switch to
    // another folder by the link list.
    void theShowButtonTakesTheClickOfItsPress_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QList<QPoint>>("moves"); // from the press; the release is at the last
        QTest::addColumn<bool>("builds");
        const QList<QPoint> onePixel{QPoint(1, 0)};
        const QList<QPoint> twoPixels{QPoint(1, 1), QPoint(2, 1)};
        const QList<QPoint> offAndBack{QPoint(-30, 0), QPoint(1, 0)};
        const QList<QPoint> releasedOff{QPoint(1, 0), QPoint(-30, 0)};
        for (const char *before : {"open face", "idle face, the grid emptied"}) {
            QTest::addRow("%s, a pixel", before) << before << onePixel << true;
            QTest::addRow("%s, two pixels", before) << before << twoPixels << true;
            QTest::addRow("%s, off and back", before) << before << offAndBack << true;
            QTest::addRow("%s, released off it", before) << before << releasedOff << false;
        }
        QTest::newRow("after a link switch, two pixels") << "link switch" << twoPixels << true;
    }
    void theShowButtonTakesTheClickOfItsPress()
    {
        QFETCH(QString, before);
        QFETCH(QList<QPoint>, moves);
        QFETCH(bool, builds);
        PictavoFixture fx;
        for (const char *name : {"a.png", "b.png", "c.png"})
            fx.addPicture(QString::fromLatin1(name));
        const QString other = fx.root.filePath(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(other));
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        for (const char *name : {"x.png", "y.png"})
            QVERIFY(picture.save(QDir(other).filePath(QString::fromLatin1(name)), "PNG"));
        QVERIFY(pictavo::links::writeFile(QDir(fx.resource).filePath(QStringLiteral("list0.txt")), {{"Other", other}}));
        fx.setKeys({{"showll", "1"}});
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        QWindow *window = f->windowHandle();
        QVERIFY(window);
        const QPoint button = f->Image3->mapTo(f, f->Image3->rect().center());
        const QPoint panel = panelBackground(f);
        QVERIFY(!panel.isNull());
        QTest::mouseMove(window, panel);
        int files = 3;
        QLabel *pressed = f->Image2; // the face the pointer brings up
        if (before == QLatin1String("idle face, the grid emptied")) {
            PictavoFixture::build(f);
            QTest::mouseMove(window, button);
            QTest::mouseClick(window, Qt::LeftButton, {}, button);
            QVERIFY(f->deleteRunActive());
            QVERIFY(testing::runDeletion(f));
            // The idle face is back under the pointer, which has not moved.
            pressed = f->Image3;
        } else if (before == QLatin1String("link switch")) {
            // The start's build, which shows the link list.
            f->Timer6_Timer();
            QTRY_VERIFY_WITH_TIMEOUT(f->GridLoaded, testing::ProgramWaitMs);
            QVERIFY(f->List0->isVisible());
            const QListWidgetItem *link = f->List0->item(0);
            const QPoint at = f->List0->viewport()->mapTo(f, f->List0->visualItemRect(link).center());
            QTest::mouseDClick(window, Qt::LeftButton, {}, at);
            QVERIFY(testing::runDeletion(f));
            QCOMPARE(f->folder(), other);
            QCOMPARE(f->File2->count(), 2);
            files = 2;
        }
        QVERIFY(!f->GridLoaded);
        QVERIFY(f->gridPage()->isEnabled());

        QTest::mousePress(window, Qt::LeftButton, {}, button);
        QCOMPARE(f->childAt(button), static_cast<QWidget *>(pressed));
        for (const QPoint &by : moves)
            QTest::mouseMove(window, button + by);
        QVERIFY2(!f->Timer1->isActive() && f->gridPage()->isEnabled(), "the press alone builds");
        QTest::mouseRelease(window, Qt::LeftButton, {}, button + moves.last());
        QVERIFY(handled());
        if (builds) {
            QVERIFY2(f->Timer1->isActive() || f->GridLoaded, "the click builds no grid");
            QTRY_VERIFY_WITH_TIMEOUT(f->GridLoaded, testing::ProgramWaitMs);
            QCOMPARE(f->cellCount(), files);
        } else {
            QVERIFY2(!f->Timer1->isActive() && !f->GridLoaded, "a release off the button builds the grid");
            QVERIFY(f->gridPage()->isEnabled());
            QCOMPARE(f->cellCount(), 0);
            // The button takes the next click.
            QTest::mouseClick(window, Qt::LeftButton, {}, button);
            QTRY_VERIFY_WITH_TIMEOUT(f->GridLoaded, testing::ProgramWaitMs);
            QCOMPARE(f->cellCount(), files);
        }
    }

    // A double click acts only where its first click landed: Qt reports a
    // second press near the first as a double click whatever lies under the
    // pointer by then, and one whose first click moved its control away
    // (narrowed the panel, started its slide out or in) is a press of its
    // own where it lands: on a cell or a file name, a click that selects it,
    // and the viewer does not open. A double click on one cell or one file
    // name opens the viewer on it.
    void aDoubleClickActsOnlyWhereItsFirstClickLanded_data()
    {
        QTest::addColumn<QString>("on");
        QTest::newRow("one cell") << "cell";
        QTest::newRow("one file name") << "file name";
        QTest::newRow("the panel edge, the panel narrowed onto a cell") << "panel edge";
        QTest::newRow("the Hide button, the panel slid out from over a cell") << "Hide button";
        QTest::newRow("the strip, the panel slid in under it onto a file name pressed before") << "strip";
    }
    void aDoubleClickActsOnlyWhereItsFirstClickLanded()
    {
        QFETCH(QString, on);
        PictavoFixture fx;
        const int files = 12;
        for (int i = 0; i < files; ++i)
            fx.addPicture(QStringLiteral("n%1.png").arg(i, 2, 10, QLatin1Char('0')));
        fx.setKeys({{"Inw", "<"}});
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        PictavoFixture::build(f);
        QVERIFY(f->GridLoaded);
        f->Timer5->stop();
        QWindow *window = f->windowHandle();
        QVERIFY(window);
        QCOMPARE(f->panelWidth(), 3935.0);
        const auto centreOf = [f](const QWidget *w) { return w->mapTo(f, w->rect().center()); };
        const auto slide = [f](QTimer *timer, void (pictavo::ThumbnailGridWindow::*tick)()) {
            for (int ticks = 0; timer->isActive() && ticks < 1000; ++ticks)
                (f->*tick)();
            QVERIFY(!timer->isActive());
        };
        // The row of the file that shows under a point of the window: a
        // cell's or a file name's; -1 for any other control.
        const auto rowAt = [f](QPoint at) {
            QWidget *w = f->childAt(at);
            if (w && w->property("pictavoCell").isValid())
                return w->property("pictavoCell").toInt() - 1;
            if (w == f->File2->viewport()) {
                const QListWidgetItem *item = f->File2->itemAt(f->File2->viewport()->mapFrom(f, at));
                return item ? f->File2->row(item) : -1;
            }
            return -1;
        };
        // A cell that no control of the panel covers.
        const auto freeCell = [&] {
            for (int k = f->cellCount(); k >= 1; --k)
                if (f->childAt(centreOf(f->cell(k).hit)) == f->cell(k).hit)
                    return centreOf(f->cell(k).hit);
            return QPoint();
        };
        // A file name of the list, at the left edge (where the strip shows
        // while the panel is out).
        const auto fileNameAtTheEdge = [&](int row) {
            const QRect item = f->File2->visualItemRect(f->File2->item(row));
            return f->File2->viewport()->mapTo(f, QPoint(3, item.center().y()));
        };
        // The build ends with the last file selected, its cell in view.
        const int selected = files - 1;
        QCOMPARE(f->File2->currentRow(), selected);

        QPoint at;
        std::function<void()> between = [] {};
        int opens = -1;
        if (on == QLatin1String("cell")) {
            at = freeCell();
            opens = rowAt(at);
        } else if (on == QLatin1String("file name")) {
            at = fileNameAtTheEdge(5);
            opens = 5;
        } else if (on == QLatin1String("panel edge")) {
            at = centreOf(f->Label3);
        } else if (on == QLatin1String("Hide button")) {
            at = centreOf(f->btn_0);
            between = [&] { slide(f->Timer3, &pictavo::ThumbnailGridWindow::Timer3_Timer); };
        } else {
            // A press on a file name, released: Qt's list keeps it as its
            // pressed item.
            at = fileNameAtTheEdge(5);
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
            QCOMPARE(f->File2->currentRow(), 5);
            f->File2->setCurrentRow(selected);
            f->btn_0->click();
            slide(f->Timer3, &pictavo::ThumbnailGridWindow::Timer3_Timer);
            QCOMPARE(f->childAt(at), static_cast<QWidget *>(f->StripLabel));
            // The pointer comes onto the strip with the double click's
            // first click, and brings the panel back in.
            QTest::mouseMove(window, at + QPoint(40, 0));
            QVERIFY(!f->Timer4->isActive());
            between = [&] { slide(f->Timer4, &pictavo::ThumbnailGridWindow::Timer4_Timer); };
        }
        QVERIFY(!at.isNull());
        QCOMPARE(f->File2->currentRow(), selected);
        const int first = rowAt(at);

        DoubleClicks doubleClicks(window);
        testing::doubleClickAcross(window, at, [&] {
            between();
            if (opens < 0) {
                // The second press lands on another cell or file name: a
                // click on it selects it.
                QVERIFY2(rowAt(at) >= 0, "no cell nor file name under the second press");
                QVERIFY(rowAt(at) != selected && rowAt(at) != first);
            }
        });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(doubleClicks.count, 1);
        QVERIFY(handled());
        if (opens >= 0) {
            QVERIFY2(f->viewer(), "a double click on one control opens no viewer");
            QCOMPARE(f->File2->currentRow(), opens);
            f->viewer()->close();
            QTRY_VERIFY(!f->viewer());
            return;
        }
        QVERIFY2(!f->viewer(), "the second press opened the viewer on what came under the pointer");
        QCOMPARE(f->File2->currentRow(), rowAt(at));
        if (on == QLatin1String("panel edge"))
            QCOMPARE(f->panelWidth(), 1935.0);
    }

    void shiftReversesTheSlide()
    {
        PictavoFixture fx;
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        f->keyReleased(Qt::Key_Shift);
        QVERIFY(f->Timer3->isActive());
        f->Timer3_Timer();
        f->keyReleased(Qt::Key_Shift);
        QVERIFY(!f->Timer3->isActive());
        QVERIFY(f->Timer4->isActive());
        ticksUntilStopped(f->Timer4, [f] { f->Timer4_Timer(); });
        QCOMPARE(f->panelLeft(), 0.0);
    }

    void widthToggleIsRemembered()
    {
        PictavoFixture fx;
        fx.setKeys({{"Inw", ">"}});
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        QCOMPARE(f->panelWidth(), 1935.0);
        QCOMPARE(f->File2->width(), 1815 / 15);
        f->TogglePanelWidth();
        QCOMPARE(f->Label3->text(), QStringLiteral("<"));
        QCOMPARE(f->panelWidth(), 3935.0);
        QCOMPARE(f->File2->width(), 3815 / 15);
        f->close();
        QCOMPARE(fx.key(QStringLiteral("Inw")), QStringLiteral("<"));
    }

    void keysStepThroughTheFiles()
    {
        PictavoFixture fx;
        for (const char *n : {"a.png", "b.png", "c.png"})
            fx.addPicture(QLatin1String(n));
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        f->File2->setCurrentRow(0);
        f->keyReleased(Qt::Key_Control);
        QCOMPARE(f->File2->currentRow(), 0);
        f->keyReleased(Qt::Key_Alt);
        f->keyReleased(Qt::Key_Alt);
        f->keyReleased(Qt::Key_Alt);
        QCOMPARE(f->File2->currentRow(), 2);
        f->keyReleased(Qt::Key_Control);
        QCOMPARE(f->File2->currentRow(), 1);
        // Real key events: the release acts once, and only after its press
        // in this window (a release left over from a message box does not).
        QTest::keyPress(f->File2, Qt::Key_Control);
        QTest::keyRelease(f->File2, Qt::Key_Control);
        QCOMPARE(f->File2->currentRow(), 0);
        QTest::keyPress(f->File2, Qt::Key_Alt);
        QTest::keyRelease(f->File2, Qt::Key_Alt);
        QTest::keyPress(f->File2, Qt::Key_Alt);
        QTest::keyRelease(f->File2, Qt::Key_Alt);
        QCOMPARE(f->File2->currentRow(), 2);
        QTest::keyRelease(f->File2, Qt::Key_Control);
        QCOMPARE(f->File2->currentRow(), 2);
        f->File2->setCurrentRow(1);
        QSignalSpy ended(f, &pictavo::ThumbnailGridWindow::programEnded);
        f->keyReleased(Qt::Key_Escape);
        QCOMPARE(ended.size(), 1);
    }

    void addRenameRemoveLinks()
    {
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        fx.setKeys({{"lnvar", "1"}});
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        const QString list0 = QDir(fx.resource).filePath(QStringLiteral("list0.txt"));

        f->btnADD_Click();
        pictavo::LinkNameDialog *e = f->frmEdit();
        QVERIFY(e->isVisible());
        QVERIFY(!f->isEnabled());
        QCOMPARE(e->LinkDialogMode, QStringLiteral("add"));
        QCOMPARE(e->btn0->text(), QStringLiteral("Add"));
        QCOMPARE(e->Text1->text(), QStringLiteral("pics"));
        QCOMPARE(e->height(), 1380 / 15);
        QVERIFY(e->List2->isHidden());
        QVERIFY(e->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(e->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!e->mask().isEmpty());
        // A name holding the separator is refused; nothing is written.
        e->Text1->setText(QStringLiteral("  My *%* pics"));
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        e->btn0->click();
        auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("  The name can't contain *%*! Please type a different name."));
        QCOMPARE(shown[0].style, 48);
        // The answer belongs to the dialog, which stays in front.
        QCOMPARE(shown[0].parent.data(), static_cast<QWidget *>(e));
        QVERIFY(!QFileInfo::exists(list0));
        QVERIFY(e->isVisible());

        e->Text1->setText(QStringLiteral("  My pics "));
        e->btn0->click();
        QVERIFY(e->isHidden());
        QVERIFY(f->isEnabled());
        QCOMPARE(fileBytes(list0), QByteArray("My pics*%*") + fx.pictures.toUtf8() + "*%*\r\n");
        QCOMPARE(f->List0->currentRow(), 0);

        // The same folder again: refused before the dialog opens.
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        f->btnADD_Click();
        shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].style, 64);
        QVERIFY(shown[0].text.startsWith(QStringLiteral("The name: \r\nMy pics\r\n\r\n is with the same link : ")));
        QVERIFY(e->isHidden());

        // Two more links written by hand, read again.
        QVERIFY(pictavo::links::writeFile(list0, {{"My pics", fx.pictures}, {"Zed", "/z"}, {"Alpha", "/a"}}));
        f->LoadLinkList();
        QCOMPARE(f->List0->count(), 3);

        // Rename the first: it moves to the end.
        f->List0->setCurrentRow(0);
        f->btnEDIT_Click();
        QCOMPARE(e->btn0->text(), QStringLiteral("Edit"));
        QCOMPARE(e->Text1->text(), QStringLiteral("My pics"));
        e->Text1->setText(QStringLiteral("MY PICS"));
        e->btn0->click();
        QCOMPARE(fileBytes(list0), QByteArray("Zed*%*/z*%*Alpha*%*/a*%*MY PICS*%*") + fx.pictures.toUtf8() + "*%*\r\n");
        QCOMPARE(f->List0->currentRow(), 2);

        // Sort A to Z keeps the selection on its name.
        f->btnAz_Click();
        QCOMPARE(f->List0->item(0)->text(), QStringLiteral("Alpha"));
        QCOMPARE(f->List0->currentItem()->text(), QStringLiteral("MY PICS"));
        QCOMPARE(f->List1->currentItem()->text(), fx.pictures);

        // Find a link and choose the match.
        f->btnFIND_Click();
        QCOMPARE(e->height(), 3390 / 15);
        QVERIFY(!e->List2->isHidden());
        e->Text1->setText(QStringLiteral("nothing like it"));
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        e->btn0->click();
        shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Not found"));
        QCOMPARE(shown[0].parent.data(), static_cast<QWidget *>(e));
        e->Text1->setText(QStringLiteral("e"));
        e->btn0->click();
        QCOMPARE(e->List2->count(), 1);
        QCOMPARE(e->List2->item(0)->text(), QStringLiteral("Zed"));
        e->List2->setCurrentRow(0);
        e->List2_Click();
        QCOMPARE(f->List0->currentItem()->text(), QStringLiteral("Zed"));
        e->btn1->click();
        QVERIFY(f->isEnabled());
        QCOMPARE(e->Label0->text(), QStringLiteral("Link Name"));

        // Remove with nothing selected, then the selected link.
        f->List0->setCurrentRow(-1);
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        f->btnREMOVE_Click();
        shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Plese select a Link Name (click over it)!"));
        f->List0->setCurrentRow(0);
        f->btnREMOVE_Click();
        QCOMPARE(f->List0->count(), 2);
        QCOMPARE(pictavo::links::decode(fileBytes(list0)).size(), 2);
    }

    // "*%" and "%*" at either end and inside a name or the shown folder, and
    // folders ending in blanks: a link that Add or Edit Link Name takes reads
    // back as given at the next start (its name without the blanks around
    // it, its folder as it stands); one the file would give back otherwise
    // ("a*%" runs into the separator after it) is refused before anything is
    // written, and the dialog stays open with the name.
    void namesAndFoldersReadBackOrAreRefused_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder"); // the shown folder, under the fixture's folder
        QTest::addColumn<bool>("taken");
        for (const QString &action : {QStringLiteral("add"), QStringLiteral("edit")}) {
            const QByteArray a = action.toUtf8() + ' ';
            QTest::newRow(a + "name ending in *%") << action << "a*%"
                                                   << "" << false;
            QTest::newRow(a + "name ending in *% and blanks") << action << " Trip*%  "
                                                              << "" << false;
            QTest::newRow(a + "name *%") << action << "*%"
                                         << "" << false;
            QTest::newRow(a + "name holding *%*") << action << "a*%*b"
                                                  << "" << false;
            QTest::newRow(a + "name beginning with *%") << action << "*%a"
                                                        << "" << true;
            QTest::newRow(a + "name ending in %*") << action << "a%*"
                                                   << "" << true;
            QTest::newRow(a + "name beginning with %*") << action << "%*a"
                                                        << "" << true;
            QTest::newRow(a + "name %*") << action << "%*"
                                         << "" << true;
            QTest::newRow(a + "name with *% inside") << action << "a*%b"
                                                     << "" << true;
            QTest::newRow(a + "name with %* inside") << action << "a%*b"
                                                     << "" << true;
            QTest::newRow(a + "name ending in **") << action << "a**"
                                                   << "" << true;
        }
        QTest::newRow("add folder ending in *%") << "add"
                                                 << "F"
                                                 << "p*%" << false;
        QTest::newRow("add folder beginning with *%") << "add"
                                                      << "F"
                                                      << "*%p" << true;
        QTest::newRow("add folder ending in %*") << "add"
                                                 << "F"
                                                 << "p%*" << true;
        QTest::newRow("add folder beginning with %*") << "add"
                                                      << "F"
                                                      << "%*p" << true;
        QTest::newRow("add folder with *% inside") << "add"
                                                   << "F"
                                                   << "p*%q" << true;
        QTest::newRow("add folder with %* inside") << "add"
                                                   << "F"
                                                   << "p%*q" << true;
        // A folder's name may end in blanks: Add keeps them, and Edit
        // leaves the link's folder as the file gave it.
        for (const QString &action : {QStringLiteral("add"), QStringLiteral("edit")}) {
            const QByteArray a = action.toUtf8() + ' ';
            QTest::newRow(a + "folder ending in a blank") << action << "F"
                                                          << "Trip " << true;
            QTest::newRow(a + "folder ending in blanks, name in blanks") << action << " F  "
                                                                         << "x/Trip  " << true;
        }
    }
    void namesAndFoldersReadBackOrAreRefused()
    {
        using pictavo::links::Link;
        QFETCH(QString, action);
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(bool, taken);
        PictavoFixture fx;
        fx.setKeys({{"lnvar", "0"}});
        const bool adding = action == QLatin1String("add");
        // Add takes the shown folder, which no link has yet; Edit renames
        // the link of the folder.
        if (adding && folder.isEmpty())
            folder = QStringLiteral("other");
        QString shown = fx.pictures;
        if (!folder.isEmpty()) {
            shown = fx.root.filePath(folder);
            QVERIFY(QDir().mkpath(shown));
            QVERIFY(QFileInfo(shown).isDir());
            fx.setKeys({{"dest", shown}});
        }
        fx.addPicture(QStringLiteral("a.png"));
        const QString list0 = QDir(fx.resource).filePath(QStringLiteral("list0.txt"));
        const QList<Link> before{{"Zed", "/z"}, {"Mine", adding ? fx.pictures : shown}};
        QVERIFY(pictavo::links::writeFile(list0, before));
        const QByteArray bytesBefore = fileBytes(list0);
        QList<Link> after{{"Zed", "/z"}};
        {
            auto owner = fx.start();
            OwnerDeleter d{owner};
            pictavo::ThumbnailGridWindow *f = owner->form1();
            pictavo::LinkNameDialog *e = f->frmEdit();
            QCOMPARE(f->linkList(), before);
            QCOMPARE(f->folder(), shown);
            if (adding) {
                after.append(before[1]);
                f->btnADD_Click();
            } else {
                f->List0->setCurrentRow(1);
                f->btnEDIT_Click();
            }
            after.append(Link{name.trimmed(), shown});
            QVERIFY(e->isVisible());
            e->Text1->setText(name);
            if (!taken)
                ScriptedDialogs::instance().answerMessage(plat::vbOK);
            e->btn0->click();
            const auto told = ScriptedDialogs::instance().takeShown();
            if (!taken) {
                QCOMPARE(told.size(), 1);
                QCOMPARE(told[0].text, QStringLiteral("  The name can't contain *%*! Please type a different name."));
                QCOMPARE(fileBytes(list0), bytesBefore);
                QCOMPARE(f->linkList(), before);
                QVERIFY(e->isVisible());
                QCOMPARE(e->Text1->text(), name);
                e->btn1->click();
                return;
            }
            QCOMPARE(told.size(), 0);
            QVERIFY(!e->isVisible());
        }
        // The next start reads the list as it was given.
        auto owner = fx.start();
        OwnerDeleter d{owner};
        QCOMPARE(owner->form1()->linkList(), after);
    }

    // On a full disk a change of the link list that cannot be saved is not
    // kept: the list and its selection are as before, Add and Edit leave
    // their dialog open with what was typed, and the same action works once
    // there is room.
    void aChangeThatCannotBeSavedIsNotKept_data()
    {
        using pictavo::links::Link;
        QTest::addColumn<QString>("action");
        QTest::addColumn<QList<Link>>("after");
        QTest::newRow("add") << "add" << QList<Link>{{"Zed", "/z"}, {"Alpha", "/a"}, {"Pics", "<pictures>"}};
        QTest::newRow("edit") << "edit" << QList<Link>{{"Zed", "/z"}, {"Beta", "/a"}};
        QTest::newRow("remove") << "remove" << QList<Link>{{"Zed", "/z"}};
        QTest::newRow("sort") << "sort" << QList<Link>{{"Alpha", "/a"}, {"Zed", "/z"}};
    }
    void aChangeThatCannotBeSavedIsNotKept()
    {
        using pictavo::links::Link;
        QFETCH(QString, action);
        QFETCH(QList<Link>, after);
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        fx.setKeys({{"lnvar", "0"}});
        for (Link &l : after)
            l.folder.replace(QStringLiteral("<pictures>"), fx.pictures);
        const QString list0 = QDir(fx.resource).filePath(QStringLiteral("list0.txt"));
        const QList<Link> before{{"Zed", "/z"}, {"Alpha", "/a"}};
        QVERIFY(pictavo::links::writeFile(list0, before));
        const QByteArray bytesBefore = fileBytes(list0);
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        pictavo::LinkNameDialog *e = f->frmEdit();
        QCOMPARE(f->linkList(), before);
        f->List0->setCurrentRow(1);
        QCOMPARE(f->selectedLink(), 1);

        if (action == QLatin1String("add")) {
            f->btnADD_Click();
            e->Text1->setText(QStringLiteral("Pics"));
        } else if (action == QLatin1String("edit")) {
            f->btnEDIT_Click();
            e->Text1->setText(QStringLiteral("Beta"));
        }
        const auto act = [&] {
            if (action == QLatin1String("add") || action == QLatin1String("edit"))
                e->btn0->click();
            else if (action == QLatin1String("remove"))
                f->btnREMOVE_Click();
            else
                f->btnAz_Click();
        };

        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        {
            const testing::FileSizeLimit limit(8);
            QVERIFY(limit.isSet());
            act();
        }
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        // The file and the cause, as every other write tells a full disk.
        QCOMPARE(shown[0].text, QStringLiteral("The link list cannot be saved: ") + list0 +
                                    QStringLiteral("\r\nUnexpected error. Err 61 : Disk full: ") + list0);
        QCOMPARE(shown[0].style, 48);
        QCOMPARE(fileBytes(list0), bytesBefore);
        QCOMPARE(f->linkList(), before);
        QCOMPARE(f->selectedLink(), 1);
        QCOMPARE(f->List1->currentRow(), 1);
        const bool dialog = action == QLatin1String("add") || action == QLatin1String("edit");
        QCOMPARE(e->isVisible(), dialog);
        QCOMPARE(f->isEnabled(), !dialog);
        if (dialog) {
            // The box was answered over the dialog, which stays in front.
            QCOMPARE(shown[0].parent.data(), static_cast<QWidget *>(e));
            QCOMPARE(e->Text1->text(),
                     action == QLatin1String("add") ? QStringLiteral("Pics") : QStringLiteral("Beta"));
        }

        // With room again the same action goes through.
        act();
        QVERIFY(ScriptedDialogs::instance().takeShown().isEmpty());
        QCOMPARE(f->linkList(), after);
        QList<Link> saved;
        QVERIFY(pictavo::links::readFile(list0, saved));
        QCOMPARE(saved, after);
        QVERIFY(!e->isVisible());
        QVERIFY(f->isEnabled());
    }

    // A database is passed on: list0.txt that is a link to a file of the
    // user is neither read nor written. The browser says so each time and
    // keeps the list it had; the target keeps its bytes.
    void linkedLinkListIsNeitherReadNorWritten()
    {
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        fx.setKeys({{"lnvar", "1"}});
        QTemporaryDir home;
        const QString userFile = home.filePath(QStringLiteral("mine.txt"));
        const QByteArray userBytes("Mine*%*/home/me*%*\r\n");
        QVERIFY(testing::writeBytes(userFile, userBytes));
        const QString list0 = QDir(fx.resource).filePath(QStringLiteral("list0.txt"));
        QVERIFY(QFile::link(userFile, list0));

        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("The link list cannot be read: ") + list0 +
                                    QStringLiteral("\r\nThe file is a link to another place."));
        QCOMPARE(f->List0->count(), 0);

        f->btnADD_Click();
        f->frmEdit()->Text1->setText(QStringLiteral("Pics"));
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        f->frmEdit()->btn0->click();
        shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.startsWith(QStringLiteral("The link list cannot be saved: ") + list0));
        QCOMPARE(f->List0->count(), 0);
        QVERIFY(f->frmEdit()->isVisible());
        f->frmEdit()->btn1->click();
        QVERIFY(f->isEnabled());
        QCOMPARE(fileBytes(userFile), userBytes);
        QVERIFY(QFileInfo(list0).isSymLink());
    }

    // The focus alone gives the list a current row but selects nothing: the
    // commands on "the selected link" refuse and change nothing.
    void linkCommandsNeedASelectedLink_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("remove") << "mnuRllist"
                                << "Plese select a Link Name (click over it)!";
        QTest::newRow("edit") << "mnuEllist"
                              << "Please select a LinkName for edition!";
        QTest::newRow("open folder") << "mnuOfo2"
                                     << "Please select a Link Name";
    }

    void linkCommandsNeedASelectedLink()
    {
        QFETCH(QString, command);
        QFETCH(QString, message);
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        const QString list0 = QDir(fx.resource).filePath(QStringLiteral("list0.txt"));
        QVERIFY(pictavo::links::writeFile(list0, {{"First", fx.pictures}, {"Second", fx.root.path()}}));
        const QByteArray before = fileBytes(list0);
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        f->mnuSllist_Click();
        QVERIFY(!f->List0->isHidden());
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(f->List0, &focus);
        QCOMPARE(f->List0->currentRow(), 0);
        QVERIFY(f->List0->selectedItems().isEmpty());

        pictavo::PopupMenus *m = f->frmMenu();
        QAction *action = m->findChild<QAction *>(command);
        QVERIFY(action);
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        action->trigger();
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, message);
        QCOMPARE(shown[0].style, 0);
        QCOMPARE(fileBytes(list0), before);
        QCOMPARE(f->List0->count(), 2);
        QVERIFY(!f->frmEdit()->isVisible());
        QVERIFY(f->isEnabled());
        QVERIFY(!(f->windowState() & Qt::WindowMinimized));

        // Clicked, the link is selected and the command acts on it.
        f->List0->setCurrentRow(1);
        QCOMPARE(f->selectedLink(), 1);
    }

    // Minimised from the taskbar with the link name dialog open, the program
    // comes back with the dialog in front and active, not the grid it
    // disables.
    void restoreBringsBackTheOpenLinkDialog()
    {
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        f->btnADD_Click();
        pictavo::LinkNameDialog *e = f->frmEdit();
        QVERIFY(e->isVisible());
        f->setWindowState(Qt::WindowMinimized);
        QVERIFY(!f->isVisible() || f->isMinimized());
        // A modal window is minimised, not hidden: it keeps its place.
        QVERIFY(e->isMinimized());
        f->setWindowState(Qt::WindowNoState);
        QVERIFY(f->isVisible());
        QVERIFY(e->isVisible() && !e->isMinimized());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(e));
        e->btn1->click();
        QVERIFY(e->isHidden());
        QVERIFY(f->isEnabled());
        // Without the dialog, a restore brings back the grid alone.
        f->setWindowState(Qt::WindowMinimized);
        f->setWindowState(Qt::WindowNoState);
        QVERIFY(f->isVisible());
        QVERIFY(!e->isVisible());
    }

    // The link name dialog has no control box: a close from the window
    // manager (Alt+F4) is refused, as the settings dialog refuses it. Had it
    // hidden the dialog, the grid it disables would have stayed disabled for
    // good, with no dialog left to enable it.
    void linkDialogClosesOnlyByItsButtons()
    {
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        f->btnADD_Click();
        pictavo::LinkNameDialog *e = f->frmEdit();
        QVERIFY(e->isVisible());
        QVERIFY(!f->isEnabled());
        QVERIFY(!e->close());
        QVERIFY(e->isVisible());
        QVERIFY(e->isEnabled());
        e->btn1->click();
        QVERIFY(e->isHidden());
        QVERIFY(f->isEnabled());
    }

    // Minimised, then maximised while minimised: two state changes that keep
    // the program minimised. The second finds the windows hidden already and
    // must not forget them: the restore brings back what the first one hid.
    void restoreAfterTwoHidingStatesBringsEveryWindowBack_data()
    {
        QTest::addColumn<bool>("viewer");
        QTest::newRow("link dialog") << false;
        QTest::newRow("viewer") << true;
    }

    void restoreAfterTwoHidingStatesBringsEveryWindowBack()
    {
        QFETCH(bool, viewer);
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        testing::BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        pictavo::state().ViewerMode = 0;
        QWidget *over = nullptr;
        if (viewer) {
            over = PictavoFixture::openViewer(f);
        } else {
            f->btnADD_Click();
            over = f->frmEdit();
        }
        QVERIFY(over && over->isVisible());
        f->setWindowState(Qt::WindowMinimized);
        QVERIFY(f->isMinimized());
        QVERIFY(!over->isVisible() || over->window()->isMinimized());
        f->setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
        f->setWindowState(Qt::WindowNoState);
        QVERIFY(f->isVisible());
        QVERIFY(over->isVisible() && !over->isMinimized());
        if (viewer) {
            f->viewer()->close();
        } else {
            f->frmEdit()->btn1->click();
            QVERIFY(f->isEnabled());
        }
    }

    // Minimised from the taskbar (no minimise command: ViewerMode 0), the
    // program goes as a whole: the grid, the viewer over it, the settings
    // dialog and the About box; a box waiting for an answer is minimised, not
    // hidden (hiding it would answer it). The restore brings each back, the
    // window that waits for an answer in front and active.
    void minimiseFromTheTaskbarTakesEveryWindow()
    {
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        testing::BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        pictavo::state().ViewerMode = 0;

        pictavo::ViewerWindow *v = PictavoFixture::openViewer(f);
        QVERIFY(v && v->isVisible());
        auto *box = new QDialog(v); // deleted with the viewer
        box->open();                // as a message box over the viewer
        f->setWindowState(Qt::WindowMinimized);
        QVERIFY(!f->isVisible() || f->isMinimized());
        QCOMPARE(v->window(), static_cast<QWidget *>(f)); // it goes with the main window
        QVERIFY(box->isVisible());
        QVERIFY(box->isMinimized());
        f->setWindowState(Qt::WindowNoState);
        QVERIFY(f->isVisible());
        QVERIFY(v->isVisible());
        QVERIFY(!box->isMinimized());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(box));
        box->accept();
        v->close();

        f->frmMenu()->mnuSet_Click();
        f->frmMenu()->mnuAbout_Click();
        auto *settings = f->findChild<pictavo::SettingsDialog *>();
        auto *about = f->findChild<common::ui::About *>();
        QVERIFY(settings && settings->isVisible() && settings->isEnabled());
        QVERIFY(about && about->isVisible());
        QVERIFY(!f->isEnabled());
        f->setWindowState(Qt::WindowMinimized);
        QVERIFY(!f->isVisible() || f->isMinimized());
        QVERIFY(settings->isMinimized());
        QVERIFY(!about->isVisible());
        f->setWindowState(Qt::WindowNoState);
        QVERIFY(f->isVisible());
        QVERIFY(about->isVisible());
        QVERIFY(settings->isVisible() && !settings->isMinimized());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(settings));
        settings->btn1->click();
        QVERIFY(f->isEnabled());
        about->close();
    }

    void linkDialogStaysOnTheScreen()
    {
        PictavoFixture fx; // a 1024 x 768 screen
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        f->btnFIND_Click();
        pictavo::LinkNameDialog *e = f->frmEdit();
        QCOMPARE(e->pos(), QPoint((1024 - e->width()) / 2, (768 - e->height()) / 2));
        e->move(-40, -30);
        e->keepOnScreen();
        QCOMPARE(e->pos(), QPoint(0, 0));
        e->move(2000, 2000);
        e->keepOnScreen();
        // 450 twips (30 pixels) stay free at the bottom.
        QCOMPARE(e->pos(), QPoint(1024 - e->width(), 768 - e->height() - 30));
        e->btn1->click();
        QVERIFY(e->isHidden());
        QVERIFY(f->isEnabled());
    }

    void openingALink()
    {
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        const QString other = fx.root.filePath(QStringLiteral("my other"));
        QVERIFY(QDir().mkpath(other));
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(QDir(other).filePath(QStringLiteral("x.png")), "PNG"));
        const QString list0 = QDir(fx.resource).filePath(QStringLiteral("list0.txt"));
        QVERIFY(pictavo::links::writeFile(list0, {{"Gone", "/no/such/folder"}, {"Other", other}}));
        fx.setKeys({{"showll", "1"}});
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        QVERIFY(f->List0->isHidden());
        f->Timer6_Timer();
        QVERIFY(f->GridLoaded || f->Timer1->isActive());
        while (f->Timer1->isActive())
            f->Timer1_Timer();
        // showll: the link list is shown at start.
        QVERIFY(!f->List0->isHidden());
        QCOMPARE(f->File2->y(), 171); // 2570 twips
        QCOMPARE(f->frmMenu()->mnuSllist->text(), QStringLiteral("Hide Link List"));
        QCOMPARE(owner->windowTitle(), QStringLiteral("pics"));

        f->List0->setCurrentRow(0);
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        f->List0_DblClick();
        auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Invalid Path"));
        QCOMPARE(shown[0].style, 64);
        QCOMPARE(shown[0].text, QStringLiteral("The Link does not exist! \r\n/no/such/folder\r\n\r\n You must remove "
                                               "the name of the link: Gone"));

        // A loaded grid is taken down first, then the link's folder is shown.
        f->List0->setCurrentRow(1);
        f->List0_DblClick();
        QVERIFY(testing::runDeletion(f));
        QCOMPARE(f->folder(), other);
        QCOMPARE(owner->windowTitle(), QStringLiteral("Other"));
        QVERIFY(!f->GridLoaded);
        QCOMPARE(f->File2->count(), 1);

        // Removing the last links hides the list again.
        f->List0->setCurrentRow(0);
        f->frmMenu()->mnuRllist->trigger();
        f->List0->setCurrentRow(0);
        f->frmMenu()->mnuRllist->trigger();
        QCOMPARE(f->List0->count(), 0);
        QVERIFY(f->List0->isHidden());
        QCOMPARE(f->frmMenu()->mnuSllist->text(), QStringLiteral("Show Link List"));
        QCOMPARE(fileBytes(list0), QByteArray("*%*\r\n"));
        // Not a link: the last name of the folder, blanks kept.
        f->ShowFolderName();
        QCOMPARE(owner->windowTitle(), QStringLiteral("my other"));

        // Two folders whose names differ by a blank at the end: each link
        // opens its own, and the folder shown is known by its own link.
        const QString trip = fx.root.filePath(QStringLiteral("Trip"));
        const QString tripBlank = fx.root.filePath(QStringLiteral("Trip "));
        QVERIFY(QDir().mkpath(trip) && QDir().mkpath(tripBlank));
        QVERIFY(pictavo::links::writeFile(list0, {{"Plain", trip}, {"Blank", tripBlank}}));
        f->LoadLinkList();
        for (int row : {1, 0, 1}) {
            f->List0->setCurrentRow(row);
            f->List0_DblClick();
            QCOMPARE(f->folder(), row == 1 ? tripBlank : trip);
            QCOMPARE(owner->windowTitle(), row == 1 ? QStringLiteral("Blank") : QStringLiteral("Plain"));
            QCOMPARE(f->List0->currentRow(), row);
        }
        // The sort keeps each folder as it is.
        f->btnAz_Click();
        QCOMPARE(pictavo::links::decode(fileBytes(list0)),
                 (QList<pictavo::links::Link>{{"Blank", tripBlank}, {"Plain", trip}}));
    }

    void popUpMenus()
    {
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        pictavo::PopupMenus *m = f->frmMenu();
        QCOMPARE(captions(m->mnumenu), (QStringList{"-", "Add to Link List", "Show Link List", "-", "Settings",
                                                    "Help" + QString(18, ' '), "About", "-", "Minimize", "Exit"}));
        QCOMPARE(captions(m->mnuLinkList),
                 (QStringList{"-", "Hide Link List", "-", "Edit Link Name", "Remove Link Name", "Find Link Name", "-",
                              " A > Z", " Z > A", "Open Folder"}));
        QCOMPARE(captions(m->mnuSaveimg0),
                 (QStringList{"Find Image", "Save Image As", "Delete Selected File", "File Info"}));
        QCOMPARE(captions(m->mnuFimg0), (QStringList{"Find Image"}));

        // No links: "Show Link List" is disabled from the button and the grid.
        f->btnmenu_Click();
        QCOMPARE(m->lastPopup(), m->mnumenu);
        QVERIFY(!m->mnuSllist->isEnabled());
        m->mnumenu->hide();
        f->Frame1_RightDown(QPoint(300, 300));
        QVERIFY(!m->mnuSllist->isEnabled());
        m->mnumenu->hide();

        // The file list while the grid is not loaded offers only Find Image.
        f->File2_RightDown(QPoint(10, 10));
        QCOMPARE(m->lastPopup(), m->mnuFimg0);
        m->mnuFimg0->hide();
        PictavoFixture::build(f);
        f->File2->setCurrentRow(0);
        f->Image1_RightDown(1, QPoint(10, 10));
        QCOMPARE(m->lastPopup(), m->mnuSaveimg0);
        m->mnuSaveimg0->hide();

        // Find Image: the dialog in its picture mode.
        m->mnuFimg->trigger();
        pictavo::LinkNameDialog *e = f->frmEdit();
        QCOMPARE(e->LinkDialogMode, QStringLiteral("find2"));
        QCOMPARE(e->Label0->text(), QStringLiteral("Image Name"));
        e->Text1->setText(QStringLiteral("A."));
        e->btn0->click();
        QCOMPARE(e->List2->count(), 1);
        e->btn1->click();

        // A double click on a cell opens the viewer on that file.
        f->Image1_DblClick(1);
        QVERIFY(f->viewer());
        QCOMPARE(f->File2->currentRow(), 0);
        f->viewer()->close();
    }
};

TAB_TEST_MAIN(TestPictavoPanel)
#include "tst_pictavo_panel.moc"
