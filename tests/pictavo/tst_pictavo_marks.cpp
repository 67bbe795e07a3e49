// Marking pictures for deletion and the run that empties the grid: what is
// deleted for each answer, symbolic links removed as links, entries that are
// no files left alone, and closing with marked files.

#include "pictavo/popupmenus.h"
#include "pictavo/sounds.h"
#include "pictavofixture.h"
#include "tests/support/filerights.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/waits.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <unistd.h>

using testing::BuiltBrowser;
using testing::OwnerDeleter;
using testing::PictavoFixture;

using testing::ScriptedDialogs;

namespace {

// Makes the named file the current one in the list, which is the file that pdelsel() acts on. A
// name that is not listed fails the test but ends this helper alone: the calling test goes on with
// the current item it had.
void select(pictavo::ThumbnailGridWindow *f, const QString &name)
{
    const auto items = f->File2->findItems(name, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    f->File2->setCurrentItem(items.first());
}

// Tells whether a thumbnail carries the delete mark by sampling its middle pixel. Strong red alone
// is not enough: white (255, 255, 255) has red above 200 but fails the green and blue limits. A
// label without a picture counts as not red, so a negative answer does not prove that a thumbnail
// was drawn.
bool redAtCentre(const QLabel *thumb)
{
    const QImage img = thumb->pixmap().toImage();
    if (img.isNull())
        return false;
    const QColor c = img.pixelColor(img.width() / 2, img.height() / 2);
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

// The three answers to a Yes/No/Cancel question, one row each.
void yesNoCancelRows()
{
    // The column type has to match QFETCH(int, answer) in the tests that use these rows, hence the
    // int() around each constant.
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes") << int(plat::vbYes);
    QTest::newRow("No") << int(plat::vbNo);
    QTest::newRow("Cancel") << int(plat::vbCancel);
}

} // namespace

// Each test marks files by making them current and calling pdelsel(), queues the answers that
// ScriptedDialogs is to give, and then sets off the question by the show button, by closing, or by
// choosing another link. Answers are queued before that step because the question comes up inside
// it. The deletion itself runs in steps, so testing::runDeletion() has to bring it to its end
// before the folder and the lists are checked.
class TestPictavoMarks : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so a row starts
    // with its own script of answers.
    void init() { ScriptedDialogs::instance().reset(); }

    // pdelsel() is a toggle on the current file: the first call marks it, the second takes the
    // mark off. The count, the beep, the red sign on the thumbnail and the menu caption have to
    // agree after both calls.
    void markAndUnmark()
    {
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        fx.addPicture(QStringLiteral("b.png"));
        BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        QVERIFY(f->GridLoaded);

        // No current file: nothing to mark.
        f->File2->setCurrentRow(-1);
        f->pdelsel();
        QCOMPARE(pictavo::state().MarkCount, 0);

        select(f, QStringLiteral("b.png"));
        // The beep count is compared with this starting value: marking adds one beep, and
        // unmarking below leaves the count at beeps + 1.
        const int beeps = pictavo::beepCount();
        f->pdelsel();
        QCOMPARE(pictavo::state().MarkCount, 1);
        QCOMPARE(pictavo::beepCount(), beeps + 1);
        // Cells are numbered from 1 while list rows start at 0, so b.png, the second file, is row
        // 1 and cell 2.
        QVERIFY(redAtCentre(f->cell(2).thumb));
        QVERIFY(!redAtCentre(f->cell(1).thumb));
        // The caption is brought up to date by this call for the file that is current, so it is
        // made before the text is read.
        f->UpdateDeleteCaption();
        QCOMPARE(f->frmMenu()->mDelselected->text(), QStringLiteral("Undo Delete Selected File"));

        f->pdelsel();
        QCOMPARE(pictavo::state().MarkCount, 0);
        QCOMPARE(pictavo::beepCount(), beeps + 1);
        QVERIFY(!redAtCentre(f->cell(2).thumb));
        f->UpdateDeleteCaption();
        QCOMPARE(f->frmMenu()->mDelselected->text(), QStringLiteral("Delete Selected File"));

        // Closing without marks asks nothing.
        QSignalSpy ended(f, &pictavo::ThumbnailGridWindow::programEnded);
        f->close();
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ScriptedDialogs::instance().shown().size(), 0);
    }

