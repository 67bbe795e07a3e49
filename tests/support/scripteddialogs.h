#pragma once
// Scripted answers for the dialog seam. A test queues the answers it expects
// to give; every dialog shown is recorded. A dialog without a queued answer
// fails the running test at once and is answered with its cancel-like result,
// so no test waits on a window.

#include "platform/dialogs.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace testing {

struct ShownDialog {
    QString kind; // "message", "input", "file", "font", "color"
    QString title;
    QString text;             // message text or input prompt
    int style = 0;            // message style
    QStringList filters;      // file dialog filters
    QPointer<QWidget> parent; // the window the dialog was asked for
};

class ScriptedDialogs final : public plat::DialogProvider {
public:
    // The next message box is answered with result (vbOK, vbYes, ...).
    void answerMessage(int result);
    // The next input box is answered with text (nothing = cancel).
    void answerInput(std::optional<QString> text);
    // The next file dialog is answered with path (nothing = cancel). A save
    // dialog takes path as the typed name: it adds its default extension,
    // and when that file exists it asks before replacing it (a message box
    // that takes the next message answer; anything but Yes takes the next
    // file answer, as the dialog stays open).
    void answerFile(std::optional<QString> path);
    void answerFont(std::optional<QFont> font);
    void answerColor(std::optional<QColor> color);

    const QList<ShownDialog> &shown() const { return m_shown; }
    // The messages shown so far, in order, and forget them.
    QList<ShownDialog> takeShown();
    bool allAnswered() const { return m_answers.isEmpty(); }
    void reset();

    int message(const plat::MessageRequest &r) override;
    std::optional<QString> input(const plat::InputRequest &r) override;
    std::optional<QString> file(const plat::FileRequest &r) override;
    std::optional<QFont> font(const plat::FontRequest &r) override;
    std::optional<QColor> color(const plat::ColorRequest &r) override;

    static ScriptedDialogs &instance();

private:
    struct Answer {
        QString kind;
        QVariant value; // invalid = cancel
    };
    QVariant take(ShownDialog shown);

    QList<Answer> m_answers;
    QList<ShownDialog> m_shown;
};

// Points HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR at a fresh temporary
// folder (in a copy of a test that a test started: at the starting test's,
// TAB_TEST_HOME) and installs the scripted dialogs. Called by TAB_TEST_MAIN.
void prepareTestEnvironment();

} // namespace testing

// QTEST_MAIN with the test environment prepared first.
#define TAB_TEST_MAIN(TestObject) TAB_TEST_MAIN_AFTER(TestObject, (void)0)

// TAB_TEST_MAIN with a step of the test's own before everything else, while
// the process still runs one thread only.
#define TAB_TEST_MAIN_AFTER(TestObject, firstStep)                                                                     \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        firstStep;                                                                                                     \
        testing::prepareTestEnvironment();                                                                             \
        QApplication::setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        QApplication app(argc, argv);                                                                                  \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }

#define TAB_TEST_MAIN_CORE(TestObject)                                                                                 \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        testing::prepareTestEnvironment();                                                                             \
        QCoreApplication app(argc, argv);                                                                              \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
