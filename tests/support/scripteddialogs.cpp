#include "tests/support/scripteddialogs.h"
#include "common/processcheck.h"
#include "tests/support/ownprocesses.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <optional>

namespace testing {

void ScriptedDialogs::answerMessage(int result)
{
    m_answers.append({QStringLiteral("message"), result});
}
void ScriptedDialogs::answerInput(std::optional<QString> text)
{
    m_answers.append({QStringLiteral("input"), text ? QVariant(*text) : QVariant()});
}
void ScriptedDialogs::answerFile(std::optional<QString> path)
{
    m_answers.append({QStringLiteral("file"), path ? QVariant(*path) : QVariant()});
}
void ScriptedDialogs::answerFont(std::optional<QFont> font)
{
    m_answers.append({QStringLiteral("font"), font ? QVariant(*font) : QVariant()});
}
void ScriptedDialogs::answerColor(std::optional<QColor> color)
{
    m_answers.append({QStringLiteral("color"), color ? QVariant(*color) : QVariant()});
}

QList<ShownDialog> ScriptedDialogs::takeShown()
{
    QList<ShownDialog> s = m_shown;
    m_shown.clear();
    return s;
}

void ScriptedDialogs::reset()
{
    m_answers.clear();
    m_shown.clear();
}

QVariant ScriptedDialogs::take(ShownDialog shown)
{
    const QString kind = shown.kind;
    const QString title = shown.title;
    const QString text = shown.text;
    m_shown.append(std::move(shown));
    if (m_answers.isEmpty() || m_answers.front().kind != kind) {
        const QString expected = m_answers.isEmpty() ? QStringLiteral("nothing") : m_answers.front().kind;
        QTest::qFail(qPrintable(QStringLiteral("unscripted %1 (expected %2): title \"%3\", text \"%4\"")
                                    .arg(kind, expected, title, text)),
                     __FILE__, __LINE__);
        return {};
    }
    return m_answers.takeFirst().value;
}

int ScriptedDialogs::message(const plat::MessageRequest &r)
{
    const QVariant v = take({QStringLiteral("message"), r.title, r.text, r.style, {}, r.parent});
    if (v.isValid())
        return v.toInt();
    switch (r.style & 7) {
    case plat::vbOKCancel:
    case plat::vbYesNoCancel:
    case plat::vbRetryCancel:
        return plat::vbCancel;
    case plat::vbYesNo:
        return plat::vbNo;
    case plat::vbAbortRetryIgnore:
        return plat::vbIgnore;
    default:
        return plat::vbOK;
    }
}

std::optional<QString> ScriptedDialogs::input(const plat::InputRequest &r)
{
    const QVariant v = take({QStringLiteral("input"), r.title, r.prompt, 0, {}, r.parent});
    return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
}

std::optional<QString> ScriptedDialogs::file(const plat::FileRequest &r)
{
    // A save dialog as the widget one behaves: the typed name gets the
    // default extension, and a file of that name is replaced only after the
    // question (a message answer) said Yes; No goes back to the dialog, which
    // takes the next file answer.
    for (;;) {
        const QVariant v = take({QStringLiteral("file"), r.title, r.initialPath, r.mode, r.filters, r.parent});
        if (!v.isValid())
            return std::nullopt;
        if (r.mode != plat::FileRequest::Save)
            return v.toString();
        const QString path = plat::withDefaultSuffix(v.toString(), r.defaultSuffix);
        if (!QFileInfo::exists(path))
            return path;
        const int answer = message({plat::replaceQuestion(QFileInfo(path).fileName()),
                                    plat::vbYesNo | plat::vbExclamation | plat::vbDefaultButton2, r.title, r.parent});
        if (answer == plat::vbYes)
            return path;
    }
}

std::optional<QFont> ScriptedDialogs::font(const plat::FontRequest &r)
{
    const QVariant v = take({QStringLiteral("font"), r.title, {}, 0, {}, r.parent});
    return v.isValid() ? std::optional<QFont>(v.value<QFont>()) : std::nullopt;
}

std::optional<QColor> ScriptedDialogs::color(const plat::ColorRequest &r)
{
    const QVariant v = take({QStringLiteral("color"), r.title, {}, 0, {}, r.parent});
    return v.isValid() ? std::optional<QColor>(v.value<QColor>()) : std::nullopt;
}

ScriptedDialogs &ScriptedDialogs::instance()
{
    static ScriptedDialogs dialogs;
    return dialogs;
}

void prepareTestEnvironment()
{
    // The test's own home, removed as the test ends. A copy of a test that a
    // test starts (to hold a lock until it is killed, to end at once) may end
    // without removing anything: it takes the home of the test that started
    // it, which that test removes.
    static std::optional<QTemporaryDir> ownHome;
    QString home = qEnvironmentVariable("TAB_TEST_HOME");
    if (home.isEmpty() || !QFileInfo(home).isDir()) {
        ownHome.emplace(QDir::tempPath() + QLatin1String("/tabtest-XXXXXX"));
        home = ownHome->path();
        qputenv("TAB_TEST_HOME", home.toUtf8());
    }
    const QByteArray h = home.toUtf8();
    QDir(home).mkpath(QStringLiteral(".config"));
    QDir(home).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home + QLatin1String("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", h);
    qputenv("XDG_CONFIG_HOME", h + "/.config");
    qputenv("XDG_RUNTIME_DIR", h + "/runtime");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The build's install folder and tools are found through TAB_BUILD_DIR,
    // which CTest sets; run on its own, a test uses the build it belongs to.
    if (qEnvironmentVariableIsEmpty("TAB_BUILD_DIR"))
        qputenv("TAB_BUILD_DIR", TAB_DEFAULT_BUILD_DIR);
    plat::setDialogProvider(&ScriptedDialogs::instance());
    // Checks for running programs see only the ones this test started.
    common::SetProcessFinder(ownChildProcesses);
}

} // namespace testing