    void showButtonWithMarks_data() { yesNoCancelRows(); }
    // Yes and No both empty the grid and drop the marks, and differ only in whether the marked
    // files are removed. Cancel leaves the grid and the marks as they were.
    void showButtonWithMarks()
    {
        QFETCH(int, answer);
        PictavoFixture fx;
        // The target of the link lies outside the picture folder, so it adds no cell of its own
        // and can be checked separately after the run.
        QTemporaryDir outside;
        const QString target = outside.filePath(QStringLiteral("target.png"));
        {
            QImage img(8, 8, QImage::Format_RGB32);
            img.fill(Qt::green);
            QVERIFY(img.save(target, "PNG"));
        }
        for (const char *n : {"a.png", "b.png", "c.png", "d.png"})
            fx.addPicture(QLatin1String(n));
        // The link is listed like a picture, which makes five cells from four files and one link.
        QVERIFY(QFile::link(target, QDir(fx.pictures).filePath(QStringLiteral("e.png"))));
        auto owner = fx.start();
        // Deletes the owner on each way out, including the early return for Cancel and a failed
        // check.
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        PictavoFixture::build(f);
        QCOMPARE(f->cellCount(), 5);

        for (const char *n : {"b.png", "d.png", "e.png"}) {
            select(f, QLatin1String(n));
            f->pdelsel();
        }
        QCOMPARE(pictavo::state().MarkCount, 3);
        // The answer must be waiting before the click, as the question is asked and answered
        // within Image2_Click().
        ScriptedDialogs::instance().answerMessage(answer);
        f->Image2_Click();
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Delete the 3 marked files ?"));
        QCOMPARE(shown[0].style, 35);
        QCOMPARE(shown[0].title, QString());
        // The first marked file is current while the question is shown
        // (checked through the run's start below for Cancel).
        if (answer == plat::vbCancel) {
            QVERIFY(!f->Timer2->isActive());
            QVERIFY(f->GridLoaded);
            QCOMPARE(pictavo::state().MarkCount, 3);
            // e.png was selected last, so finding b.png current shows that the click moved the
            // selection to the first marked file.
            QCOMPARE(f->File2->currentItem()->text(), QStringLiteral("b.png"));
            return;
        }
        QVERIFY(f->Timer2->isActive());
        // The timer's handler is called directly for the first step, so that the disabled grid
        // page can be seen while the run is still under way.
        f->Timer2_Timer();
        QVERIFY(!f->gridPage()->isEnabled());
        QVERIFY(testing::runDeletion(f));
        QVERIFY(f->isEnabled());
        QVERIFY(!f->GridLoaded);
        QCOMPARE(f->cellCount(), 0);
        QCOMPARE(f->LoadCursor, 1);
        QCOMPARE(pictavo::state().MarkCount, 0);
        QVERIFY(f->VScroll1->isHidden());
        QCOMPARE(owner->windowTitle(), QStringLiteral("pics"));
        QVERIFY(f->Image3->isVisible());

        const bool yes = answer == plat::vbYes;
        QDir pics(fx.pictures);
        QVERIFY(pics.exists(QStringLiteral("a.png")));
        QVERIFY(pics.exists(QStringLiteral("c.png")));
        QCOMPARE(pics.exists(QStringLiteral("b.png")), !yes);
        QCOMPARE(pics.exists(QStringLiteral("d.png")), !yes);
        // isSymLink() looks at the entry itself and not at what it points to, so it tells whether
        // the link was removed.
        QCOMPARE(QFileInfo(pics.filePath(QStringLiteral("e.png"))).isSymLink(), !yes);
        QVERIFY(QFileInfo(target).isFile()); // the link's target stays
        // With Yes the five entries lose b.png, d.png and e.png, which leaves two. With No all
        // five are listed again.
        QCOMPARE(f->File2->count(), yes ? 2 : 5);
        QCOMPARE(f->File2->currentRow(), 0);
    }

    // What counts is what stands under the name when the run reaches it, not what stood there when
    // it was marked.
    void entriesThatAreNoFilesStay()
    {
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        fx.addPicture(QStringLiteral("b.png"));
        BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        select(f, QStringLiteral("a.png"));
        f->pdelsel();
        select(f, QStringLiteral("b.png"));
        f->pdelsel();
        // b.png becomes a folder with a file in it before the run.
        QDir pics(fx.pictures);
        QVERIFY(pics.remove(QStringLiteral("b.png")));
        QVERIFY(pics.mkdir(QStringLiteral("b.png")));
        // A file inside the folder shows that its contents survive too, not just the folder's
        // name.
        fx.addBytes(QStringLiteral("b.png/inside.png"), "x");
        ScriptedDialogs::instance().answerMessage(plat::vbYes);
        f->Image2_Click();
        QVERIFY(testing::runDeletion(f));
        QVERIFY(!pics.exists(QStringLiteral("a.png")));
        QVERIFY(QFileInfo(pics.filePath(QStringLiteral("b.png/inside.png"))).isFile());
        // a.png is deleted and b.png is now a folder, which the file list does not show, so the
        // list is empty although b.png still exists.
        QCOMPARE(f->File2->count(), 0);
    }

