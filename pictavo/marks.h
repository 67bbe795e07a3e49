#pragma once
// Files marked for deletion in the shown folder, and the removal of one of
// them. No widgets here.

#include <QByteArray>
#include <QList>
#include <QString>
#include <set>

namespace pictavo {

// One mark per file, by its index in the file list.
class MarkSet {
public:
    bool isMarked(int index) const { return m_marked.count(index) != 0; }
    // Marks or unmarks; returns the new state.
    bool toggle(int index);
    void unmark(int index) { m_marked.erase(index); }
    void clear() { m_marked.clear(); }
    int count() const { return int(m_marked.size()); }
    // The first marked index, -1 when none.
    int first() const { return m_marked.empty() ? -1 : *m_marked.begin(); }

private:
    std::set<int> m_marked;
};

enum class RemoveResult { Removed, Skipped, Failed };

// Removes the entry called name (its exact bytes, as read from the folder)
// from folder when it is a regular file or a symbolic link (the link itself,
// never its target); anything else, a missing entry or a name that would
// leave the folder is skipped. Never recursive. error (when given) receives
// the errno of a failure.
RemoveResult removeMarkedFile(const QString &folder, const QByteArray &name, int *error = nullptr);

// A marked file a delete run could not delete: its name as shown, its path
// and the errno of the failure.
struct UndeletedFile {
    QString shown;
    QString path;
    int error = 0;
};

// The message naming the marked files a delete run could not delete, each
// with its cause as every failed write tells it ("Unexpected error. Err 70 :
// Permission denied: <path>").
QString undeletedMessage(const QList<UndeletedFile> &files);

// The question asked before leaving a folder with marked files.
QString deleteQuestion(int markCount);

} // namespace pictavo
