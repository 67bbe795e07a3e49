/*
 * Builds a new database folder from the template of an install and fills it with records drawn
 * from a seed. makeDatabase checks the options, copies the template and the program, then writes
 * each record's files and adds its row to the record store. The small helpers draw from a
 * generator passed by reference, so the order of the calls decides the content. The rows share one
 * transaction, but the files are written straight away: a failure part way rolls back the rows and
 * leaves the files behind.
 */
#include "tools/mkdb/makedatabase.h"
#include "main/records/recordfiles.h"
#include "main/records/recordstore.h"
#include "platform/usersettings.h"
#include "tools/mkassets/imagefiles.h"

#include <algorithm>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <sqlite3.h>

namespace mkdb {

namespace {

// pick draws an index below the length of a list, so adding, removing or moving a word in any of
// these lists changes what a given seed produces.
const char *const Words[] = {"alpha",  "Bravo",  "CHARLIE", "delta", "Echo",    "foxtrot",  "Golf",    "hotel",
                             "India",  "juliet", "Kilo",    "LIMA",  "mike",    "November", "oscar",   "Papa",
                             "quebec", "Romeo",  "sierra",  "Tango", "uniform", "Victor",   "whiskey", "X-ray",
                             "Yankee", "zulu",   "garden",  "River", "stone",   "Lantern",  "meadow",  "Harbour"};
// Each word has a character of more than one byte in UTF-8, so byte counts and character counts
// differ. pick decodes with fromUtf8, which needs this source to be stored as UTF-8.
const char *const Accented[] = {"Élan", "forêt", "Ångström", "Straße", "café", "Ñandú", "Øresund", "Ýmir"};
const char *const Cities[] = {"Oslo", "Lyon", "Graz", "Porto", "Turku", "Brno", "Cork", "Gent"};
const char *const Kinds[] = {"book", "letter", "photo", "map", "note", "record", "card", "print"};

// N is deduced from the array itself, so the bound follows the list when its length changes.
template <size_t N> QString pick(QRandomGenerator &rng, const char *const (&list)[N])
{
    return QString::fromUtf8(list[rng.bounded(quint32(N))]);
}

// Gives each record its own generator, so record i comes out the same however many records are
// made or numbers drawn before it. The low half of the seed goes through the product and the high
// half is mixed in by the shift, so both count. For seed 1 and index 0 the start value is
// 2654435761 ^ 17 = 2654435744.
QRandomGenerator recordRng(quint64 seed, int index)
{
    return QRandomGenerator(quint32(seed * 2654435761u) ^ quint32(index * 40503u + 17u) ^ quint32(seed >> 32));
}

// Adds words until the UTF-8 size reaches bytes, so the text may run over by part of a separator
// and a word. With bytes 0 it is empty.
QString bodyText(QRandomGenerator &rng, int bytes)
{
    QString out;
    int lineLen = 0;
    while (out.toUtf8().size() < bytes) {
        const QString w = rng.bounded(10) == 0 ? pick(rng, Accented) : pick(rng, Words).toLower();
        // The length is tested before the word is added, so a line ends after the word that takes
        // it past 60. The count is in characters, each word plus one for its separator.
        if (lineLen > 60) {
            out += QLatin1String("\r\n");
            lineLen = 0;
        } else if (!out.isEmpty()) {
            out += QLatin1Char(' ');
        }
        out += w;
        lineLen += w.size() + 1;
    }
    return out;
}

// The loops fill 0 to 38 and 40 to 87; the two named entries are set after them and win if they
// fall in those ranges.
rec::Extras extrasFor(QRandomGenerator &rng)
{
    rec::Extras e;
    for (int i = 0; i < 9; ++i)
        e[i] =
            rng.bounded(3) == 0 ? QString() : pick(rng, Words) + QLatin1Char(' ') + QString::number(rng.bounded(1000));
    for (int i = 9; i <= 38; ++i)
        e[i] = rng.bounded(2) ? QStringLiteral("1") : QStringLiteral("0");
    for (int g = 0; g < 8; ++g) {
        // One time in three nothing is chosen: -1 matches no k and all six entries are "False".
        // Otherwise exactly one is "True". Group 7 with k 5 is the last, at 40 + 42 + 5 = 87.
        const int chosen = rng.bounded(3) == 0 ? -1 : int(rng.bounded(6));
        for (int k = 0; k < 6; ++k)
            e[40 + 6 * g + k] = k == chosen ? QStringLiteral("True") : QStringLiteral("False");
    }
    e[rec::ExtraPictavoFlag] = rng.bounded(2) ? QStringLiteral("1") : QStringLiteral("0");
    // A fixed start instead of the clock keeps the stamp repeatable for a seed. The offset stays
    // below three years of 365 days, so the stamps fall in 2021 to 2023.
    const QDateTime base(QDate(2021, 1, 1), QTime(0, 0));
    e[rec::ExtraLastEdit] = rec::lastEditStamp(base.addSecs(qint64(rng.bounded(3 * 365 * 24 * 3600))));
    return e;
}

// Draws a checkerboard of 8-pixel squares in two colours: pixel (0,0) gives 0 and takes b, pixel
// (8,0) gives 1 and takes a. The format holds 32 bits a pixel, which is what lets a scan line be
// written as an array of QRgb.
QImage pictureFor(quint32 seed, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    const QRgb a = rng.generate() | 0xFF000000u, b = rng.generate() | 0xFF000000u;
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = ((x / 8 + y / 8) % 2) ? a : b;
    }
    return img;
}

// A picture for the image folder: a two-colour gradient with a disc, both
// from the seed.
QImage folderPicture(quint32 seed, int w, int h)
{
    QRandomGenerator rng(seed);
    const QColor a = QColor::fromRgb(rng.generate() | 0xFF000000u);
    const QColor b = QColor::fromRgb(rng.generate() | 0xFF000000u);
    const QRgb disc = rng.generate() | 0xFF000000u;
    // The centre may lie anywhere in the picture, so the edge can cut the disc. Both sides must be
    // above zero for bounded().
    const int cx = int(rng.bounded(w)), cy = int(rng.bounded(h));
    // Between a quarter and about half of the shorter side: 60 to 120 for 320 by 240.
    const int r = std::min(w, h) / 4 + int(rng.bounded(std::min(w, h) / 4 + 1));
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The blend runs along the diagonal from 0 at the top left and stays below 255 (254 in
            // the last pixel of 320 by 240), so neither weight turns negative.
            const int t = (x + y) * 255 / (w + h);
            line[x] =
                (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r
                    ? disc
                    : qRgb((a.red() * (255 - t) + b.red() * t) / 255, (a.green() * (255 - t) + b.green() * t) / 255,
                           (a.blue() * (255 - t) + b.blue() * t) / 255);
        }
    }
    return img;
}

// Skips the sub-blocks that start at pos (up to and with the terminator);
// -1 when the data ends first.
qsizetype skipSubBlocks(const QByteArray &gif, qsizetype pos)
{
    // A sub-block is a length byte and that many data bytes, and length 0 is the terminator. The
    // bytes 03 a b c 00 from position 0 lead to 4 and then return 5. The result may equal the size
    // of the data, so the caller must check it before reading there.
    while (pos < gif.size()) {
        // Without quint8 a length above 127 could turn negative where char is signed, and pos
        // would stop moving forward.
        const int n = quint8(gif[pos]);
        pos += 1 + n;
        if (n == 0)
            return pos;
    }
    return -1;
}

// An animated GIF that loops for ever: the frames (all of the first one's
// size) one after the other, each with its own colour table, shown for
// delay hundredths of a second. Built from the one-frame files of the
// asset generator's writer.
QByteArray animatedGif(const QList<QImage> &frames, int delay)
{
    QByteArray out;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const QByteArray one = assets::encodeGif(frames[i]);
        // The signature and the logical screen take 13 bytes, so anything shorter than 14 holds no
        // image. This also catches an empty result from the writer.
        if (one.size() < 14)
            return {};
        const quint8 screen = quint8(one[10]);
        // The top bit says that a global colour table follows, and the low three bits give its
        // size as a power of two. With 0xF7 that is 3 * 256 = 768 bytes, so the blocks start at
        // 781.
        const qsizetype table = (screen & 0x80) ? 3 * (qsizetype(1) << ((screen & 7) + 1)) : 0;
        qsizetype pos = 13 + table;
        // The step of 2 passes the introducer and the label. A broken extension makes pos -1,
        // which ends the loop and is refused below.
        while (pos >= 0 && pos + 1 < one.size() && quint8(one[pos]) == 0x21) // extensions: not wanted here
            pos = skipSubBlocks(one, pos + 2);
        // Ten bytes of image descriptor must be there, and the closing ';' too, because the copy
        // of the image data drops the last byte.
        if (pos < 0 || pos + 10 > one.size() || quint8(one[pos]) != 0x2C || !one.endsWith(';'))
            return {};
        // The header is written once, with the first frame's size. Masking with 0x70 clears the
        // table flag and the table size, since each frame brings its own colours.
        if (i == 0) {
            out = one.left(10);
            out += char(screen & 0x70); // no global colour table
            out += one.mid(11, 2);
            // The length is given because the literal holds zero bytes, at which a plain
            // conversion would stop: 3 bytes of introducer, label and length, 11 of name, 5 of
            // loop data. A loop count of 0 means for ever.
            out += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
        }
        // Graphic control: left in place, the delay, opaque.
        out += QByteArray("\x21\xF9\x04\x04", 4);
        // The delay is stored low byte first: 12 becomes 0C 00.
        out += char(delay & 0xFF);
        out += char((delay >> 8) & 0xFF);
        out += QByteArray("\x00\x00", 2);
        QByteArray descriptor = one.mid(pos, 10);
        // Turns the file's global table into a local one: 0xF7 in the screen byte gives 0x87 here.
        // The descriptor's own flags are overwritten, so this relies on a writer that puts its
        // colours in the global table and does not interlace.
        descriptor[9] = char((screen & 0x80) ? (0x80 | (screen & 7)) : 0);
        out += descriptor;
        out += one.mid(13, table);
        out += one.mid(pos + 10, one.size() - 1 - (pos + 10)); // the image data, without the trailer
    }
    out += ';';
    return out;
}

