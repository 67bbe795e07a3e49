// A record's life on disk without any window: titles the saves treat as
// empty, creating a record, changing its title (a failing step puts
// everything back, a stop at any step is put right at the next start, a
// journal that does not fit the store moves nothing), replacing an edited
// record's picture (a stop at any step leaves a picture) and deleting it (a
// stop while creating or deleting leaves nothing behind), with symbolic links
// in the places of the record folder, its files and the image folder.

#include "main/records/recordlife.h"
#include "platform/atomicfile.h"
#include "platform/errors.h"
#include "tests/records/storefixture.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testfiles.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <sys/wait.h>
#include <unistd.h>

using rec::ChangeStep;
using rec::Notice;
using rec::Place;

Q_DECLARE_METATYPE(rec::ChangeStep)

namespace {

// Everything below a folder, links not followed: relative path -> what it is.
QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi(path);
        const QString rel = QDir(root).relativeFilePath(path);
        if (fi.isSymLink())
            out.insert(rel, "link to " + QFile::encodeName(fi.symLinkTarget()));
        else if (fi.isDir())
            out.insert(rel, "folder");
        else
            out.insert(rel, testing::fileBytes(path));
    }
    return out;
}

// A crash at a step: the change stops there and nothing of it runs on.
struct Stopped {
    ChangeStep at;
};

QList<Notice::Kind> kinds(const QList<Notice> &notices)
{
    QList<Notice::Kind> k;
    for (const Notice &n : notices)
        k << n.kind;
    return k;
}

} // namespace

class TestRecordLife : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<rec::RecordPaths> m_paths;
    std::unique_ptr<rec::RecordStore> m_store;
    QString m_outside; // a folder outside the database

    const rec::RecordPaths &paths() const { return *m_paths; }
    rec::RecordStore &store() { return *m_store; }

    rec::NewRecord draft(const QString &title)
    {
        rec::NewRecord r;
        r.title = title;
        r.st[0] = title + QLatin1String(" one");
        r.body = title + QLatin1String(" body");
        r.extras[rec::ExtraTextFirst] = QStringLiteral("extra");
        return r;
    }

    // A record with body, extras, a picture with its t_ copy and an image
    // folder holding a snapshot.
    rec::Row makeRecord(const QString &title)
    {
        const QString source = m_dir->filePath(QStringLiteral("holiday.jpg"));
        if (!testing::writeBytes(source, "JPEGDATA"))
            qFatal("the picture could not be written");
        rec::NewRecord r = draft(title);
        r.picture = rec::NewPicture{m_dir->path(), QStringLiteral("holiday.jpg"), QStringLiteral("holiday.jpg"),
                                    QStringLiteral(".jpg"), "BMDATA"};
        const rec::Outcome o = rec::createRecord(store(), paths(), r);
        if (!o.done || !o.notices.isEmpty())
            qFatal("the record could not be made");
        QDir().mkpath(paths().historyRoot() + QLatin1Char('/') + title);
        if (!testing::writeBytes(paths().historyRoot() + QLatin1Char('/') + title + QLatin1String("/snap.txt"), "SNAP"))
            qFatal("the snapshot could not be written");
        return *store().find(title);
    }

    QMap<QString, QByteArray> state() { return snapshot(paths().resourceFolder() + QLatin1String("/folder")); }
    QMap<QString, QByteArray> history() { return snapshot(paths().historyRoot()); }

    // The steps of a change, as rows of a table.
    static void addSteps()
    {
        QTest::addColumn<ChangeStep>("step");
        QTest::newRow("journal") << ChangeStep::Journal;
        QTest::newRow("image folder") << ChangeStep::ImageFolder;
        QTest::newRow("record folder") << ChangeStep::RecordFolder;
        QTest::newRow("body file") << ChangeStep::BodyFile;
        QTest::newRow("extras file") << ChangeStep::ExtrasFile;
        QTest::newRow("picture") << ChangeStep::PictureFile;
        QTest::newRow("resized picture") << ChangeStep::ResizedPicture;
        QTest::newRow("row") << ChangeStep::Row;
    }

