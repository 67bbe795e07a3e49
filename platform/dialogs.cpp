/*
 * Sends each message and input request to one replaceable provider and keeps a little process-wide
 * state beside it: the caption, the count of open boxes and the mark that a failed write was told.
 * The helpers fill a request and hand it to dialogs(), which looks up the provider at each call,
 * so an installed one takes effect from the next box on. The mark is read back by programExitCode,
 * which therefore belongs after the last write that may fail. The mark is atomic; the other
 * globals are plain and have no lock.
 */
#include "platform/dialogs.h"

#include <atomic>
#include <QtGlobal>

namespace plat {

namespace {

class NoDialogs final : public DialogProvider {
public:
    int message(const MessageRequest &r) override { fail("message box", r.title, r.text); }
    std::optional<QString> input(const InputRequest &r) override { fail("input box", r.title, r.prompt); }
    std::optional<QString> file(const FileRequest &r) override { fail("file dialog", r.title, {}); }
    std::optional<QFont> font(const FontRequest &r) override { fail("font dialog", r.title, {}); }
    std::optional<QColor> color(const ColorRequest &r) override { fail("colour dialog", r.title, {}); }

private:
    // The overrides above have no return statement, which is sound because this is noreturn:
    // qFatal ends the process.
    [[noreturn]] static void fail(const char *kind, const QString &title, const QString &text)
    {
        qFatal("No dialog provider installed for a %s: title \"%s\", text \"%s\"", kind, qPrintable(title),
               qPrintable(text));
    }
};

NoDialogs g_fallback;
// Not owned: an installed provider must stay alive until it is replaced or set back to null.
DialogProvider *g_provider = nullptr;
int g_openDialogs = 0;

// The destructor lowers the count, so it stays right when a provider leaves by an exception; a box
// opened from within another makes it 2.
struct OpenDialog {
    OpenDialog() { ++g_openDialogs; }
    ~OpenDialog() { --g_openDialogs; }
};
QString g_title = QStringLiteral("Tabulon Constructor JQ");

} // namespace

DialogProvider &dialogs()
{
    return g_provider ? *g_provider : g_fallback;
}

QString withDefaultSuffix(const QString &path, const QString &suffix)
{
    // The file dialog's own rule: only a file name without any dot.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // With suffix "bmp", "/a.b/pic" becomes "/a.b/pic.bmp": the dot in the folder does not count.
    if (suffix.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + suffix;
}

QString replaceQuestion(const QString &fileName)
{
    return fileName + QStringLiteral(" already exists.\nDo you want to replace it?");
}

void setDialogProvider(DialogProvider *provider)
{
    g_provider = provider;
}

void setApplicationTitle(const QString &title)
{
    g_title = title;
}

QString applicationTitle()
{
    return g_title;
}

int msgBox(const QString &text, int style)
{
    return msgBox(text, style, g_title);
}

int msgBox(const QString &text, int style, const QString &title, QWidget *parent)
{
    const OpenDialog open;
    return dialogs().message({text, style, title, parent});
}

namespace {
std::atomic<bool> g_writeFailureTold{false};
} // namespace

int tellFailedWrite(const QString &text, int style)
{
    return tellFailedWrite(text, style, g_title);
}

int tellFailedWrite(const QString &text, int style, const QString &title, QWidget *parent)
{
    g_writeFailureTold = true;
    return msgBox(text, style, title, parent);
}

bool writeFailureTold()
{
    return g_writeFailureTold;
}

void resetWriteFailureTold()
{
    g_writeFailureTold = false;
}

int programExitCode(int code)
{
    return code == 0 && writeFailureTold() ? 1 : code;
}

QString inputBox(const QString &prompt, const QString &title, const QString &defaultText, QWidget *parent)
{
    const OpenDialog open;
    return dialogs().input({prompt, title, defaultText, parent}).value_or(QString());
}

QStringList fileFilters(const QString &systemFilter)
{
    QStringList out;
    const QStringList pieces = systemFilter.split(QLatin1Char('|'));
    // An odd piece at the end has no partner and is dropped.
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        QStringList patterns = pieces[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &p : patterns)
            p = p.trimmed();
        // A blank piece, as in "*.a; ;*.b", passes SkipEmptyParts and is empty just after
        // trimming.
        patterns.removeAll(QString());
        if (patterns.isEmpty())
            continue;
        out.append(pieces[i].trimmed() + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return out;
}

int openDialogCount()
{
    return g_openDialogs;
}

} // namespace plat