// The frames of a small animation: a square going round over a gradient.
QList<QImage> animationFrames(quint32 seed, int w, int h, int count)
{
    const QImage back = folderPicture(seed, w, h);
    // The seed is changed because folderPicture starts from the same one: with it unchanged, the
    // square would take the gradient's first colour.
    QRandomGenerator rng(seed ^ 0x9e3779b9u);
    const QRgb square = rng.generate() | 0xFF000000u;
    const int side = std::min(w, h) / 3;
    QList<QImage> frames;
    for (int f = 0; f < count; ++f) {
        // Splits the round into four legs and the way along the leg. With 120 by 90 and 8 frames,
        // side is 30 and the spans are 90 and 60: frame 3 gives leg 1 and step 4, so the square
        // stands at (90, 30), halfway down the right side. The spans leave room for the square, so
        // no pixel falls outside.
        QImage img = back.copy();
        // Corners of the path: top-left, top-right, bottom-right, bottom-left.
        const int leg = f * 4 / count, step = f * 4 % count;
        const int spanX = w - side, spanY = h - side;
        int x = 0, y = 0;
        switch (leg) {
        case 0:
            x = spanX * step / count;
            y = 0;
            break;
        case 1:
            x = spanX;
            y = spanY * step / count;
            break;
        case 2:
            x = spanX - spanX * step / count;
            y = spanY;
            break;
        default:
            x = 0;
            y = spanY - spanY * step / count;
            break;
        }
        for (int yy = y; yy < y + side; ++yy)
            for (int xx = x; xx < x + side; ++xx)
                img.setPixel(xx, yy, square);
        frames.append(img);
    }
    return frames;
}

