/*
 * Reads one HTML document into memory and shows it in a window with a heading tree, link history
 * and text search. openHelp reads the bytes first and builds the window only if that succeeds;
 * setDocument then hands them to HelpPage, which answers the browser's request for its own address
 * from memory. The tree is built from the parsed document, so it has to be filled after the page
 * is set. Tree clicks and searches share the page's text cursor, so a search continues from the
 * heading last chosen.
 */
#include "tools/standins/helpwindow.h"

#include "platform/dialogs.h"
#include "platform/profile.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace standins {

namespace {

constexpr qint64 MaxHelpBytes = 16 * 1024 * 1024;
constexpr int BlockPositionRole = Qt::UserRole;

} // namespace

std::optional<QByteArray> readHelpDocument(const QString &path)
{
    // Asking for one byte over the limit lets the size test tell a file of exactly 16777216 bytes,
    // which passes, from a longer one.
    std::optional<QByteArray> bytes = plat::readFileNoLink(path, MaxHelpBytes + 1);
    if (!bytes || bytes->size() > MaxHelpBytes)
        return std::nullopt;
    return bytes;
}

HelpPage::HelpPage(QWidget *parent) : QTextBrowser(parent)
{
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

void HelpPage::setPage(const QUrl &url, const QByteArray &html)
{
    // Both members must be set before setSource, which calls loadResource at once and compares
    // against them.
    m_url = url;
    m_html = html;
    clearHistory();
    setSource(url, QTextDocument::HtmlResource);
}

QVariant HelpPage::loadResource(int type, const QUrl &name)
{
    // Links within the page come back here with their fragment.
    if (type == QTextDocument::HtmlResource && name.adjusted(QUrl::RemoveFragment) == m_url)
        return QString::fromUtf8(m_html);
    // An invalid variant answers every other name or type; the base class, which would look for a
    // file, is not asked.
    return {};
}

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Help"));
    m_back = new QPushButton(QStringLiteral("< Back"), this);
    m_back->setObjectName(QStringLiteral("back"));
    m_forward = new QPushButton(QStringLiteral("Forward >"), this);
    m_forward->setObjectName(QStringLiteral("forward"));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(QStringLiteral("Search in this page"));
    m_search->setClearButtonEnabled(true);
    m_findNext = new QPushButton(QStringLiteral("Find next"), this);
    m_findNext->setObjectName(QStringLiteral("findNext"));
    m_contents = new QTreeWidget(this);
    m_contents->setObjectName(QStringLiteral("contents"));
    m_contents->setHeaderLabel(QStringLiteral("Contents"));
    m_page = new HelpPage(this);
    m_page->setObjectName(QStringLiteral("page"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addSpacing(16);
    auto *searchLabel = new QLabel(QStringLiteral("Search:"), this);
    searchLabel->setBuddy(m_search);
    bar->addWidget(searchLabel);
    bar->addWidget(m_search, 1);
    bar->addWidget(m_findNext);
    auto *split = new QSplitter(this);
    split->addWidget(m_contents);
    split->addWidget(m_page);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 640});
    auto *box = new QVBoxLayout(this);
    box->addLayout(bar);
    box->addWidget(split, 1);

    // The browser signals only later changes in its history, so the starting state is set by hand.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_back, &QPushButton::clicked, m_page, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_page, &QTextBrowser::forward);
    connect(m_page, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_page, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    // A page without a title leaves the window title as it was.
    connect(m_page, &QTextBrowser::sourceChanged, this, [this] {
        if (!m_page->documentTitle().isEmpty())
            setWindowTitle(m_page->documentTitle());
    });
    // Click serves the mouse and activation the keyboard. Where one action raises both signals,
    // the second call just repeats the same jump.
    connect(m_contents, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { contentsClicked(item); });
    connect(m_contents, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { contentsClicked(item); });
    const auto find = [this] { findNext(m_search->text()); };
    connect(m_search, &QLineEdit::returnPressed, this, find);
    connect(m_findNext, &QPushButton::clicked, this, find);
    auto *findKey = new QShortcut(QKeySequence::Find, this);
    connect(findKey, &QShortcut::activated, this, [this] {
        m_search->setFocus();
        m_search->selectAll();
    });
    auto *nextKey = new QShortcut(QKeySequence::FindNext, this);
    connect(nextKey, &QShortcut::activated, this, find);
    resize(900, 680);
}

void HelpWindow::setDocument(const QString &path, const QByteArray &html)
{
    // The absolute, cleaned path gives the page one fixed address, which loadResource compares
    // with the links resolved against it.
    m_page->setPage(QUrl::fromLocalFile(QDir::cleanPath(QDir().absoluteFilePath(path))), html);
    fillContents();
}

// Builds a tree of at most two layers in document order. Headings of levels 1, 3, 2, 4 give two
// top entries, the level 3 under the first and the level 4 under the second.
void HelpWindow::fillContents()
{
    m_contents->clear();
    QTreeWidgetItem *top = nullptr;
    for (QTextBlock b = m_page->document()->begin(); b.isValid(); b = b.next()) {
        const int level = b.blockFormat().headingLevel();
        const QString title = b.text().simplified();
        // Level 0 is ordinary text.
        if (level == 0 || title.isEmpty())
            continue;
        QTreeWidgetItem *item = nullptr;
        // A deeper heading that comes before any top entry becomes one itself, so no heading lacks
        // a parent.
        if (level <= 2 || !top) {
            item = new QTreeWidgetItem(m_contents, {title});
            top = item;
        } else {
            item = new QTreeWidgetItem(top, {title});
        }
        // The character position is valid only for the document now loaded, hence the clearing and
        // refilling with each new one.
        item->setData(0, BlockPositionRole, b.position());
    }
    m_contents->expandAll();
}

void HelpWindow::contentsClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QTextBlock b = m_page->document()->findBlock(item->data(0, BlockPositionRole).toInt());
    if (!b.isValid())
        return;
    QTextCursor c(b);
    // Moving the cursor may scroll the view just enough to show it, so the scroll bar is set
    // afterwards. The bar limits the value to its range, so a heading near the end may stay lower
    // in the view.
    m_page->setTextCursor(c);
    // The heading at the top of the view.
    const QRectF r = m_page->document()->documentLayout()->blockBoundingRect(b);
    m_page->verticalScrollBar()->setValue(int(r.top()));
}

