// Files reached by their names on disk: names that are not UTF-8 (two of them
// shown alike), a name holding a newline and one holding another control
// character are each listed, drawn, viewed, described, copied, marked and
// deleted as the very file they name, and a BMP's text beside it is found by
// the BMP's name on disk; a marked file that cannot be deleted is named after
// the run.

#include "pictavo/gifwindow.h"
#include "pictavo/popupmenus.h"
#include "pictavo/viewerwindow.h"
#include "pictavofixture.h"
#include "tests/gif/gifwriter.h"
#include "tests/support/filerights.h"
#include "tests/support/programexit.h"
#include "tests/support/scripteddialogs.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <QBuffer>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using testing::BuiltBrowser;
using testing::OwnerDeleter;
using testing::PictavoFixture;
using testing::ScriptedDialogs;

namespace {

// One file of the folder: its name on disk, the name shown, its picture size.
struct OddFile {
    QByteArray name;
    QString shown;
    QSize size;
    const char *format;
};

// Sorted as the list shows them; the two names that are not UTF-8 are shown
// alike and keep their order on disk.
QList<OddFile> oddFiles()
{
    return {
        {"a.png", QStringLiteral("a.png"), QSize(40, 30), "PNG"},
        {"b\xfe.png", QString::fromUtf16(u"b\uFFFD.png"), QSize(24, 36), "PNG"},
        {"b\xff.png", QString::fromUtf16(u"b\uFFFD.png"), QSize(50, 20), "PNG"},
        {"c\nd.png", QStringLiteral("c\nd.png"), QSize(30, 60), "PNG"},
        {"e\x01\xe9.jpg", QString::fromUtf16(u"e\u0001\uFFFD.jpg"), QSize(44, 22), "JPEG"},
        {"f\xe9\x80.gif", QString::fromUtf16(u"f\uFFFD\uFFFD.gif"), QSize(32, 16), "GIF"},
    };
}

QByteArray nativePath(const QString &folder, const QByteArray &name)
{
    return QFile::encodeName(folder) + '/' + name;
}

QByteArray fileBytes(const OddFile &file)
{
    if (qstrcmp(file.format, "GIF") == 0) {
        // Animated, so that the viewer's GIF window plays it.
        const int w = file.size.width();
        const int h = file.size.height();
        giftest::GifWriter g(w, h, {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)});
        g.netscapeLoop(0);
        for (int i = 0; i < 3; ++i) {
            g.graphicControl(1, 10);
            g.image(0, 0, w, h, QByteArray(w * h, char(i)));
        }
        g.trailer();
        return g.bytes();
    }
    QImage img(file.size, QImage::Format_RGB32);
    img.fill(QColor(20, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, file.format);
    return bytes;
}

void writeRaw(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}

QByteArray readRaw(const QByteArray &path)
{
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char chunk[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, got);
    ::close(fd);
    return bytes;
}

void writeOddFiles(const QString &folder)
{
    for (const OddFile &file : oddFiles())
        writeRaw(nativePath(folder, file.name), fileBytes(file));
}

// The names the folder holds, byte for byte.
QList<QByteArray> namesOnDisk(const QString &folder)
{
    QList<QByteArray> names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent *e = ::readdir(dir))
        if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0)
            names << QByteArray(e->d_name);
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// The browser's fixture, whose pictures folder is emptied by the names on
// disk before it goes: the temporary folder's own clean-up cannot remove
// names that are not UTF-8.
struct OddNamesFixture : PictavoFixture {
    ~OddNamesFixture()
    {
        const QByteArray path = QFile::encodeName(pictures);
        ::chmod(path.constData(), 0755);
        const int dir = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0)
            return;
        for (const QByteArray &name : namesOnDisk(pictures))
            ::unlinkat(dir, name.constData(), 0);
        ::close(dir);
    }
};

int rowOf(const pictavo::ThumbnailGridWindow *f, const QByteArray &name)
{
    for (int row = 0; row < f->File2->count(); ++row)
        if (f->fileNameAt(row) == name)
            return row;
    return -1;
}

void mark(pictavo::ThumbnailGridWindow *f, const QByteArray &name)
{
    const int row = rowOf(f, name);
    QVERIFY(row >= 0);
    f->File2->setCurrentRow(row);
    f->pdelsel();
}

} // namespace