// The flush is part of the test: write() can succeed into the buffer while the disk refuses the
// data, and the destructor would close the file without telling.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

// QFile::copy does not overwrite, hence the remove. Its result is not needed: if an old file is
// still there, the copy fails and says so.
bool copyReplacing(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

// The record's image folder (what the picture browser shows): a JPEG, a PNG
// and a BMP of different shapes and an animated GIF.
bool writeImageFolder(const rec::RecordPaths &paths, const QString &title, quint32 seed)
{
    const QString folder = paths.imageFolder(title);
    // An empty folder must stop here, as base would otherwise become "/" and point at the root.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QString base = folder + QLatin1Char('/');
    // The seed is offset per picture so that they differ. The chain stops at the first one that
    // fails. Eight frames of 12 hundredths make one round last 0.96 s.
    return folderPicture(seed + 1, 320, 240).save(base + QLatin1String("landscape.jpg"), "JPEG") &&
           folderPicture(seed + 2, 180, 260).save(base + QLatin1String("portrait.png"), "PNG") &&
           folderPicture(seed + 3, 200, 200).save(base + QLatin1String("square.bmp"), "BMP") &&
           writeFile(base + QLatin1String("moving.gif"), animatedGif(animationFrames(seed + 4, 120, 90, 8), 12));
}

// Rolls back on every way out except a successful commit(), so makeDatabase can return early
// anywhere. It does not own the connection, which must outlive it.
class Transaction {
public:
    explicit Transaction(sqlite3 *db) : m_db(db)
    {
        m_ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Transaction()
    {
        if (m_ok)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    bool ok() const { return m_ok; }
    bool commit()
    {
        const bool done = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        // After a failed COMMIT the transaction may still be open, so m_ok stays true and the
        // destructor rolls it back.
        m_ok = !done;
        return done;
    }

private:
    sqlite3 *m_db;
    // True while there is a transaction that the destructor has to end.
    bool m_ok = false;
};

} // namespace

// Depends on seed and index alone, so a caller can work out the title of any record without making
// the database. Index 0 ends in "1".
QString syntheticTitle(quint64 seed, int index)
{
    QRandomGenerator rng = recordRng(seed, index);
    QString t;
    const int words = 1 + int(rng.bounded(3));
    for (int w = 0; w < words; ++w) {
        if (w)
            t += QLatin1Char(' ');
        t += rng.bounded(8) == 0 ? pick(rng, Accented) : pick(rng, Words);
    }
    // The number keeps titles unique whatever the words; the words carry no digits.
    return t + QLatin1Char(' ') + QString::number(index + 1);
}

QByteArray minimalGif(int width, int height, quint32 seed)
{
    // A checker pattern of four random colours, written by the asset
    // generator's GIF writer.
    QRandomGenerator rng(seed);
    QRgb colours[4];
    for (QRgb &c : colours)
        c = 0xFF000000u | (rng.generate() & 0xFFFFFFu);
    // The colour index grows by one every 4 pixels to the right or down, so the colours run in
    // diagonal bands: (4,0) and (0,4) both take colours[1], and (16,0) is back at colours[0].
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colours[((x / 4) + (y / 4)) % 4]);
    return assets::encodeGif(image);
}

// Nothing is written until the options, the install folder and the template have passed their
// checks. A failure after that leaves the folder in place, so another run for the same path stops
// at "exists already".
MakeResult makeDatabase(const MakeOptions &o)
{
    MakeResult r;
    // Works on the shared r, so notes and titles gathered before the failure are returned with it.
    auto fail = [&](const QString &why) {
        r.ok = false;
        r.error = why;
        return r;
    };
    if (o.folder.isEmpty())
        return fail(QStringLiteral("no database folder given"));
    if (o.records < 0)
        return fail(QStringLiteral("the number of records is negative"));
    const bool plain = o.edition.compare(QLatin1String("Tabplain"), Qt::CaseInsensitive) == 0;
    if (!plain && o.edition.compare(QLatin1String("ZAV"), Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("unknown edition %1 (ZAV or Tabplain)").arg(o.edition));

    QString install = o.install;
    if (install.isEmpty())
        install = plat::getSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App"));
    if (install.isEmpty())
        return fail(QStringLiteral("no install folder: give --install or run the creator once"));
    install = QDir::cleanPath(install);

    // The path is made absolute and cleaned before the name is taken: "out/demo/" gives "demo",
    // while fileName() on a path that ends in a slash is empty. The name is also given to the
    // program copied below.
    const QString db = QDir::cleanPath(QDir(o.folder).absolutePath());
    const QString name = QFileInfo(db).fileName();
    if (!rec::isUsableTitle(name))
        return fail(QStringLiteral("%1 is not a usable database name").arg(name));
    if (QFileInfo::exists(db))
        return fail(QStringLiteral("%1 exists already").arg(db));
    const QString templ = install + (plain ? QLatin1String("/resource2") : QLatin1String("/resource"));
    if (!QFileInfo(templ).isDir())
        return fail(templ + QStringLiteral(" is not a valid folder/path."));

    const rec::RecordPaths paths(db);
    // mkpath makes the missing parents too. The program is later copied into db without a mkpath
    // of its own, so it counts on this step.
    if (!QDir().mkpath(paths.resourceFolder()))
        return fail(QStringLiteral("cannot create %1").arg(paths.resourceFolder()));

    // The template's files (not its folders), then the program under the
    // database's name and the restore tool.
    const QFileInfoList files = QDir(templ).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &f : files)
        if (!copyReplacing(f.absoluteFilePath(), paths.resourceFolder() + QLatin1Char('/') + f.fileName()))
            return fail(QStringLiteral("cannot copy %1").arg(f.absoluteFilePath()));
    const QString program = install + (plain ? QLatin1String("/Tabplain") : QLatin1String("/ZAV"));
    // A missing program is a note and not a failure, but a program that is there and cannot be
    // copied ends the run.
    if (QFileInfo(program).isFile()) {
        if (!copyReplacing(program, db + QLatin1Char('/') + name))
            return fail(QStringLiteral("cannot copy %1").arg(program));
    } else {
        r.notes << program + QStringLiteral(" does not exist yet; the database has no program");
    }
    const QString restore = install + QLatin1String("/resource/RESTORE");
    // The other edition has "/resource" as its template, so its RESTORE came along with the
    // template's files. The result is not checked: this copy does not decide whether the run
    // succeeds.
    if (plain && QFileInfo(restore).isFile())
        copyReplacing(restore, paths.resourceFolder() + QLatin1String("/RESTORE"));
    if (!QDir().mkdir(paths.recordsRoot()))
        return fail(QStringLiteral("cannot create %1").arg(paths.recordsRoot()));

    // Returns before the store is opened, so a database without records gets no rows and no record
    // folders.
    if (o.records == 0) {
        r.ok = true;
        return r;
    }
    QString why;
    auto store = rec::RecordStore::open(paths.storeFile(), &why);
    if (!store)
        return fail(why);
    sqlite3 *h = store->handle();
    // Declared after store and before guard. Locals go in reverse order, so an early return
    // finalizes the statement, then rolls back, and closes the store last.
    Transaction tx(h);
    if (!tx.ok())
        return fail(QStringLiteral("cannot write the record store: %1").arg(QString::fromUtf8(sqlite3_errmsg(h))));
    sqlite3_stmt *insert = nullptr;
    if (sqlite3_prepare_v2(h, "INSERT INTO Stars (Name, St1, St2, St3, St4, St5, St6, Foto) VALUES (?,?,?,?,?,?,?,?)",
                           -1, &insert, nullptr) != SQLITE_OK)
        return fail(QStringLiteral("cannot write the record store: %1").arg(QString::fromUtf8(sqlite3_errmsg(h))));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> guard(insert, sqlite3_finalize);

    static const QString exts[] = {QStringLiteral(".bmp"), QStringLiteral(".jpg"), QStringLiteral(".gif")};
    r.titles.reserve(o.records);
    for (int i = 0; i < o.records; ++i) {
        const QString title = syntheticTitle(o.seed, i);
        // Another seed than the title's gives a separate sequence, so the content does not echo
        // the draws behind the title.
        QRandomGenerator rng = recordRng(o.seed ^ 0x5bd1e995u, i);
        // Braced initialisers are evaluated from left to right, which fixes the order of the
        // draws. The date runs from 1990-01-01 to 2022-11-08, the last being 11999 days on.
        QString st[6] = {pick(rng, Kinds),
                         QString::number(rng.bounded(100000)),
                         QDate(1990, 1, 1).addDays(rng.bounded(12000)).toString(QStringLiteral("yyyy-MM-dd")),
                         rng.bounded(6) == 0 ? pick(rng, Accented) : pick(rng, Words),
                         pick(rng, Cities),
                         rng.bounded(4) == 0 ? QString() : pick(rng, Words).toLower()};
        // Record 0 gets .bmp, 1 .jpg, 2 .gif and 3 .bmp again.
        const QString ext = o.pictures ? exts[i % 3] : QString();

        const QString folder = paths.recordsRoot() + QLatin1Char('/') + title;
        if (!QDir().mkdir(folder))
            return fail(QStringLiteral("cannot create %1").arg(folder));
        // The line end is added after the body text, so with bodyBytes 0 the file still holds one
        // empty line.
        if (!writeFile(folder + QLatin1Char('/') + title + QLatin1String(".txt"),
                       (bodyText(rng, o.bodyBytes) + QLatin1String("\r\n")).toUtf8()))
            return fail(QStringLiteral("cannot write the body of %1").arg(title));
        rec::Extras extras = extrasFor(rng);
        // A record with an image folder links to the picture browser.
        if (o.pictures)
            extras[rec::ExtraPictavoFlag] = QStringLiteral("1");
        if (!rec::writeExtrasDirect(folder + QLatin1Char('/') + title + QLatin1String("_db.txt"), extras))
            return fail(QStringLiteral("cannot write the extras of %1").arg(title));
        if (o.pictures) {
            const quint32 picSeed = rng.generate();
            const QImage img = pictureFor(picSeed, 96, 72);
            const QString pic = folder + QLatin1Char('/') + title + ext;
            bool written = false;
            // Qt reads GIF but has no writer for it, so this format goes through minimalGif.
            if (ext == QLatin1String(".gif"))
                written = writeFile(pic, minimalGif(96, 72, picSeed));
            else
                written = img.save(pic, ext == QLatin1String(".jpg") ? "JPEG" : "BMP");
            // The resized copy always holds BMP data, whatever its extension says.
            const QImage small = img.scaled(48, 36, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            if (!written || !small.save(folder + QLatin1String("/t_") + title + ext, "BMP"))
                return fail(QStringLiteral("cannot write the pictures of %1").arg(title));
            if (!writeImageFolder(paths, title, picSeed))
                return fail(QStringLiteral("cannot write the image folder of %1").arg(title));
        }

        // SQLite refuses to bind to a statement that has been stepped and not reset. On the first
        // turn the reset does nothing.
        sqlite3_reset(insert);
        const QByteArray t = title.toUtf8();
        sqlite3_bind_text(insert, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        // Parameters count from 1: the title is 1, these six are 2 to 7 and the extension is 8.
        // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because v is gone
        // before the step.
        for (int k = 0; k < 6; ++k) {
            const QByteArray v = st[k].toUtf8();
            sqlite3_bind_text(insert, 2 + k, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        // Without pictures this stores an empty string and not NULL, since constData() never
        // returns a null pointer.
        const QByteArray e = ext.toUtf8();
        sqlite3_bind_text(insert, 8, e.constData(), int(e.size()), SQLITE_TRANSIENT);
        // An INSERT returns no rows, so success is SQLITE_DONE and not SQLITE_OK.
        if (sqlite3_step(insert) != SQLITE_DONE)
            return fail(QStringLiteral("cannot add %1: %2").arg(title, QString::fromUtf8(sqlite3_errmsg(h))));
        r.titles << title;
    }
    // Finalizes the insert before the commit; insert must not be used from here on.
    guard.reset();
    if (!tx.commit())
        return fail(QStringLiteral("cannot write the record store: %1").arg(QString::fromUtf8(sqlite3_errmsg(h))));
    r.ok = true;
    return r;
}

} // namespace mkdb