bool HelpWindow::showContentsEntry(int row)
{
    int n = 0;
    // The iterator visits a parent before its children, and rows count from 0. A negative row
    // matches nothing and ends in false.
    for (QTreeWidgetItemIterator it(m_contents); *it; ++it, ++n) {
        if (n == row) {
            m_contents->setCurrentItem(*it);
            contentsClicked(*it);
            return true;
        }
    }
    return false;
}

bool HelpWindow::findNext(const QString &text)
{
    if (text.isEmpty())
        return false;
    if (m_page->find(text))
        return true;
    // From the top once more.
    QTextCursor c = m_page->textCursor();
    // The second pass covers the whole page, so a sole match that is already selected is found
    // again and gives true. With no match at all, the cursor stays at the top and the earlier
    // selection is gone.
    c.movePosition(QTextCursor::Start);
    m_page->setTextCursor(c);
    return m_page->find(text);
}

HelpWindow *openHelp(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("Help.chm"));
    const std::optional<QByteArray> html = readHelpDocument(path);
    if (!html) {
        plat::msgBox(QStringLiteral("The help file cannot be read:\n") + QDir::toNativeSeparators(path),
                     plat::vbExclamation);
        return nullptr;
    }
    auto *w = new HelpWindow;
    w->setDocument(path, *html);
    w->show();
    return w;
}

} // namespace standins