class TestPictavoFileNames : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ScriptedDialogs::instance().reset();
        plat::resetWriteFailureTold();
    }

    void everyFileIsListedShownAndReachedByItsName()
    {
        OddNamesFixture fx;
        writeOddFiles(fx.pictures);
        BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        QVERIFY(f->GridLoaded);

        // Listed, each once, and drawn from its own file.
        const QList<OddFile> files = oddFiles();
        QCOMPARE(f->File2->count(), files.size());
        QCOMPARE(f->cellCount(), files.size());
        for (int row = 0; row < files.size(); ++row) {
            const OddFile &file = files[row];
            QCOMPARE(f->fileNameAt(row), file.name);
            QCOMPARE(f->File2->item(row)->text(), file.shown);
            const auto &cell = f->cell(row + 1);
            QCOMPARE(cell.hit->toolTip(), file.shown);
            QVERIFY2(!cell.picture.isNull(), file.name.constData());
            QCOMPARE(cell.ownTwips, file.size * 15);
        }

        // Viewed: each picture at its own size, the animated GIF played.
        for (int row = 0; row < files.size(); ++row) {
            pictavo::ViewerWindow *v = PictavoFixture::openViewer(f, row);
            QVERIFY(v);
            if (v->renderPending())
                v->Timer1_Timer();
            QCOMPARE(v->picture().size(), files[row].size);
            if (qstrcmp(files[row].format, "GIF") == 0) {
                QVERIFY(v->gifWindow()->player());
                QCOMPARE(v->gifWindow()->player()->Width(), files[row].size.width());
                QVERIFY(v->gifWindow()->isVisible()); // several frames: the window plays them
            }
        }

        // File Info and Save Image As on the files shown alike: each its own.
        for (const QByteArray &name : {QByteArray("b\xfe.png"), QByteArray("b\xff.png")}) {
            const int row = rowOf(f, name);
            const QSize size = files[row].size;
            f->File2->setCurrentRow(row);
            ScriptedDialogs::instance().answerMessage(plat::vbOK);
            f->frmMenu()->mnuImgI_Click();
            const auto info = ScriptedDialogs::instance().takeShown();
            QCOMPARE(info.size(), 1);
            QCOMPARE(info[0].title, QStringLiteral("File Information"));
            QVERIFY2(info[0].text.startsWith(QString::fromUtf16(u"Name: b\uFFFD    Type: PNG image")),
                     qPrintable(info[0].text));
            QVERIFY2(info[0].text.contains(QStringLiteral("Width:  %1   picsels\r\nHeight:  %2   picsels")
                                               .arg(size.width())
                                               .arg(size.height())),
                     qPrintable(info[0].text));

            const QString target = fx.root.filePath(QStringLiteral("copy%1.png").arg(row));
            ScriptedDialogs::instance().answerFile(target);
            f->frmMenu()->mnuSaveimg00_Click();
            QCOMPARE(ScriptedDialogs::instance().takeShown().size(), 1);
            QCOMPARE(readRaw(QFile::encodeName(target)), readRaw(nativePath(fx.pictures, name)));
        }
        QVERIFY(ScriptedDialogs::instance().allAnswered());
    }

    void markedFilesAreDeletedByTheirNames()
    {
        OddNamesFixture fx;
        writeOddFiles(fx.pictures);
        BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        for (const char *name : {"b\xff.png", "c\nd.png", "e\x01\xe9.jpg", "f\xe9\x80.gif"})
            mark(f, name);
        QCOMPARE(pictavo::state().MarkCount, 4);

        ScriptedDialogs::instance().answerMessage(plat::vbYes);
        f->Image2_Click();
        QVERIFY(testing::runDeletion(f));
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1); // the question, and nothing after the run
        QCOMPARE(shown[0].text, QStringLiteral("Delete the 4 marked files ?"));
        QCOMPARE(namesOnDisk(fx.pictures), (QList<QByteArray>{"a.png", "b\xfe.png"}));
        QCOMPARE(f->File2->count(), 2);
        QCOMPARE(f->fileNameAt(1), QByteArray("b\xfe.png"));
    }

    // The text beside a BMP is offered under the name the BMP has on disk; a
    // name that cannot be handed on as text offers none, and no other file.
    void companionTextByTheNameOnDisk()
    {
        OddNamesFixture fx;
        const QByteArray bmp = fileBytes({"", {}, QSize(4, 4), "BMP"});
        for (const char *name : {"h\nk.bmp", "m\xff.bmp"})
            writeRaw(nativePath(fx.pictures, name), bmp);
        // The text files, and one whose name is what "m\xff.txt" is shown as.
        for (const char *name : {"h\nk.txt", "m\xff.txt", "m\xef\xbf\xbd.txt"})
            writeRaw(nativePath(fx.pictures, name), "notes");
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        pictavo::ViewerWindow *v = PictavoFixture::openViewer(f, rowOf(f, "h\nk.bmp"));
        QVERIFY(v);
        v->pCheckTxt();
        QVERIFY(v->mOpentxt->isVisible());
        QCOMPARE(v->CompanionTextPath, QDir(fx.pictures).filePath(QStringLiteral("h\nk.txt")));
        f->File2->setCurrentRow(rowOf(f, "m\xff.bmp"));
        v->pCheckTxt();
        QVERIFY(!v->mOpentxt->isVisible());
    }

    // A marked file in a folder that allows no deleting stays, and the run's
    // end names every such file; on closing the message comes before the end.
    void markedFilesThatCannotBeDeletedAreNamed_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::addColumn<int>("folderMode");
        QTest::newRow("show button") << false << 0555;
        QTest::newRow("closing") << true << 0555;
        // Neither listed nor searched: not one file can be reached.
        QTest::newRow("folder that cannot be reached") << false << 0;
    }
    void markedFilesThatCannotBeDeletedAreNamed()
    {
        QFETCH(bool, closing);
        QFETCH(int, folderMode);
        OddNamesFixture fx;
        writeOddFiles(fx.pictures);
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        PictavoFixture::build(f);
        for (const char *name : {"a.png", "b\xff.png", "c\nd.png"})
            mark(f, name);
        const QList<QByteArray> before = namesOnDisk(fx.pictures);

        const QByteArray folder = QFile::encodeName(fx.pictures);
        QCOMPARE(::chmod(folder.constData(), mode_t(folderMode)), 0);
        struct Restore {
            QByteArray folder;
            ~Restore() { ::chmod(folder.constData(), 0755); }
        } restore{folder};
        std::optional<testing::KeepToFileRights> rights;
        rights.emplace();
        const QByteArray probe = folder + "/probe";
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.constData());
            QSKIP("the folder's permissions do not bind this process");
        }

        QSignalSpy ended(f, &pictavo::ThumbnailGridWindow::programEnded);
        ScriptedDialogs::instance().answerMessage(plat::vbYes);
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        if (closing)
            f->close();
        else
            f->Image2_Click();
        QVERIFY(testing::runDeletion(f));
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, QStringLiteral("Delete the 3 marked files ?"));
        // Each named with its cause, as every failed write is told.
        const QString denied = QStringLiteral("Unexpected error. Err 70 : Permission denied: ") + fx.pictures;
        QCOMPARE(shown[1].text, QString::fromUtf16(u"These marked files could not be deleted:\r\n\r\n\"a.png\"\r\n") +
                                    denied + QString::fromUtf16(u"/a.png\r\n\"b\uFFFD.png\"\r\n") + denied +
                                    QString::fromUtf16(u"/b\uFFFD.png\r\n\"c\nd.png\"\r\n") + denied +
                                    QStringLiteral("/c\nd.png"));
        QCOMPARE(shown[1].style, 48);
        // What the browser's process ends with.
        QCOMPARE(testing::programExitCodeNow(), 1);
        rights.reset();
        QCOMPARE(::chmod(folder.constData(), 0755), 0);
        QCOMPARE(namesOnDisk(fx.pictures), before);
        QCOMPARE(ended.size(), closing ? 1 : 0);
        if (!closing && folderMode != 0) {
            // The folder is read again: the files show, unmarked.
            QCOMPARE(f->File2->count(), oddFiles().size());
            QCOMPARE(pictavo::state().MarkCount, 0);
            QVERIFY(f->gridPage()->isEnabled());
        }
    }
};

TAB_TEST_MAIN(TestPictavoFileNames)
#include "tst_pictavo_filenames.moc"
