/*
 * Holds the rules of the link list apart from any window: turning the list into the bytes of its
 * file and back, and checking and applying an add, a rename, a search or a sort. The functions
 * work on a list the caller passes in. A refusal comes back as a Message to show and leaves the
 * links unchanged; an empty result means there was no objection. Saving is a separate step, in
 * which the caller hands the changed list to writeFile().
 */
#include "pictavo/links.h"

#include "platform/atomicfile.h"
#include "platform/caseorder.h"
#include "platform/dialogs.h"
#include "platform/profile.h"

#include <QFileInfo>

namespace pictavo::links {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Upper-casing both sides also equates spellings of different length, such as "Straße" and
// "STRASSE". Blanks count, so callers trim the typed name first.
bool sameName(const QString &a, const QString &b)
{
    return a.toUpper() == b.toUpper();
}

Message programTitled(const QString &text)
{
    // The last field makes showMessage() use the application's title, so the empty title before it
    // is not shown.
    return Message{text, 0, QString(), true};
}

} // namespace

// Two links A and B become A, folder, B, folder with a separator after each of the four, then a
// line end. An empty list still gives one separator and the line end.
QByteArray encode(const QList<Link> &links)
{
    QString text;
    for (qsizetype i = 0; i < links.size(); ++i) {
        if (i > 0)
            text += Separator;
        text += links[i].name + Separator + links[i].folder;
    }
    text += Separator + CrLf;
    return text.toUtf8();
}

QList<Link> decode(const QByteArray &bytes)
{
    const QStringList pieces = QString::fromUtf8(bytes).split(Separator);
    // Two separators make a link. Four give five pieces, of which the last, the line end, is left
    // over; the single separator of an empty list gives 1 / 2 = 0 links. A file cut off before the
    // separator that closes a folder loses that link.
    const qsizetype separators = pieces.size() - 1;
    QList<Link> links;
    for (qsizetype j = 0; j < separators / 2; ++j)
        links.append(Link{pieces[2 * j], pieces[2 * j + 1]});
    return links;
}

namespace {

// The list lies in the database: never read or written through a link.
QString fileError(const QString &path, const QString &otherwise)
{
    return plat::isSymLink(path) ? QStringLiteral("The file is a link to another place.") : otherwise;
}

} // namespace

bool readFile(const QString &path, QList<Link> &links, QString *error)
{
    links.clear();
    const QFileInfo info(path);
    // A file not there yet is an empty list, not an error. A link whose target is missing also
    // counts as not existing, so it is asked for separately and goes on to the read below.
    if (!info.exists() && !info.isSymLink())
        return true;
    const std::optional<QByteArray> bytes = plat::readFileNoLink(path);
    if (!bytes) {
        if (error)
            *error = fileError(path, QStringLiteral("The file cannot be read."));
        return false;
    }
    links = decode(*bytes);
    return true;
}

bool writeFile(const QString &path, const QList<Link> &links, QString *error)
{
    int why = 0;
    if (plat::writeFileNoLink(path, encode(links), &why))
        return true;
    // The cause as every other write tells it ("Unexpected error. Err 61 :
    // Disk full: <path>").
    if (error)
        *error = fileError(path, plat::writeErrorMessage(path, why));
    return false;
}

Message separatorRefusal()
{
    return Message{QStringLiteral("  The name can't contain *%*! Please type a different name."), plat::vbExclamation,
                   QString(), false};
}

bool readsBackAsGiven(const Link &link)
{
    // A piece read starts right after a separator whatever came before it,
    // so the link alone tells whether it reads back in any list.
    return decode(encode({link})) == QList<Link>{link};
}

// Folders are compared exactly, by case and blanks; trimming is for the message only.
std::optional<Message> checkFolderFree(const QList<Link> &links, const QString &folder)
{
    for (const Link &l : links) {
        if (l.folder == folder)
            return Message{QStringLiteral("The name: ") + CrLf + l.name + CrLf + CrLf +
                               QStringLiteral(" is with the same link : ") + CrLf + l.folder.trimmed() +
                               QStringLiteral(" !"),
                           64, QString(), false};
    }
    return std::nullopt;
}

// "/home/Holiday" proposes "Holiday", a path ending in a slash proposes an empty name, and a
// folder without a slash is proposed whole.
QString proposedName(const QString &folder, const QString &lnvar)
{
    if (lnvar == QLatin1String("0"))
        return QString();
    const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? folder : folder.mid(slash + 1);
}