private Q_SLOTS:
    void init()
    {
        testing::ScriptedDialogs::instance().reset();
        m_dir = std::make_unique<QTemporaryDir>();
        m_paths = std::make_unique<rec::RecordPaths>(m_dir->filePath(QStringLiteral("Db")));
        QVERIFY(QDir().mkpath(paths().recordsRoot()));
        QVERIFY(QDir().mkpath(paths().historyRoot()));
        QVERIFY(fixture::makeEmptyStore(paths().storeFile()));
        m_store = rec::RecordStore::open(paths().storeFile());
        QVERIFY(m_store);
        m_outside = m_dir->filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(m_outside));
    }
    void cleanup()
    {
        // Nothing here ever shows a message itself.
        QVERIFY(testing::ScriptedDialogs::instance().shown().isEmpty());
        m_store.reset();
    }

    void titlesThatCountAsEmpty_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("empty");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("no-break spaces") << QStringLiteral("\u00A0\u00A0") << true;
        QTest::newRow("zero-width space") << QStringLiteral("\u200B") << true;
        QTest::newRow("mixed invisibles") << QStringLiteral("\u3000\u200D\uFEFF\u2060\u3164") << true;
        QTest::newRow("right-to-left override") << QStringLiteral("abc\u202Edef") << true;
        QTest::newRow("left-to-right embedding") << QStringLiteral("\u202Aabc") << true;
        QTest::newRow("isolate") << QStringLiteral("x\u2067y\u2069") << true;
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << true;
        QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << true;
        QTest::newRow("plain") << QStringLiteral("Old map") << false;
        QTest::newRow("no-break space inside") << QStringLiteral("Old\u00A0map") << false;
        QTest::newRow("zero-width space inside") << QStringLiteral("a\u200Bb") << false;
        QTest::newRow("other script") << QStringLiteral("\u05E9\u05DC\u05D5\u05DD") << false;
    }
    void titlesThatCountAsEmpty()
    {
        QFETCH(QString, title);
        QFETCH(bool, empty);
        QCOMPARE(rec::titleCountsAsEmpty(title), empty);
        QCOMPARE(rec::cleanTitle(QStringLiteral(" a/b, \"c\" ")), QStringLiteral("a b   c"));
    }

    void createWithoutAWindow()
    {
        const rec::Row row = makeRecord(QStringLiteral("Old map"));
        QCOMPARE(row.name, QStringLiteral("Old map"));
        QCOMPARE(row.st[0], QStringLiteral("Old map one"));
        QCOMPARE(row.foto, QStringLiteral(".jpg"));
        const auto files = state();
        QCOMPARE(files.value(QStringLiteral("Old map/Old map.txt")), QByteArray("Old map body\r\n"));
        QCOMPARE(files.value(QStringLiteral("Old map/Old map.jpg")), QByteArray("JPEGDATA"));
        QCOMPARE(files.value(QStringLiteral("Old map/t_Old map.jpg")), QByteArray("BMDATA"));
        rec::Extras e;
        QCOMPARE(rec::readExtras(paths().extrasFile(row.name), e), rec::ExtrasStatus::Ok);
        QCOMPARE(e[rec::ExtraTextFirst], QStringLiteral("extra"));
    }

    // A chosen picture that is gone by the save, or whose name a file in the
    // record's folder already has, is told and the record is saved without
    // a picture: its row names none and no resized copy is left.
    void createWithAPictureThatCannotBeCopied_data()
    {
        QTest::addColumn<bool>("clash");
        QTest::newRow("source missing") << false;
        QTest::newRow("name taken in the folder") << true;
    }
    void createWithAPictureThatCannotBeCopied()
    {
        QFETCH(bool, clash);
        const QString title = QStringLiteral("Second");
        if (clash) {
            // A folder without a row is used as it is.
            QVERIFY(QDir().mkpath(paths().recordFolder(title)));
            QVERIFY(testing::writeBytes(paths().recordFolder(title) + QLatin1String("/pic.gif"), "THERE"));
            QVERIFY(testing::writeBytes(m_dir->path() + QLatin1String("/pic.gif"), "GIFDATA"));
        }
        rec::NewRecord r = draft(title);
        r.picture =
            rec::NewPicture{m_dir->path(), QStringLiteral("pic.gif"), QStringLiteral("pic.gif"), ".gif", "BMDATA"};
        const rec::Outcome o = rec::createRecord(store(), paths(), r);
        QVERIFY(o.done);
        QCOMPARE(kinds(o.notices), QList<Notice::Kind>{clash ? Notice::DestinationExists : Notice::SourceMissing});
        QCOMPARE(o.notices[0].detail,
                 (clash ? paths().recordFolder(title) : m_dir->path()) + QLatin1String("/pic.gif"));
        QCOMPARE(o.photoExt, QString());
        QCOMPARE(store().find(title)->foto, QString());
        QStringList expected{"Second", "Second/Second.txt", "Second/Second_db.txt"};
        if (clash)
            expected << "Second/pic.gif";
        expected.sort();
        QStringList names = state().keys();
        names.sort();
        QCOMPARE(names, expected);
    }

    void createRefusesALinkedFolder()
    {
        QVERIFY(testing::writeBytes(m_outside + QLatin1String("/Linked.txt"), "OUTSIDE"));
        QVERIFY(QFile::link(m_outside, paths().recordsRoot() + QLatin1String("/Linked")));
        const auto before = snapshot(m_outside);
        const rec::Outcome o = rec::createRecord(store(), paths(), draft(QStringLiteral("Linked")));
        QVERIFY(!o.done);
        QCOMPARE(kinds(o.notices), QList<Notice::Kind>{Notice::FolderIsLink});
        QCOMPARE(store().count(), 0);
        QCOMPARE(snapshot(m_outside), before);
    }

    void linkedFilesAreReplacedNeverFollowed()
    {
        const rec::Row row = makeRecord(QStringLiteral("T"));
        const QString body = paths().bodyFile(row.name);
        const QString extras = paths().extrasFile(row.name);
        QVERIFY(testing::writeBytes(m_outside + QLatin1String("/secret"), "SECRET"));
        for (const QString &file : {body, extras}) {
            QVERIFY(QFile::remove(file));
            QVERIFY(QFile::link(m_outside + QLatin1String("/secret"), file));
            QCOMPARE(rec::recordFilePlace(paths(), row.name, file), Place::Link);
        }
        QVERIFY(rec::writeBodyText(paths(), row.name, QStringLiteral("new")));
        QVERIFY(rec::writeRecordExtras(paths(), row.name, rec::Extras{}));
        QCOMPARE(testing::fileBytes(m_outside + QLatin1String("/secret")), QByteArray("SECRET"));
        QCOMPARE(rec::recordFilePlace(paths(), row.name, body), Place::Sound);
        QCOMPARE(rec::recordFilePlace(paths(), row.name, extras), Place::Sound);
        QCOMPARE(testing::fileBytes(body), QByteArray("new\r\n"));

        // A folder in a file's place is neither read nor written.
        QVERIFY(QFile::remove(body));
        QVERIFY(QDir().mkdir(body));
        QCOMPARE(rec::recordFilePlace(paths(), row.name, body), Place::Foreign);
        QVERIFY(!rec::writeBodyText(paths(), row.name, QStringLiteral("x")));
    }

    void changeMovesTheWholeRecord()
    {
        const rec::Row old = makeRecord(QStringLiteral("Old"));
        rec::Row row = old;
        row.name = QStringLiteral("New");
        row.st[0] = QStringLiteral("changed");
        const rec::Outcome o = rec::changeRecord(store(), paths(), old, row, old.foto);
        QVERIFY(o.done);
        QVERIFY(o.notices.isEmpty());
        QCOMPARE(state().keys(), (QStringList{"New", "New/New.jpg", "New/New.txt", "New/New_db.txt", "New/t_New.jpg"}));
        QCOMPARE(history().keys(), (QStringList{"New", "New/snap.txt"}));
        QCOMPARE(store().titles(), QStringList{"New"});
        QCOMPARE(store().find(QStringLiteral("New"))->id, old.id);
        QVERIFY(!QFileInfo::exists(paths().changeJournal()));
        QVERIFY(rec::titleTaken(store(), paths(), QStringLiteral("NEW"), 0));
        QVERIFY(!rec::titleTaken(store(), paths(), QStringLiteral("old"), 0));
    }

    // An edit saves its body and extras with the row, under the old title or
    // the new one; nothing of the writes is left beside the files.
    void anEditSavesItsBodyAndExtras_data()
    {
        QTest::addColumn<QString>("newTitle");
        QTest::newRow("same title") << "Old";
        QTest::newRow("new title") << "New";
    }
    void anEditSavesItsBodyAndExtras()
    {
        QFETCH(QString, newTitle);
        const rec::Row old = makeRecord(QStringLiteral("Old"));
        rec::Row row = old;
        row.name = newTitle;
        rec::EditedFiles edited{QStringLiteral("edited body"), rec::Extras{}};
        edited.extras[rec::ExtraTextFirst] = QStringLiteral("edited extra");
        const rec::Outcome o = rec::changeRecord(store(), paths(), old, row, old.foto, {}, &edited);
        QVERIFY(o.done);
        QVERIFY(o.notices.isEmpty());
        const QString t = newTitle;
        QCOMPARE(state().keys(), (QStringList{t, t + "/" + t + ".jpg", t + "/" + t + ".txt", t + "/" + t + "_db.txt",
                                              t + "/t_" + t + ".jpg"}));
        QCOMPARE(testing::fileBytes(paths().bodyFile(t)), QByteArray("edited body\r\n"));
        rec::Extras e;
        QCOMPARE(rec::readExtras(paths().extrasFile(t), e), rec::ExtrasStatus::Ok);
        QCOMPARE(e[rec::ExtraTextFirst], QStringLiteral("edited extra"));
    }

    // The disk fills up while an edit's body or extras is written: the save
    // stops, told as a failed save, and the record keeps its files (bytes,
    // names, folders) and its row; no temporary is left.
    void aFullDiskStopsAnEditWithTheRecordWhole_data()
    {
        QTest::addColumn<QString>("newTitle");
        QTest::addColumn<int>("bodySize");
        QTest::addColumn<bool>("newPicture");
        // 100 bytes hold the journal, a short body and the small pictures,
        // not the extras.
        QTest::newRow("same title, body") << "Old" << 4000 << false;
        QTest::newRow("same title, extras") << "Old" << 10 << false;
        QTest::newRow("new title, body") << "New" << 4000 << false;
        QTest::newRow("new title, extras") << "New" << 10 << false;
        QTest::newRow("new picture, extras") << "Old" << 10 << true;
        QTest::newRow("new title and picture, body") << "New" << 4000 << true;
    }
    void aFullDiskStopsAnEditWithTheRecordWhole()
    {
        QFETCH(QString, newTitle);
        QFETCH(int, bodySize);
        QFETCH(bool, newPicture);
        const rec::Row old = makeRecord(QStringLiteral("Old"));
        QVERIFY(testing::writeBytes(m_dir->filePath(QStringLiteral("other.png")), "PNGDATA"));
        const auto files = state(), images = history();
        rec::Row row = old;
        row.name = newTitle;
        row.st[0] = QStringLiteral("changed");
        const rec::EditedFiles edited{QString(bodySize, QLatin1Char('b')), rec::Extras{}};
        const rec::NewPicture picture{m_dir->path(), QStringLiteral("other.png"), QStringLiteral("other.png"),
                                      QStringLiteral(".png"), "BMNEW"};
        rec::Outcome o;
        {
            const testing::FileSizeLimit limit(100);
            QVERIFY(limit.isSet());
            o = newPicture ? rec::changeRecordPicture(store(), paths(), old, row, old.foto, picture, true, {}, &edited)
                           : rec::changeRecord(store(), paths(), old, row, old.foto, {}, &edited);
        }
        QVERIFY(!o.done);
        QCOMPARE(kinds(o.notices), QList<Notice::Kind>{Notice::SaveFailed});
        QCOMPARE(state(), files);
        QCOMPARE(history(), images);
        QCOMPARE(store().titles(), QStringList{"Old"});
        QCOMPARE(store().find(QStringLiteral("Old"))->st[0], old.st[0]);
        QVERIFY(!QFileInfo::exists(paths().changeJournal()));
        QCOMPARE(QDir(paths().resourceFolder()).entryList(QStringList{"Container.mdb-rename*"}, QDir::AllEntries),
                 QStringList());
    }

    // The disk fills up while a new record's body, picture, resized copy or
    // extras is written: no row, and nothing of the record is left on disk.
    // A picture or its copy is told once, with the record's file and the
    // cause. With room again the same record is made whole.
    void aFullDiskStopsACreate_data()
    {
        QTest::addColumn<int>("bodySize");
        QTest::addColumn<int>("pictureSize");
        QTest::addColumn<int>("resizedSize");
        QTest::addColumn<QString>("told"); // the record's file named, "" for a failed save
        // 100 bytes hold a short body and small pictures, not the extras.
        QTest::newRow("body") << 4000 << 8 << 6 << "";
        QTest::newRow("picture") << 10 << 4000 << 6 << "Gone.jpg";
        QTest::newRow("resized copy") << 10 << 8 << 4000 << "t_Gone.jpg";
        QTest::newRow("extras") << 10 << 8 << 6 << "";
    }
    void aFullDiskStopsACreate()
    {
        QFETCH(int, bodySize);
        QFETCH(int, pictureSize);
        QFETCH(int, resizedSize);
        QFETCH(QString, told);
        const QByteArray picture(pictureSize, 'j'), resized(resizedSize, 'r');
        QVERIFY(testing::writeBytes(m_dir->filePath(QStringLiteral("holiday.jpg")), picture));
        rec::NewRecord r = draft(QStringLiteral("Gone"));
        r.body = QString(bodySize, QLatin1Char('b'));
        r.picture = rec::NewPicture{m_dir->path(), QStringLiteral("holiday.jpg"), QStringLiteral("holiday.jpg"),
                                    QStringLiteral(".jpg"), resized};
        rec::Outcome o;
        {
            const testing::FileSizeLimit limit(100);
            QVERIFY(limit.isSet());
            o = rec::createRecord(store(), paths(), r);
        }
        QVERIFY(!o.done);
        if (told.isEmpty()) {
            QCOMPARE(kinds(o.notices), QList<Notice::Kind>{Notice::SaveFailed});
        } else {
            QCOMPARE(kinds(o.notices), QList<Notice::Kind>{Notice::FileAccess});
            QCOMPARE(o.notices[0].detail, paths().recordFolder(QStringLiteral("Gone")) + QLatin1Char('/') + told);
            QCOMPARE(plat::writeErrorNumber(o.notices[0].error), int(plat::ErrDiskFull));
        }
        QCOMPARE(store().count(), 0);
        QCOMPARE(state(), (QMap<QString, QByteArray>()));

        o = rec::createRecord(store(), paths(), r);
        QVERIFY(o.done);
        QVERIFY(o.notices.isEmpty());
        QCOMPARE(o.photoExt, QStringLiteral(".jpg"));
        QCOMPARE(store().find(QStringLiteral("Gone"))->foto, QStringLiteral(".jpg"));
        const auto files = state();
        QCOMPARE(files.keys(),
                 (QStringList{"Gone", "Gone/Gone.jpg", "Gone/Gone.txt", "Gone/Gone_db.txt", "Gone/t_Gone.jpg"}));
        QCOMPARE(files.value(QStringLiteral("Gone/Gone.jpg")), picture);
        QCOMPARE(files.value(QStringLiteral("Gone/t_Gone.jpg")), resized);
    }

    // Temporaries a killed write of the extras or of the journal left behind
    // go once they are a minute old, and so do those that came along with a
    // record folder moved to a new title. Fresh ones stay.
    void staleTemporariesOfExtrasJournalAndRenamedRecordsGo()
    {
        const rec::Row row = makeRecord(QStringLiteral("T"));
        const QString folder = paths().recordFolder(row.name) + QLatin1Char('/');
        const QString journalLeftover = paths().changeJournal() + QLatin1String(".aB3dE9");
        const QDateTime old = QDateTime::currentDateTime().addSecs(-120);
        for (const QString &path : {folder + "T_db.txt.aB3dE9", folder + "T_db.txt.fresh1", journalLeftover,
                                    folder + "T.txt.Qw3rT6", folder + "t_T.jpg.Zx9Yw8", folder + "T.jpg.Zx9Yw8"}) {
            QVERIFY(testing::writeBytes(path, "PART"));
            if (!path.endsWith(QLatin1String("fresh1"))) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
            }
        }
        QVERIFY(rec::writeRecordExtras(paths(), row.name, rec::Extras{}));
        QCOMPARE(state().keys().filter(QLatin1String("_db.txt.")), (QStringList{"T/T_db.txt.fresh1"}));

        QVERIFY(rec::finishInterruptedChange(store(), paths())); // as at a start
        QVERIFY(!QFileInfo::exists(journalLeftover));

        rec::Row renamed = row;
        renamed.name = QStringLiteral("U");
        QVERIFY(rec::changeRecord(store(), paths(), row, renamed, row.foto).done);
        QCOMPARE(state().keys(),
                 (QStringList{"U", "U/T_db.txt.fresh1", "U/U.jpg", "U/U.txt", "U/U_db.txt", "U/t_U.jpg"}));
    }

    // A record whose files are named in other letter case than its title (a
    // database from a system that ignores case): the stale temporaries of
    // those files go with a change of title too.
    void staleTemporariesOfFilesInOtherCaseGo()
    {
        const rec::Row row = makeRecord(QStringLiteral("T"));
        const QString folder = paths().recordFolder(row.name) + QLatin1Char('/');
        QVERIFY(QFile::rename(folder + QLatin1String("T.txt"), folder + QLatin1String("t.txt")));
        QVERIFY(QFile::rename(folder + QLatin1String("T_db.txt"), folder + QLatin1String("t_DB.txt")));
        const QDateTime old = QDateTime::currentDateTime().addSecs(-120);
        for (const char *name : {"t.txt.aB3dE9", "t_DB.txt.aB3dE9"}) {
            QVERIFY(testing::writeBytes(folder + QLatin1String(name), "PART"));
            QFile f(folder + QLatin1String(name));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        rec::Row renamed = row;
        renamed.name = QStringLiteral("U");
        QVERIFY(rec::changeRecord(store(), paths(), row, renamed, row.foto).done);
        QCOMPARE(state().keys(), (QStringList{"U", "U/U.jpg", "U/U.txt", "U/U_db.txt", "U/t_U.jpg"}));
    }

    // A step that fails puts back everything done before it.
    void aFailingStepPutsEverythingBack_data()
    {
        addSteps();
        QTest::newRow("body and extras") << ChangeStep::Files;
    }
    void aFailingStepPutsEverythingBack()
    {
        QFETCH(ChangeStep, step);
        const rec::Row old = makeRecord(QStringLiteral("Old"));
        const auto files = state(), images = history();
        rec::Row row = old;
        row.name = QStringLiteral("New");
        QList<ChangeStep> seen;
        const rec::EditedFiles edited{QStringLiteral("edited"), rec::Extras{}};
        const rec::Outcome o = rec::changeRecord(
            store(), paths(), old, row, old.foto,
            [&](ChangeStep s) {
                seen << s;
                return s != step;
            },
            &edited);
        QVERIFY(!o.done);
        QCOMPARE(seen.last(), step);
        const Notice::Kind told = step == ChangeStep::Row     ? Notice::StoreFailed
                                  : step == ChangeStep::Files ? Notice::SaveFailed
                                                              : Notice::FileAccess;
        QCOMPARE(kinds(o.notices), QList<Notice::Kind>{told});
        QCOMPARE(state(), files);
        QCOMPARE(history(), images);
        QCOMPARE(store().titles(), QStringList{"Old"});
        QVERIFY(!QFileInfo::exists(paths().changeJournal()));
    }

    // The program stops at a step (nothing after it runs, nothing is put
    // back); the next start finds the record whole under one title, and the
    // user can change its title again.
    void aStopAtAnyStepIsPutRightAtTheNextStart_data()
    {
        addSteps();
        QTest::newRow("journal removal") << ChangeStep::JournalRemoval;
    }
    void aStopAtAnyStepIsPutRightAtTheNextStart()
    {
        QFETCH(ChangeStep, step);
        const rec::Row old = makeRecord(QStringLiteral("Old"));
        const auto files = state(), images = history();
        rec::Row row = old;
        row.name = QStringLiteral("New");
        bool stopped = false;
        try {
            rec::changeRecord(store(), paths(), old, row, old.foto, [step](ChangeStep s) {
                if (s == step)
                    throw Stopped{s};
                return true;
            });
        } catch (const Stopped &) {
            stopped = true;
        }
        QVERIFY(stopped);

        // The next start, with a store opened anew.
        m_store = rec::RecordStore::open(paths().storeFile());
        QVERIFY(rec::finishInterruptedChange(store(), paths()));
        QVERIFY(!QFileInfo::exists(paths().changeJournal()));
        const bool stands = step == ChangeStep::JournalRemoval;
        const QString title = stands ? QStringLiteral("New") : QStringLiteral("Old");
        QCOMPARE(store().titles(), QStringList{title});
        auto expected = files;
        auto expectedImages = images;
        if (stands) {
            expected.clear();
            for (auto it = files.cbegin(); it != files.cend(); ++it)
                expected.insert(QString(it.key()).replace(QLatin1String("Old"), QLatin1String("New")), it.value());
            expectedImages.clear();
            for (auto it = images.cbegin(); it != images.cend(); ++it)
                expectedImages.insert(QString(it.key()).replace(QLatin1String("Old"), QLatin1String("New")),
                                      it.value());
        }
        QCOMPARE(state(), expected);
        QCOMPARE(history(), expectedImages);

        // Whole again: the title can change once more.
        rec::Row again = *store().find(title);
        const rec::Row before = again;
        again.name = QStringLiteral("Third");
        QVERIFY(rec::changeRecord(store(), paths(), before, again, before.foto).done);
        QVERIFY(QFileInfo::exists(paths().recordsRoot() + QLatin1String("/Third/Third.txt")));
    }

    // The program is killed (no clean-up runs) while the edited body and
    // extras wait beside their files under the new title: the next start puts
    // the record back under its old title with nothing of the edit left in
    // its folder, however soon it comes.
    void aKillWhileAnEditWaitsLeavesNoTemporaries()
    {
        const rec::Row old = makeRecord(QStringLiteral("Old"));
        const auto files = state(), images = history();
        rec::Row row = old;
        row.name = QStringLiteral("New");
        const rec::EditedFiles edited{QStringLiteral("edited"), rec::Extras{}};
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            rec::changeRecord(
                store(), paths(), old, row, old.foto,
                [](ChangeStep s) {
                    if (s == ChangeStep::Row)
                        ::_exit(0);
                    return true;
                },
                &edited);
            ::_exit(1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QCOMPARE(state().keys().filter(QLatin1String(".txt.")).size(), 2); // what the kill left

        m_store = rec::RecordStore::open(paths().storeFile());
        QVERIFY(rec::finishInterruptedChange(store(), paths()));
        QCOMPARE(store().titles(), QStringList{"Old"});
        QCOMPARE(state(), files);
        QCOMPARE(history(), images);
    }

    // An edited record gets a new picture: the chosen file is copied aside
    // first and takes the old picture's place once the change stands. The
    // program stops at any step (or at none): after the next start the row
    // names a picture that is there whole, the old one or the new one, and
    // nothing waits aside.
    void aStopWhileReplacingThePictureLeavesAPicture_data()
    {
        QTest::addColumn<bool>("titleChanges");
        QTest::addColumn<QString>("ext"); // the new picture's
        QTest::addColumn<bool>("stops");
        QTest::addColumn<ChangeStep>("step");
        for (const bool titleChanges : {false, true}) {
            for (const QString &ext : {QStringLiteral(".JPG"), QStringLiteral(".gif")}) {
                QList<QPair<const char *, ChangeStep>> steps{{"copy aside", ChangeStep::PictureAside}};
                if (titleChanges)
                    steps << qMakePair("journal", ChangeStep::Journal)
                          << qMakePair("image folder", ChangeStep::ImageFolder)
                          << qMakePair("record folder", ChangeStep::RecordFolder)
                          << qMakePair("body file", ChangeStep::BodyFile)
                          << qMakePair("extras file", ChangeStep::ExtrasFile)
                          << qMakePair("picture file", ChangeStep::PictureFile)
                          << qMakePair("resized file", ChangeStep::ResizedPicture) << qMakePair("row", ChangeStep::Row)
                          << qMakePair("journal removal", ChangeStep::JournalRemoval);
                else
                    steps << qMakePair("row", ChangeStep::Row);
                steps << qMakePair("picture into place", ChangeStep::PictureInPlace)
                      << qMakePair("resized into place", ChangeStep::ResizedInPlace);
                if (ext == QLatin1String(".gif"))
                    steps << qMakePair("row names it", ChangeStep::PictureRow)
                          << qMakePair("old picture removal", ChangeStep::OldPicture);
                const QString name = (titleChanges ? QStringLiteral("new title, ") : QStringLiteral("same title, ")) +
                                     ext + QStringLiteral(": ");
                for (const auto &[stepName, step] : steps)
                    QTest::newRow(qPrintable(name + QLatin1String(stepName))) << titleChanges << ext << true << step;
                QTest::newRow(qPrintable(name + QStringLiteral("no stop")))
                    << titleChanges << ext << false << ChangeStep::PictureAside;
            }
        }
    }
    void aStopWhileReplacingThePictureLeavesAPicture()
    {
        QFETCH(bool, titleChanges);
        QFETCH(QString, ext);
        QFETCH(bool, stops);
        QFETCH(ChangeStep, step);
        const rec::Row old = makeRecord(QStringLiteral("Old"));
        QVERIFY(testing::writeBytes(m_outside + QLatin1String("/chosen") + ext, "NEWPIC"));
        const rec::NewPicture chosen{m_outside, QStringLiteral("chosen") + ext, QStringLiteral("chosen") + ext, ext,
                                     "NEWRES"};
        rec::Row row = old;
        row.name = titleChanges ? QStringLiteral("New") : old.name;
        row.st[0] = QStringLiteral("changed");
        QList<ChangeStep> seen;
        try {
            const rec::Outcome o =
                rec::changeRecordPicture(store(), paths(), old, row, old.foto, chosen, true, [&](ChangeStep s) {
                    seen << s;
                    if (stops && s == step)
                        throw Stopped{s};
                    return true;
                });
            QVERIFY(!stops);
            QVERIFY(o.done);
            QVERIFY(o.notices.isEmpty());
            QCOMPARE(o.photoExt, ext == QLatin1String(".gif") ? ext : old.foto);
        } catch (const Stopped &) {
            QVERIFY(stops);
        }
        if (stops)
            QCOMPARE(seen.last(), step);

        // The next start, with a store opened anew.
        m_store = rec::RecordStore::open(paths().storeFile());
        QVERIFY(rec::finishInterruptedChange(store(), paths()));
        rec::finishPendingRecords(store(), paths());

        const qsizetype at = seen.indexOf(step);
        const auto after = [&](ChangeStep s) { return !stops || (seen.contains(s) && at >= seen.indexOf(s)); };
        const QString title = titleChanges && after(ChangeStep::JournalRemoval) ? row.name : old.name;
        const bool newPicture = !stops || step == ChangeStep::OldPicture;
        const bool sameExt = ext.compare(old.foto, Qt::CaseInsensitive) == 0;
        QCOMPARE(store().titles(), QStringList{title});
        const rec::Row now = *store().find(title);
        QCOMPARE(now.foto, newPicture && !sameExt ? ext : old.foto);
        // A picture of the same extension is renamed into place before its
        // resized copy: a stop between the two leaves the new picture with
        // the old copy.
        const bool newMain = newPicture || (sameExt && stops && step == ChangeStep::ResizedInPlace);
        QCOMPARE(testing::fileBytes(paths().pictureFile(title, now.foto)), newMain ? QByteArray("NEWPIC") : "JPEGDATA");
        QCOMPARE(testing::fileBytes(paths().resizedPictureFile(title, now.foto)),
                 newPicture ? QByteArray("NEWRES") : "BMDATA");
        const QStringList files = state().keys();
        QVERIFY2(files.filter(QChar(0x7F)).isEmpty(), qPrintable(files.join(QLatin1Char(' '))));
        if (!stops) {
            QStringList expected{title, title + "/" + title + ".txt", title + "/" + title + "_db.txt",
                                 title + "/" + title + now.foto, title + "/t_" + title + now.foto};
            expected.sort();
            QCOMPARE(files, expected);
        }

        // Whole again: the picture can be replaced once more.
        QVERIFY(testing::writeBytes(m_outside + QLatin1String("/again.bmp"), "AGAIN"));
        rec::Row again = now;
        again.name = QStringLiteral("Third");
        const rec::Outcome o = rec::changeRecordPicture(
            store(), paths(), now, again, now.foto,
            {m_outside, QStringLiteral("again.bmp"), QStringLiteral("again.bmp"), QStringLiteral(".bmp"), "RES"}, true);
        QVERIFY(o.done);
        QVERIFY(o.notices.isEmpty());
        QCOMPARE(store().find(again.name)->foto, QStringLiteral(".bmp"));
        QCOMPARE(testing::fileBytes(paths().pictureFile(again.name, QStringLiteral(".bmp"))), QByteArray("AGAIN"));
        QVERIFY(!QFileInfo::exists(paths().pictureFile(again.name, now.foto)));
    }

    void aLeftoverJournalThatIsNoJournalIsDropped()
    {
        const rec::Row old = makeRecord(QStringLiteral("Old"));
        const auto files = state();
        QVERIFY(testing::writeBytes(paths().changeJournal(), "record title change 1\n1\n../../x\nOld\n\n"));
        QVERIFY(rec::finishInterruptedChange(store(), paths()));
        QVERIFY(!QFileInfo::exists(paths().changeJournal()));
        QCOMPARE(state(), files);
        QCOMPARE(store().titles(), QStringList{old.name});
    }

    // A journal whose id has no row, or names a row that holds neither of its
    // titles, or whose titles clash with another record, moves no file: it
    // is put aside and the start goes on.
    void aJournalThatDoesNotFitTheStoreMovesNothing_data()
    {
        QTest::addColumn<QString>("idOf"); // the record whose id the journal names; "" for none
        QTest::addColumn<QString>("oldTitle");
        QTest::addColumn<QString>("newTitle");
        const auto row = [](const char *name, const char *idOf, const char *oldTitle, const char *newTitle) {
            QTest::newRow(name) << QString::fromUtf8(idOf) << QString::fromUtf8(oldTitle)
                                << QString::fromUtf8(newTitle);
        };
        row("missing id", "", "Gone", "Alpha");
        row("missing id, both live titles", "", "Beta", "Alpha");
        row("other record's id", "Beta", "Gone", "Alpha");
        row("other record's title as the new one", "Alpha", "Alpha", "Beta");
        row("other record's title as the old one", "Alpha", "Beta", "Alpha");
    }
    void aJournalThatDoesNotFitTheStoreMovesNothing()
    {
        QFETCH(QString, idOf);
        QFETCH(QString, oldTitle);
        QFETCH(QString, newTitle);
        makeRecord(QStringLiteral("Alpha"));
        makeRecord(QStringLiteral("Beta"));
        const qint64 id = idOf.isEmpty() ? 999 : store().find(idOf)->id;
        const QByteArray journal = "record title change 1\n" + QByteArray::number(id) + '\n' + oldTitle.toUtf8() +
                                   '\n' + newTitle.toUtf8() + "\n.jpg\n";
        QVERIFY(testing::writeBytes(paths().changeJournal(), journal));
        const auto files = state(), images = history();

        m_store = rec::RecordStore::open(paths().storeFile());
        QVERIFY(rec::finishInterruptedChange(store(), paths()));
        QCOMPARE(state(), files);
        QCOMPARE(history(), images);
        QCOMPARE(store().titles(), (QStringList{"Alpha", "Beta"}));
        QVERIFY(!QFileInfo::exists(paths().changeJournal()));
        QCOMPARE(testing::fileBytes(paths().changeJournal() + QLatin1String(".unmatched")), journal);
        // Nothing blocks the next change of title.
        rec::Row row = *store().find(QStringLiteral("Alpha"));
        const rec::Row before = row;
        row.name = QStringLiteral("Third");
        QVERIFY(rec::changeRecord(store(), paths(), before, row, before.foto).done);
    }

    void aChangeIntoALinkedFolderIsRefused()
    {
        makeRecord(QStringLiteral("Real"));
        QVERIFY(testing::writeBytes(m_outside + QLatin1String("/Linked.txt"), "OUTSIDE"));
        QVERIFY(QFile::link(m_outside, paths().recordsRoot() + QLatin1String("/Linked")));
        rec::Row linked;
        linked.name = QStringLiteral("Linked");
        linked.id = store().add(linked);
        QVERIFY(linked.id);
        const auto before = snapshot(m_outside);
        for (const QString &to : {QStringLiteral("Linked"), QStringLiteral("Elsewhere")}) {
            rec::Row row = linked;
            row.name = to;
            row.st[0] = QStringLiteral("changed");
            const rec::Outcome o = rec::changeRecord(store(), paths(), linked, row, QString());
            QVERIFY(!o.done);
            QCOMPARE(kinds(o.notices), QList<Notice::Kind>{Notice::FolderIsLink});
        }
        QCOMPARE(snapshot(m_outside), before);
        QCOMPARE(store().find(QStringLiteral("Linked"))->st[0], QString());
        QVERIFY(QFileInfo(paths().recordsRoot() + QLatin1String("/Linked")).isSymLink());
    }

    void deleteWithoutAWindow()
    {
        const rec::Row row = makeRecord(QStringLiteral("Gone"));
        makeRecord(QStringLiteral("Kept"));
        const rec::Outcome o = rec::deleteRecord(store(), paths(), row);
        QVERIFY(o.done);
        QVERIFY(o.notices.isEmpty());
        QCOMPARE(store().titles(), QStringList{"Kept"});
        QVERIFY(!state().keys().join(QLatin1Char(' ')).contains(QLatin1String("Gone")));
        QCOMPARE(history().keys(), (QStringList{"Kept", "Kept/snap.txt"}));
        // A row no longer there is told, and nothing else is touched.
        const auto files = state();
        const rec::Outcome again = rec::deleteRecord(store(), paths(), row);
        QVERIFY(!again.done);
        QCOMPARE(kinds(again.notices), QList<Notice::Kind>{Notice::StoreFailed});
        QCOMPARE(state(), files);
    }

    // A store edited by hand holds a second row under a record's title, in
    // other letter case or exactly. Deleting that row removes it alone:
    // the record's folders are not its own.
    void deletingARowThatSharesATitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("other letter case") << "river 1";
        QTest::newRow("the same title") << "River 1";
    }
    void deletingARowThatSharesATitle()
    {
        QFETCH(QString, title);
        makeRecord(QStringLiteral("River 1"));
        const auto files = state();
        const auto images = history();
        rec::Row twin;
        twin.name = title;
        twin.id = store().add(twin);
        QVERIFY(twin.id != 0);
        const rec::Outcome o = rec::deleteRecord(store(), paths(), twin);
        QVERIFY(o.done);
        QVERIFY(o.notices.isEmpty());
        QCOMPARE(store().titles(), QStringList{"River 1"});
        QCOMPARE(state(), files);
        QCOMPARE(history(), images);
    }

    // The program stops at a step of creating or deleting a record. After
    // the next start no folder is left without its row nor a row without its
    // files, and a record made later under the same title starts empty.
    void aStopWhileCreatingOrDeletingLeavesNothingBehind_data()
    {
        QTest::addColumn<bool>("creating");
        QTest::addColumn<ChangeStep>("step");
        QTest::addColumn<bool>("stands"); // the record is there after the next start
        QTest::newRow("create: folder") << true << ChangeStep::NewFolder << false;
        QTest::newRow("create: body") << true << ChangeStep::NewBody << false;
        QTest::newRow("create: picture") << true << ChangeStep::NewPicture << false;
        QTest::newRow("create: extras") << true << ChangeStep::NewExtras << false;
        QTest::newRow("create: row") << true << ChangeStep::NewRow << false;
        QTest::newRow("create: into place") << true << ChangeStep::NewPlace << true;
        QTest::newRow("delete: aside") << false << ChangeStep::DeleteAside << true;
        QTest::newRow("delete: row") << false << ChangeStep::DeleteRow << true;
        QTest::newRow("delete: files") << false << ChangeStep::DeleteFiles << false;
    }
    void aStopWhileCreatingOrDeletingLeavesNothingBehind()
    {
        QFETCH(bool, creating);
        QFETCH(ChangeStep, step);
        QFETCH(bool, stands);
        const QString title = QStringLiteral("Gone");
        makeRecord(QStringLiteral("Kept"));
        const auto throwAt = [step](ChangeStep s) {
            if (s == step)
                throw Stopped{s};
            return true;
        };
        bool stopped = false;
        try {
            if (creating) {
                QVERIFY(testing::writeBytes(m_dir->filePath(QStringLiteral("holiday.jpg")), "JPEGDATA"));
                rec::NewRecord r = draft(title);
                r.picture = rec::NewPicture{m_dir->path(), QStringLiteral("holiday.jpg"), QStringLiteral("holiday.jpg"),
                                            QStringLiteral(".jpg"), "BMDATA"};
                rec::createRecord(store(), paths(), r, throwAt);
            } else {
                rec::deleteRecord(store(), paths(), makeRecord(title), throwAt);
            }
        } catch (const Stopped &) {
            stopped = true;
        }
        QVERIFY(stopped);

        // The next start, with a store opened anew.
        m_store = rec::RecordStore::open(paths().storeFile());
        QVERIFY(rec::finishInterruptedChange(store(), paths()));
        rec::finishPendingRecords(store(), paths());
        QStringList titles{"Kept"};
        if (stands)
            titles << title;
        QCOMPARE(store().titles(), titles);
        // Every folder has its row, every row its files, nothing waits aside.
        QStringList expectedFiles, expectedImages;
        for (const QString &t : titles) {
            expectedFiles << t << t + "/" + t + ".jpg" << t + "/" + t + ".txt" << t + "/" + t + "_db.txt"
                          << t + "/t_" + t + ".jpg";
            if (t == QLatin1String("Kept") || !creating)
                expectedImages << t << t + "/snap.txt";
        }
        expectedFiles.sort();
        expectedImages.sort();
        QCOMPARE(state().keys(), expectedFiles);
        QCOMPARE(history().keys(), expectedImages);
        if (stands)
            return;

        // A record made later under the title holds only its own files.
        const rec::Outcome o = rec::createRecord(store(), paths(), draft(title));
        QVERIFY(o.done);
        QVERIFY(o.notices.isEmpty());
        const auto files = state();
        QCOMPARE(files.keys().filter(title), (QStringList{"Gone", "Gone/Gone.txt", "Gone/Gone_db.txt"}));
        QCOMPARE(files.value(QStringLiteral("Gone/Gone.txt")), QByteArray("Gone body\r\n"));
        QVERIFY(!QFileInfo::exists(paths().historyRoot() + QLatin1String("/Gone")));
        QCOMPARE(store().find(title)->foto, QString());
    }

    // A body save the program could not end leaves its temporary file; the
    // next body save of the record removes it once it is a minute old. Other
    // files, fresh ones and links stay.
    void theBodyWriterRemovesItsStaleTemporaries()
    {
        const rec::Row row = makeRecord(QStringLiteral("T"));
        const QString folder = paths().recordFolder(row.name) + QLatin1Char('/');
        const QDateTime old = QDateTime::currentDateTime().addSecs(-120);
        for (const char *name : {"T.txt.aB3dE9", "T.txt.fresh1", "T_db.txt.aB3dE9", "T.txt.aB3dE", "T.txt.a-3dE9"}) {
            QVERIFY(testing::writeBytes(folder + QLatin1String(name), "PART"));
            if (QByteArray(name) != "T.txt.fresh1") {
                QFile f(folder + QLatin1String(name));
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
            }
        }
        QVERIFY(testing::writeBytes(m_outside + QLatin1String("/target"), "OUTSIDE"));
        QVERIFY(QFile::link(m_outside + QLatin1String("/target"), folder + QLatin1String("T.txt.LnK123")));
        QVERIFY(rec::writeBodyText(paths(), row.name, QStringLiteral("new")));
        const QStringList left = state().keys().filter(QLatin1String("txt."));
        QCOMPARE(left, (QStringList{"T/T.txt.LnK123", "T/T.txt.a-3dE9", "T/T.txt.aB3dE", "T/T.txt.fresh1",
                                    "T/T_db.txt.aB3dE9"}));
        QCOMPARE(testing::fileBytes(m_outside + QLatin1String("/target")), QByteArray("OUTSIDE"));
    }

    // Links in the record folder's or the image folder's place are removed
    // as links; what they point at stays whole.
    void deleteNeverFollowsLinks_data()
    {
        QTest::addColumn<bool>("linkedRecordFolder");
        QTest::newRow("record folder") << true;
        QTest::newRow("image folder") << false;
    }
    void deleteNeverFollowsLinks()
    {
        QFETCH(bool, linkedRecordFolder);
        for (const char *name : {"T.jpg", "t_T.jpg", "T.txt", "T_db.txt", "snap.txt"})
            QVERIFY(testing::writeBytes(m_outside + QLatin1Char('/') + QLatin1String(name), "OUTSIDE"));
        rec::Row row;
        row.name = QStringLiteral("T");
        row.foto = QStringLiteral(".jpg");
        row.id = store().add(row);
        const QString place = linkedRecordFolder ? paths().recordsRoot() + QLatin1String("/T")
                                                 : paths().historyRoot() + QLatin1String("/T");
        QVERIFY(QFile::link(m_outside, place));
        if (linkedRecordFolder)
            QCOMPARE(rec::recordFolderPlace(paths(), row.name), Place::Link);
        const auto before = snapshot(m_outside);

        const rec::Outcome o = rec::deleteRecord(store(), paths(), row);
        QVERIFY(o.done);
        QVERIFY(o.notices.isEmpty());
        QCOMPARE(snapshot(m_outside), before);
        QVERIFY(!QFileInfo(place).isSymLink());
        QCOMPARE(store().count(), 0);
    }
};

TAB_TEST_MAIN_CORE(TestRecordLife)
#include "tst_recordlife.moc"