    void undeletableFileShowsAgain()
    {
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        select(f, QStringLiteral("a.png"));
        f->pdelsel();
        // On Unix, removing a file needs write permission on its folder, not on the file, so the
        // folder is the one made read-only.
        QVERIFY(QFile::setPermissions(fx.pictures, QFile::ReadOwner | QFile::ExeOwner));
        {
            const testing::KeepToFileRights rights; // root too
            // Creating a probe file needs the same permission as deleting one. If it succeeds, the
            // deletion would succeed as well and the test could prove nothing, so the probe is
            // removed, the permission restored and the test skipped.
            if (QFile(QDir(fx.pictures).filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly)) {
                QFile::remove(QDir(fx.pictures).filePath(QStringLiteral("probe")));
                QFile::setPermissions(fx.pictures, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QSKIP("the folder's permissions do not bind this process");
            }
            // Two answers in the order they are used: Yes to the question, then OK to the message
            // about the file that could not be deleted.
            ScriptedDialogs::instance().answerMessage(plat::vbYes);
            ScriptedDialogs::instance().answerMessage(plat::vbOK); // the file is named
            f->Image2_Click();
            QVERIFY(testing::runDeletion(f));
        }
        // Write permission is given back so that the temporary folder can be cleared away
        // afterwards.
        QFile::setPermissions(fx.pictures, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(ScriptedDialogs::instance().takeShown().size(), 2);
        QCOMPARE(f->File2->count(), 1);
        // The mark is gone even though the deletion failed: the file is listed again as an
        // unmarked one.
        QCOMPARE(pictavo::state().MarkCount, 0);
        QVERIFY(!f->marks().isMarked(0));
    }

    void manyFiles()
    {
        // Past the old table of a thousand entries: only the marked file goes.
        PictavoFixture fx;
        const int files = 1500;
        // Names are padded to four digits, p0000.png to p1499.png, so their alphabetical order is
        // also their numerical order. The files are empty, and each still gets a cell.
        for (int i = 0; i < files; ++i)
            fx.addBytes(QStringLiteral("p%1.png").arg(i, 4, 10, QLatin1Char('0')), QByteArray());
        BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        QVERIFY(f->GridLoaded);
        QCOMPARE(f->cellCount(), files);
        select(f, QStringLiteral("p1234.png"));
        f->pdelsel();
        QCOMPARE(pictavo::state().MarkCount, 1);
        ScriptedDialogs::instance().answerMessage(plat::vbYes);
        f->Image2_Click();
        QVERIFY(testing::runDeletion(f));
        QCOMPARE(f->File2->count(), files - 1);
        QVERIFY(!QFileInfo::exists(QDir(fx.pictures).filePath(QStringLiteral("p1234.png"))));
    }

    void closingWithMarksAsks_data() { yesNoCancelRows(); }
    // Yes deletes the marked file and ends the program, No keeps the file and ends it, and Cancel
    // keeps both the file and the program.
    void closingWithMarksAsks()
    {
        QFETCH(int, answer);
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        fx.addPicture(QStringLiteral("b.png"));
        BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        select(f, QStringLiteral("a.png"));
        f->pdelsel();
        QSignalSpy ended(f, &pictavo::ThumbnailGridWindow::programEnded);
        ScriptedDialogs::instance().answerMessage(answer);
        f->close();
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        // With a single mark the question uses the singular and gives no number, unlike the three
        // marked files above.
        QCOMPARE(shown[0].text, QStringLiteral("Delete the marked file ?"));
        QCOMPARE(fx.key(QStringLiteral("Inw")), QStringLiteral(">"));
        // Called for Cancel as well, where no deletion was started: it has to return true then
        // too.
        QVERIFY(testing::runDeletion(f));
        QDir pics(fx.pictures);
        QCOMPARE(ended.size(), answer == plat::vbCancel ? 0 : 1);
        QCOMPARE(pics.exists(QStringLiteral("a.png")), answer != plat::vbYes);
        QVERIFY(pics.exists(QStringLiteral("b.png")));
        // The remembered folder is empty once the program has ended, while after Cancel it still
        // names the folder shown.
        QCOMPARE(fx.key(QStringLiteral("dest")), answer == plat::vbCancel ? fx.pictures : QString());
    }

    // Choosing another link while files are marked asks first, takes the grid down, and then shows
    // the new folder. With No the marked file has to be still there afterwards.
    void linkClickedWithMarksSwitchesAfterTheRun()
    {
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        const QString other = fx.root.filePath(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(other));
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(QDir(other).filePath(QStringLiteral("x.png")), "PNG"));
        QVERIFY(img.save(QDir(other).filePath(QStringLiteral("y.png")), "PNG"));
        // The link list is written before the start because the browser reads it then.
        QVERIFY(pictavo::links::writeFile(QDir(fx.resource).filePath(QStringLiteral("list0.txt")),
                                          {{"Pics", fx.pictures}, {"Other", other}}));
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        QCOMPARE(f->List0->count(), 2);
        PictavoFixture::build(f);
        QCOMPARE(f->List0->currentRow(), 0); // the link of the folder shown
        QCOMPARE(owner->windowTitle(), QStringLiteral("Pics"));
        select(f, QStringLiteral("a.png"));
        f->pdelsel();
        ScriptedDialogs::instance().answerMessage(plat::vbNo);
        f->List0->setCurrentRow(1); // the user clicks "Other"
        QCOMPARE(ScriptedDialogs::instance().takeShown().size(), 1);
        QVERIFY(testing::runDeletion(f));
        QCOMPARE(f->folder(), other);
        // The other folder holds two pictures and the first one held one, so the count shows which
        // folder was read.
        QCOMPARE(f->File2->count(), 2);
        QCOMPARE(owner->windowTitle(), QStringLiteral("Other"));
        QCOMPARE(f->List0->currentRow(), 1);
        QVERIFY(QFileInfo::exists(QDir(fx.pictures).filePath(QStringLiteral("a.png"))));
    }

    // Only a link the user picks leaves the folder. A right click on the
    // empty part of the link list opens its menu; when the menu closes, the
    // list takes the focus back (which makes its first row current without
    // selecting it): no question about the marks, which stay.
    void rightClickOnTheEmptyLinkListKeepsTheMarks()
    {
        PictavoFixture fx;
        for (const char *name : {"a.png", "b.png", "c.png"})
            fx.addPicture(QString::fromLatin1(name));
        const QString other = fx.root.filePath(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(other));
        // No link names the folder shown: no link is selected.
        QVERIFY(pictavo::links::writeFile(QDir(fx.resource).filePath(QStringLiteral("list0.txt")),
                                          {{"Other", other}, {"Tmp", fx.root.path()}}));
        BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        f->mnuSllist_Click(); // Show Link List
        QVERIFY(f->linkListShown());
        QCOMPARE(f->selectedLink(), -1);
        // Keyboard focus is given only in an active window, and the check further down waits for
        // the list to have it.
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        for (const char *name : {"a.png", "b.png", "c.png"}) {
            select(f, QString::fromLatin1(name));
            f->pdelsel();
        }
        QCOMPARE(pictavo::state().MarkCount, 3);

        QWidget *list = f->List0->viewport();
        // Two links fill only the top of the list, so a point 10 pixels above its lower edge lies
        // below the last row.
        QTest::mouseClick(list, Qt::RightButton, {}, QPoint(10, list->height() - 10));
        QMenu *menu = f->frmMenu()->lastPopup();
        QVERIFY(menu);
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), testing::ProgramWaitMs);
        menu->close();
        QTRY_VERIFY_WITH_TIMEOUT(f->List0->hasFocus(), testing::ProgramWaitMs);
        // Lets work queued by the focus change run first, so that a question it might raise would
        // be seen by the checks that follow.
        QCoreApplication::processEvents();
        QVERIFY(ScriptedDialogs::instance().takeShown().isEmpty());
        QCOMPARE(pictavo::state().MarkCount, 3);
        QCOMPARE(f->folder(), fx.pictures);
        QCOMPARE(f->selectedLink(), -1);
        QVERIFY(!f->Timer2->isActive());

        // A link the user picks still asks about the marks first.
        ScriptedDialogs::instance().answerMessage(plat::vbCancel);
        // The second link is clicked: the returning focus has already made the first row current,
        // so this click changes the current row as well as selecting it.
        QTest::mouseClick(list, Qt::LeftButton, {}, f->List0->visualItemRect(f->List0->item(1)).center());
        QCOMPARE(ScriptedDialogs::instance().takeShown().size(), 1);
        QCOMPARE(pictavo::state().MarkCount, 3);
    }
};

TAB_TEST_MAIN(TestPictavoMarks)
#include "tst_pictavo_marks.moc"