std::optional<Message> add(QList<Link> &links, const QString &typedName, const QString &folder)
{
    const QString name = typedName.trimmed();
    if (name.isEmpty())
        return programTitled(QStringLiteral("Please type a Link Name."));
    // The folder is tested along with the name, since a separator in either would shift the pieces
    // of the links after it.
    if (!readsBackAsGiven(Link{name, folder}))
        return separatorRefusal();
    // The first link that clashes decides the message; within one link the name is tested before
    // the folder.
    for (const Link &l : links) {
        if (sameName(l.name, name))
            return programTitled(QStringLiteral("The name: ") + l.name.trimmed() +
                                 QStringLiteral("  already exist! Please type a different name."));
        if (l.folder == folder)
            return programTitled(QStringLiteral("The name: ") + l.name + QStringLiteral(" with the same link : ") +
                                 l.folder.trimmed() + QStringLiteral(" (link alredy exist)!"));
    }
    // A blank folder adds nothing and still returns no message. The caller tells the two cases
    // apart by the size of the list, as pAdd does.
    if (!folder.trimmed().isEmpty())
        links.append(Link{name, folder});
    return std::nullopt;
}

std::optional<Message> edit(QList<Link> &links, int index, const QString &typedName, const QString &folder)
{
    const QString name = typedName.trimmed();
    if (name.isEmpty())
        return programTitled(QStringLiteral("Please type a LinkName!"));
    if (!readsBackAsGiven(Link{name, folder}))
        return separatorRefusal();
    for (qsizetype i = 0; i < links.size(); ++i) {
        // The link being renamed may not clash with itself: its folder is the same by design, and
        // a change of case alone, "sun" to "Sun", must pass.
        if (i == index)
            continue;
        const Link &l = links[i];
        if (sameName(l.name, name))
            return Message{QStringLiteral("The name: ") + name + CrLf + QStringLiteral("alredy exist!"),
                           plat::vbInformation, QString(), false};
        if (l.folder == folder)
            return Message{QStringLiteral("The name: ") + CrLf + l.name + CrLf + CrLf +
                               QStringLiteral(" is with the same link : ") + CrLf + folder.trimmed() +
                               QStringLiteral(" !"),
                           64, QString(), false};
    }
    if (index < 0 || index >= links.size() || folder.trimmed().isEmpty())
        return std::nullopt;
    // Only the name changes: the folder stays as it is, blanks included.
    links.removeAt(index);
    // The renamed link moves to the end: renaming A to D in A, B, C gives B, C, D, which is why
    // pEdit selects the last row. The folder passed in must not refer into the list, because the
    // old entry is removed before it is copied here.
    links.append(Link{name, folder});
    return std::nullopt;
}

std::optional<Message> find(const QStringList &texts, const QString &typed, FindKind kind, QList<int> &hits)
{
    hits.clear();
    if (typed.trimmed().isEmpty())
        return programTitled(kind == FindKind::Links ? QStringLiteral("Please type a LinkName!")
                                                     : QStringLiteral("Please type a Name (image name)!"));
    // Blanks typed around the text are part of the search; only the test for an empty text trims
    // them. "sun" in "Sun", "Moon", "Sunday" hits 0 and 2.
    const QString wanted = typed.toUpper();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (texts[i].toUpper().contains(wanted))
            hits.append(int(i));
    }
    if (hits.isEmpty())
        return Message{QStringLiteral("Not found"), plat::vbExclamation, QStringLiteral("Not found"), false};
    return std::nullopt;
}

int sort(QList<Link> &links, bool ascending, const QString &selectedName)
{
    QList<Link> work;
    work.reserve(links.size());
    // The trimmed names are what the caller gets back, so a sort also changes names that had outer
    // blanks.
    for (const Link &l : links)
        work.append(Link{l.name.trimmed(), l.folder});
    const qsizetype n = work.size();
    const plat::CaseFreeOrder order;
    // Exchange passes; equal names are never exchanged, so the order is stable.
    for (qsizetype pass = 0; pass + 1 < n; ++pass) {
        bool swapped = false;
        for (qsizetype i = 0; i + 1 < n; ++i) {
            const int c = order.compare(work[i].name, work[i + 1].name);
            if (ascending ? c > 0 : c < 0) {
                work.swapItemsAt(i, i + 1);
                swapped = true;
            }
        }
        // A pass without an exchange proves the order. For c, a, b ascending, the first pass
        // already gives a, b, c and the second one ends the loop. Without this stop, n - 1 passes
        // would run each time.
        if (!swapped)
            break;
    }
    links = work;
    // The selection is found again by name, since rows have moved. Among equal names the first is
    // taken; -1 leaves nothing selected.
    if (selectedName.isEmpty())
        return -1;
    for (qsizetype i = 0; i < n; ++i) {
        if (links[i].name == selectedName)
            return int(i);
    }
    return -1;
}

Message m5SelectForEdit()
{
    return programTitled(QStringLiteral("Please select a LinkName for edition!"));
}

Message m11SelectForRemove()
{
    return programTitled(QStringLiteral("Plese select a Link Name (click over it)!"));
}

Message invalidPath(const QString &folder, const QString &name)
{
    return Message{QStringLiteral("The Link does not exist! ") + CrLf + folder + CrLf + CrLf +
                       QStringLiteral(" You must remove the name of the link: ") + name,
                   64, QStringLiteral("Invalid Path"), false};
}

} // namespace pictavo::links
