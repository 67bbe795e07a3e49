#pragma once
// The help window of Helpview: the help document in a browser of its own,
// with its contents beside it, back and forward through the links followed,
// and a search within the page. Nothing outside this window is needed to read
// the help.

#include <optional>
#include <QByteArray>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace standins {

// A text browser that shows one page held in memory and loads nothing else
// (no file, no picture named by the page).
class HelpPage : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpPage(QWidget *parent = nullptr);
    void setPage(const QUrl &url, const QByteArray &html);
    QVariant loadResource(int type, const QUrl &name) override;

private:
    QUrl m_url;
    QByteArray m_html;
};

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Shows html as the page at path, with its contents.
    void setDocument(const QString &path, const QByteArray &html);

    // Shows the heading of the contents entry at row (the entries in order,
    // subheadings counted after their heading). False when there is none.
    bool showContentsEntry(int row);
    // Selects the next match of text in the page after the selection,
    // starting again at the top after the last; false when there is none.
    bool findNext(const QString &text);

    HelpPage *page() const { return m_page; }
    QTreeWidget *contents() const { return m_contents; }

private:
    void fillContents();
    void contentsClicked(QTreeWidgetItem *item);

    HelpPage *m_page;
    QTreeWidget *m_contents;
    QPushButton *m_back;
    QPushButton *m_forward;
    QLineEdit *m_search;
    QPushButton *m_findNext;
};

// Reads a help document: a regular file, not a symbolic link, of at most
// 16 MB. Nothing when it cannot be read.
std::optional<QByteArray> readHelpDocument(const QString &path);

// Opens the help window on the document Help.chm of folder and shows it.
// When the document cannot be read, a message names it and nothing opens
// (null). The caller owns the window.
HelpWindow *openHelp(const QString &folder);

} // namespace standins
