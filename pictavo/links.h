#pragma once
// The link list: saved folders, each with a name the user typed, kept in
// list0.txt beside the program. No widgets here; the main window shows the
// names and calls these operations.

#include <optional>
#include <QByteArray>
#include <QList>
#include <QString>

namespace pictavo::links {

struct Link {
    QString name;
    QString folder;
    bool operator==(const Link &) const = default;
};

// A message for the user. programTitle: no title is passed, so the box shows
// the program's own title.
struct Message {
    QString text;
    int style = 0;
    QString title;
    bool programTitle = false;
};

inline const QString Separator = QStringLiteral("*%*");
inline const QString FileName = QStringLiteral("list0.txt");

// The file's bytes: name0*%*folder0*%*name1*%*folder1*%* CR LF; an empty
// list is *%* CR LF. UTF-8.
QByteArray encode(const QList<Link> &links);
// Every whole name/folder pair of the text, as it stands (nothing trimmed).
QList<Link> decode(const QByteArray &bytes);

// A missing file gives an empty list. False (with an error text) when the
// file exists but cannot be read, or is a symbolic link (never followed).
bool readFile(const QString &path, QList<Link> &links, QString *error = nullptr);
// Writes the whole file through a temporary file. False on failure and for
// a symbolic link, which is never written through.
bool writeFile(const QString &path, const QList<Link> &links, QString *error = nullptr);

// The refusal of a name or folder that the file would not give back.
Message separatorRefusal();
// True when the file gives the link back as it is: its name and folder hold
// no "*%*" and do not end in "*%", which would run into the separator after
// them ("a*%" is written "a*%*%*" and read back as "a").
bool readsBackAsGiven(const Link &link);

// Names are kept and compared without the blanks around them; folders are
// kept and compared exactly as they stand: a folder's name may end in a
// blank, and "/x/Trip " is another folder than "/x/Trip".

// Adding the shown folder: a message when a link has it already.
std::optional<Message> checkFolderFree(const QList<Link> &links, const QString &folder);
// The proposed name: the last component of the folder when lnvar is not "0".
QString proposedName(const QString &folder, const QString &lnvar);
// Checks name and folder and appends the link; a message when refused.
std::optional<Message> add(QList<Link> &links, const QString &typedName, const QString &folder);
// Renames link `index`, whose folder stays as it is; the renamed link moves
// to the end of the list.
std::optional<Message> edit(QList<Link> &links, int index, const QString &typedName, const QString &folder);

enum class FindKind { Links, Images };
// Indexes of the texts that contain `typed` ignoring case; a message when the
// text is blank or nothing matches (then the list is empty).
std::optional<Message> find(const QStringList &texts, const QString &typed, FindKind kind, QList<int> &hits);

// Sorts by name without regard to case (exchange passes); names trimmed,
// folders kept as they stand.
// selectedName: the name selected before (empty: none); returns the index to
// select afterwards (-1: none; the first equal name).
int sort(QList<Link> &links, bool ascending, const QString &selectedName);

// The fixed messages.
Message m5SelectForEdit();
Message m11SelectForRemove();
Message invalidPath(const QString &folder, const QString &name);

} // namespace pictavo::links
