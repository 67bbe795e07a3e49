// e2e helper: another program for the end-to-end scripts to switch to and
// type into, a plain Qt window and nothing of the system's:
//
//   e2e_typist FILE [--title TITLE] [--box] [--dialog-on-return]
//
// One window titled TITLE (default "e2e-typist") holding one line edit, which
// has the keys whenever the window has them. The line edit's text is written
// to FILE whole (a temporary file renamed over it) at the start and at every
// change, so a script reads exactly the letters that reached the program.
//
// --box: once the window is shown, a plain question box (QMessageBox, modal
// to the whole program, owned by the window) waits over it, titled "Qt
// question". Its answer is written to FILE.answer ("Yes" or "No") and the
// window stays. A script runs the steps it tries on the system's boxes on
// this one too: what a plain Qt program does under the same window manager.
//
// --dialog-on-return: Return in the line edit opens a plain dialog (QDialog,
// modal to the window, owned by it, shown without waiting) titled "Qt
// dialog", holding a line edit of its own: a plain Qt program opening a
// dialog for the user's key.

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

bool writeWhole(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

int usage()
{
    std::fprintf(stderr, "usage: e2e_typist FILE [--title TITLE] [--box] [--dialog-on-return]\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    QString file;
    QString title = QStringLiteral("e2e-typist");
    bool box = false;
    bool dialogOnReturn = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--box")) {
            box = true;
        } else if (args[i] == QLatin1String("--dialog-on-return")) {
            dialogOnReturn = true;
        } else if (args[i] == QLatin1String("--title")) {
            if (++i >= args.size())
                return usage();
            title = args[i];
        } else if (file.isEmpty() && !args[i].startsWith(QLatin1Char('-'))) {
            file = args[i];
        } else {
            return usage();
        }
    }
    if (file.isEmpty())
        return usage();

    QWidget window;
    window.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QLineEdit(&window);
    layout->addWidget(edit);
    window.resize(320, 90);
    QObject::connect(edit, &QLineEdit::textChanged, &window, [&file](const QString &text) {
        if (!writeWhole(file, text))
            std::fprintf(stderr, "e2e_typist: cannot write %s\n", qPrintable(file));
    });
    if (!writeWhole(file, QString()))
        return 1;
    if (dialogOnReturn) {
        QObject::connect(edit, &QLineEdit::returnPressed, &window, [&window] {
            auto *dialog = new QDialog(&window);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->setWindowTitle(QStringLiteral("Qt dialog"));
            dialog->setWindowModality(Qt::WindowModal);
            auto *dialogLayout = new QVBoxLayout(dialog);
            dialogLayout->addWidget(new QLineEdit(dialog));
            dialog->resize(280, 90);
            dialog->show();
        });
    }
    window.show();
    edit->setFocus();
    if (box) {
        QTimer::singleShot(0, &window, [&window, &file] {
            const auto answer = QMessageBox::question(&window, QStringLiteral("Qt question"),
                                                      QStringLiteral("A plain question. Answer it?"));
            writeWhole(file + QLatin1String(".answer"),
                       answer == QMessageBox::Yes ? QStringLiteral("Yes") : QStringLiteral("No"));
        });
    }
    return QApplication::exec();
}
