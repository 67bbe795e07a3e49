// pictool load and render from the command line: output lines and exit codes,
// also for names that lead to no regular file.

#include "tests/picture/metafilescenes.h"
#include "tests/picture/picturefiles.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testfiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

using namespace testing;

class PictoolTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString write(const QString &name, const QByteArray &bytes) { return testing::writeFile(m_dir, name, bytes); }
    QString link(const QString &name, const QString &target)
    {
        const QString path = m_dir.filePath(name);
        return QFile::link(target, path) ? path : QString();
    }

    // fileLimit > 0: the disk is full after that many bytes of any file.
    // perturb: MALLOC_PERTURB_ for the run (the allocator fills the memory
    // it hands out with that byte's complement).
    static int run(const QStringList &args, QString *out, int fileLimit = 0, int perturb = 0)
    {
        QProcess p;
        if (fileLimit > 0)
            testing::FileSizeLimit::applyTo(p, rlim_t(fileLimit));
        if (perturb > 0) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("MALLOC_PERTURB_"), QString::number(perturb));
            p.setProcessEnvironment(env);
        }
        p.start(qEnvironmentVariable("TAB_BUILD_DIR") + "/tools/pictool/pictool", args);
        if (!p.waitForFinished(60000))
            return -1;
        *out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // Runs pictool as run() does, and gives its peak resident size (KiB) as
    // the kernel counted it for that one process. The kernel counts in a
    // process's peak what the process held that it was started in place of:
    // pictool is started by a shell (small), in the background, and waited
    // for here once the shell has ended (this process takes in the orphans
    // of its children).
    static int runMeasured(const QStringList &args, QString *out, long *peakKb)
    {
        static const bool reaper = ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
        if (!reaper)
            return -1;
        const QByteArray program = QFile::encodeName(qEnvironmentVariable("TAB_BUILD_DIR") + "/tools/pictool/pictool");
        QTemporaryDir outDir;
        const QByteArray outPath = QFile::encodeName(outDir.filePath(QStringLiteral("out.txt")));
        const QByteArray pidPath = QFile::encodeName(outDir.filePath(QStringLiteral("pid.txt")));
        QList<QByteArray> argBytes{"sh", "-c", "out=$1; shift; \"$@\" >\"$out\" & echo $!", "sh", outPath, program};
        for (const QString &a : args)
            argBytes << QFile::encodeName(a);
        std::vector<char *> argv;
        for (QByteArray &a : argBytes)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, pidPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t shell = 0;
        const int spawned = posix_spawn(&shell, "/bin/sh", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return -1;
        int status = 0;
        while (::waitpid(shell, &status, 0) < 0)
            if (errno != EINTR)
                return -1;
        const pid_t pid = pid_t(testing::fileBytes(QFile::decodeName(pidPath)).trimmed().toInt());
        if (pid <= 0)
            return -1;
        struct rusage usage {};
        while (::wait4(pid, &status, 0, &usage) < 0)
            if (errno != EINTR)
                return -1;
        *peakKb = usage.ru_maxrss;
        *out = QString::fromUtf8(testing::fileBytes(QFile::decodeName(outPath))).trimmed();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private slots:
    void load_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("line");
        QTest::newRow("bmp") << QStringList{"load", write("a.bmp", encode(solid(7, 5, Qt::red), "BMP"))} << 0
                             << "format=bmp width=7 height=5 twips=105x75 frames=1 pages=1";
        QTest::newRow("gif frames") << QStringList{"load", write("b.gif", gif(4, 4, {0, 1}, 0))} << 0
                                    << "format=gif width=4 height=4 twips=60x60 frames=2 pages=1";
        QTest::newRow("tiff pages") << QStringList{"load",
                                                   write("c.tif", tiff({QSize(4, 3), QSize(5, 4), QSize(6, 5)}))}
                                    << 0 << "format=tiff width=4 height=3 twips=60x45 frames=1 pages=3";
        QTest::newRow("emf") << QStringList{"load", write("d.emf", emfScene(Text))} << 0
                             << "format=emf width=192 height=96 twips=2880x1440 frames=1 pages=1";
        QTest::newRow("not a picture") << QStringList{"load", write("e.png", "text")} << 1
                                       << "error=481 Invalid picture";
        QTest::newRow("missing") << QStringList{"load", m_dir.filePath("none")} << 1 << "error=53 File not found";
        QTest::newRow("no file") << QStringList{"load"} << 2 << "";
        QTest::newRow("unknown command") << QStringList{"show", "x"} << 2 << "";
    }
    void load()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, line);
        QString out;
        QCOMPARE(run(args, &out), status);
        QCOMPARE(out, line);
    }

    // Every command that reads a picture refuses a name that leads to no
    // regular file, with exit status 1, before reading anything.
    void notRegularFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("loadLine");
        const QString access = QStringLiteral("error=75 Path/File access error");
        QTest::newRow("link to /dev/zero") << link("zero.jpg", "/dev/zero") << access;
        QTest::newRow("link to /dev/urandom") << link("random.gif", "/dev/urandom") << access;
        const QString pipe = m_dir.filePath("pipe");
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        QTest::newRow("FIFO") << pipe << access;
        QTest::newRow("link to a FIFO") << link("pipe.bmp", pipe) << access;
        QTest::newRow("link to nothing") << link("dangling.png", m_dir.filePath("none")) << "error=53 File not found";
    }
    void notRegularFiles()
    {
        QFETCH(QString, path);
        QFETCH(QString, loadLine);
        QString out;
        QCOMPARE(run({"load", path}, &out), 1);
        QCOMPARE(out, loadLine);
        QCOMPARE(run({"render", path, m_dir.filePath("out.png")}, &out), 1);
        QCOMPARE(out, "error=999 Error loading picture " + path);
        QCOMPARE(run({"ext", path}, &out), 1);
        QCOMPARE(out, "error=481 Invalid picture");
        QCOMPARE(run({"gifinfo", path}, &out), 1);
        QVERIFY(!QFileInfo::exists(m_dir.filePath("out.png")));
    }

    void render()
    {
        const QString wmf = write("r.wmf", wmfScene(FilledRect));
        const QString png = m_dir.filePath("out.png");
        QString out;
        QCOMPARE(run({"render", wmf, png, "96", "48", "--back", "#102030"}, &out), 0);
        QImage img(png);
        QCOMPARE(img.size(), QSize(96, 48));
        QCOMPARE(QColor(img.pixel(25, 20)), QColor(Qt::red));
        QCOMPARE(QColor(img.pixel(80, 40)), QColor(0x10, 0x20, 0x30));

        QCOMPARE(run({"render", wmf, png}, &out), 0);
        QCOMPARE(QImage(png).size(), QSize(192, 96));
        QCOMPARE(QColor(QImage(png).pixel(150, 90)), QColor(Qt::white));

        const QString bad = write("bad.png", "nothing");
        QCOMPARE(run({"render", bad, png}, &out), 1);
        QCOMPARE(out, "error=999 Error loading picture " + bad);
        QCOMPARE(run({"render", wmf, png, "96"}, &out), 2);
        QCOMPARE(run({"render", wmf, png, "0", "10"}, &out), 2);
        QCOMPARE(run({"render", wmf, png, "--back", "red"}, &out), 2);
        QCOMPARE(run({"render", wmf, png, "--back"}, &out), 2);
    }

    // A one-colour bitmap of 200 x 150 cut to a third of its rows, as an
    // interrupted copy leaves it, drawn at its own size and reduced: the rows
    // it holds in its colour, the rest black, whatever the memory held.
    void renderBitmapCutShort_data()
    {
        QTest::addColumn<QStringList>("size");
        QTest::newRow("own size") << QStringList();
        QTest::newRow("reduced") << QStringList{"120", "90"};
    }
    void renderBitmapCutShort()
    {
        QFETCH(QStringList, size);
        const QByteArray whole = encode(solid(200, 150, QColor(0x33, 0x66, 0xcc)), "BMP");
        const qint64 rowBytes = 200 * 3;
        QCOMPARE(whole.size(), 54 + rowBytes * 150);
        const QString cut = write("cut.bmp", whole.left(54 + rowBytes * 50));
        QList<QImage> drawn;
        for (int perturb : {1, 254}) {
            const QString png = m_dir.filePath(QStringLiteral("cut%1.png").arg(perturb));
            QString out;
            QCOMPARE(run(QStringList{"render", cut, png} + size, &out, 0, perturb), 0);
            drawn << QImage(png).convertToFormat(QImage::Format_RGB32);
        }
        QCOMPARE(drawn[1], drawn[0]);
        const QImage &img = drawn[0];
        // Stored bottom-up: the file's first rows are the picture's last.
        const int h = img.height();
        QCOMPARE(img.pixel(0, h - 1), qRgb(0x33, 0x66, 0xcc));
        QCOMPARE(img.pixel(img.width() - 1, h / 3 * 2 + 2), qRgb(0x33, 0x66, 0xcc));
        QCOMPARE(img.pixel(0, 0), qRgb(0, 0, 0));
        QCOMPARE(img.pixel(img.width() - 1, h / 3 * 2 - 2), qRgb(0, 0, 0));
        QSet<QRgb> colours;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < img.width(); ++x)
                colours.insert(img.pixel(x, y));
        QVERIFY2(colours.size() <= 3, qPrintable(QString::number(colours.size()))); // a blend where they meet
    }

    // Every command that writes a picture onto a full disk fails with exit
    // status 1 and says so; the file it would have replaced keeps its bytes
    // and no temporary is left.
    void aFullDiskFailsTheCommand_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("lastLine"); // "" for a message on the error output only
        const QString wmf = write("full.wmf", wmfScene(FilledRect));
        const QString out = m_dir.filePath("full/out.png");
        QTest::newRow("render") << QStringList{"render", wmf, out, "8", "6"} << "error=61 Disk full";
        QTest::newRow("ext --png") << QStringList{"ext", wmf, "--png", out} << "error=61 Disk full";
        QTest::newRow("save") << QStringList{"save", write("full.bmp", encode(solid(7, 5, Qt::red), "BMP")), out}
                              << "error=61 Disk full";
        QTest::newRow("gifframes") << QStringList{"gifframes", write("full.gif", gif(4, 4, {0, 1}, 0)),
                                                  m_dir.filePath("full")}
                                   << "";
    }
    void aFullDiskFailsTheCommand()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, lastLine);
        QDir(m_dir.filePath("full")).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.filePath("full")));
        const QString old = m_dir.filePath(lastLine.isEmpty() ? "full/frame-000.png" : "full/out.png");
        const QByteArray oldBytes(64, 'o');
        QVERIFY(testing::writeBytes(old, oldBytes));
        QString out;
        QCOMPARE(run(args, &out, 10), 1);
        if (!lastLine.isEmpty())
            QCOMPARE(out.split(QLatin1Char('\n')).last(), lastLine);
        QCOMPARE(testing::fileBytes(old), oldBytes);
        QCOMPARE(QDir(m_dir.filePath("full")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(old).fileName()});
    }

    // A PNG whose chunks do not fit in its file (a chunk declares 2 GB and
    // the file holds 100 bytes of it), alone or as an icon's image, is
    // refused by every command as a PNG cut short is, and none allocates
    // what the chunk declares: each run's resident peak stays low.
    void pngsWhoseChunksRunPastTheirEnd_data()
    {
        QTest::addColumn<QString>("path");
        for (const auto &[what, png] : overrunPngs()) {
            QTest::addRow("%s", what) << write(QStringLiteral("%1.png").arg(QString::fromLatin1(what)), png);
            QTest::addRow("icon, %s", what)
                << write(QStringLiteral("%1.ico").arg(QString::fromLatin1(what)), iconFile(1, 100, 100, png));
        }
    }
    void pngsWhoseChunksRunPastTheirEnd()
    {
        QFETCH(QString, path);
        const QString drawn = m_dir.filePath("drawn.png");
        const struct {
            QStringList args;
            QString line;
        } runs[] = {
            {{"load", path}, "error=481 Invalid picture"},
            {{"render", path, drawn}, "error=999 Error loading picture " + path},
            {{"ext", path}, "error=481 Invalid picture"},
        };
        for (const auto &r : runs) {
            QString out;
            long peakKb = 0;
            QCOMPARE(runMeasured(r.args, &out, &peakKb), 1);
            QCOMPARE(out, r.line);
            QVERIFY2(peakKb < 512 * 1024, qPrintable(QStringLiteral("%1: %2 KB").arg(r.args[0]).arg(peakKb)));
        }
        QVERIFY(!QFileInfo::exists(drawn));
    }

    // A cursor or icon whose PNG holds a large chunk that no picture shows
    // (a text, an eXIf chunk, compressed text that inflates to megabytes),
    // under any name (the commands go by the bytes): load and render tell
    // and draw what they tell and draw of the same file without it, and take
    // no more memory than for that file and a little; ext, which reads the
    // file whole, no more than the file besides.
    void largeChunksInTheirPngs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type"); // 1 an icon, 2 a cursor
        QTest::addColumn<QByteArray>("kind");
        QTest::newRow("cursor, a text chunk") << "c.cur" << 2 << QByteArray("tEXt");
        QTest::newRow("cursor, an eXIf chunk") << "c.cur" << 2 << QByteArray("eXIf");
        QTest::newRow("cursor, compressed text") << "c.cur" << 2 << QByteArray("zTXt");
        QTest::newRow("icon, a text chunk") << "i.ico" << 1 << QByteArray("tEXt");
        QTest::newRow("icon named .png, an eXIf chunk") << "i.png" << 1 << QByteArray("eXIf");
        QTest::newRow("icon named .emf, a text chunk") << "i.emf" << 1 << QByteArray("tEXt");
    }
    void largeChunksInTheirPngs()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(QByteArray, kind);
        const QString path = m_dir.filePath(name);
        qint64 fileBytes = 0;
        {
            // Made here, and gone before pictool starts: what this process
            // holds counts in pictool's peak.
            QByteArray chunks;
            if (kind == "tEXt") {
                chunks = pngChunk("tEXt", QByteArray("Comment\0", 8) + QByteArray(16 * 1024 * 1024, 'x'));
            } else if (kind == "eXIf") {
                chunks = pngChunk("eXIf", QByteArray("MM\0*", 4) + QByteArray(16 * 1024 * 1024, '\0'));
            } else {
                const QByteArray inflated = qCompress(QByteArray(7500 * 1024, 'x'), 9).mid(4);
                for (int i = 0; i < 4; ++i)
                    chunks +=
                        pngChunk("zTXt", QByteArray("Comment") + char('0' + i) + QByteArray("\0\0", 2) + inflated);
            }
            const QByteArray png = encode(solid(16, 16, QColor(200, 40, 90, 180), QImage::Format_ARGB32), "PNG");
            const QByteArray crafted = iconFile(type, 16, 16, png.left(33) + chunks + png.mid(33), QPoint(3, 4));
            write(name, crafted);
            fileBytes = crafted.size();
        }
        const QByteArray png = encode(solid(16, 16, QColor(200, 40, 90, 180), QImage::Format_ARGB32), "PNG");
        const QString cleanPath = write(QStringLiteral("clean-") + name, iconFile(type, 16, 16, png, QPoint(3, 4)));
        const QString drawn = m_dir.filePath("drawn.png"), cleanDrawn = m_dir.filePath("clean-drawn.png");
        const struct {
            QStringList args, cleanArgs;
            long fileKb; // what the command holds of the file
        } runs[] = {
            {{"load", path}, {"load", cleanPath}, 0},
            {{"render", path, drawn}, {"render", cleanPath, cleanDrawn}, 0},
            {{"ext", path}, {"ext", cleanPath}, long(fileBytes / 1024)},
        };
        for (const auto &r : runs) {
            QString out;
            long peakKb = 0;
            // The clean file's run, once for each kind of file and command.
            static QHash<QString, std::pair<QString, long>> cleanRuns;
            const QString key = QStringLiteral("%1 %2").arg(type).arg(r.args[0]);
            if (!cleanRuns.contains(key)) {
                std::pair<QString, long> clean;
                QCOMPARE(runMeasured(r.cleanArgs, &clean.first, &clean.second), 0);
                cleanRuns.insert(key, clean);
            }
            const auto &[cleanOut, cleanPeakKb] = cleanRuns.value(key);
            QCOMPARE(runMeasured(r.args, &out, &peakKb), 0);
            QCOMPARE(out, cleanOut);
            QVERIFY2(
                peakKb < cleanPeakKb + r.fileKb + 12 * 1024,
                qPrintable(
                    QStringLiteral("%1: %2 KB, for the clean file %3 KB").arg(r.args[0]).arg(peakKb).arg(cleanPeakKb)));
        }
        QVERIFY(!QImage(drawn).isNull());
        QCOMPARE(QImage(drawn), QImage(cleanDrawn));
    }

    void extAndSave()
    {
        QString out;
        const QString cur = write(
            "c.cur", iconFile(2, 16, 16, iconDib(solid(16, 16, QColor(0, 0, 0, 100), QImage::Format_ARGB32)), {3, 9}));
        QCOMPARE(run({"ext", cur}, &out), 0);
        QCOMPARE(out, "kind=3 type=3 width=16 height=16 subimages=0 index=0 managed=1 alpha=1 hotspot=3,9");
        const QString tif = write("t.tif", tiff({QSize(4, 3), QSize(5, 4), QSize(6, 5)}));
        QCOMPARE(run({"ext", tif, "--keep", "--subimage", "3"}, &out), 0);
        QCOMPARE(out, "kind=8 type=1 width=6 height=5 subimages=3 index=3 managed=1 alpha=0");
        const QString bmp = write("b.bmp", encode(solid(6, 4, Qt::red), "BMP"));
        const QString png = m_dir.filePath("drawn.png");
        QCOMPARE(run({"ext", bmp, "--required", "3", "--png", png}, &out), 0);
        QCOMPARE(out, "kind=3 type=3 width=6 height=4 subimages=0 index=0 managed=0 alpha=0");
        QCOMPARE(QImage(png).pixel(2, 2), qRgb(255, 0, 0));
        QCOMPARE(run({"ext", write("x.bmp", "BMxx")}, &out), 1);
        QCOMPARE(run({"ext", bmp, "--cx"}, &out), 2);
        QCOMPARE(run({"ext"}, &out), 2);

        const QString saved = m_dir.filePath("saved.bmp");
        QCOMPARE(run({"save", bmp, saved}, &out), 0);
        QCOMPARE(QImage(saved).pixel(5, 3), qRgb(255, 0, 0));
        const QString jpg = write("j.jpg", encode(solid(8, 8, Qt::green), "JPEG"));
        const QString copy = m_dir.filePath("copy.jpg");
        QCOMPARE(run({"save", jpg, copy, "--keep"}, &out), 0);
        QFile a(jpg), b(copy);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());
        QCOMPARE(run({"save", jpg, m_dir.filePath("no/folder/x.bmp")}, &out), 1);
        QCOMPARE(out, "error=76 Path not found");
        QCOMPARE(run({"save", jpg}, &out), 2);
        QCOMPARE(run({"save", jpg, copy, "--back", "blue"}, &out), 2);
    }
};

TAB_TEST_MAIN_CORE(PictoolTest)
#include "tst_pictool.moc"
