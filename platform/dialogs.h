#pragma once
// The one seam through which every message box, input box and file, font or
// colour dialog passes. Programs install the widget provider at start-up
// (plat::ui::installWidgetDialogs); tests install a scripted one. With no
// provider installed a dialog is a programming error and ends the process at
// once, so nothing can wait for a click that never comes.

#include <optional>
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class QWidget;

namespace plat {

// Message box style flags and results, with the system's values.
enum MsgStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
    vbSystemModal = 4096,
};
enum MsgResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

struct MessageRequest {
    QString text;
    int style = vbOKOnly;
    QString title;
    QWidget *parent = nullptr;
};

struct InputRequest {
    QString prompt;
    QString title;
    QString defaultText;
    QWidget *parent = nullptr;
};

struct FileRequest {
    enum Mode { Open, Save, Folder } mode = Open; // Folder: choose an existing folder
    QString title;
    QString initialPath; // folder, or folder and file name
    // "Pictures (*.bmp *.jpg)": the dialog shows the description and lists
    // the files the bracketed patterns match (fileFilters makes them).
    QStringList filters;
    int filterIndex = 0;
    QWidget *parent = nullptr;
    // Save: the extension (without its dot) a name typed without one gets
    // (see withDefaultSuffix). The dialog checks and returns that name: when
    // such a file exists it asks before replacing it, and comes back only
    // with a name the user chose to replace or one that is not there yet.
    QString defaultSuffix;
};

// The name a save dialog gives for a typed path: path with "." and suffix
// added when its file name holds no dot (an empty suffix adds nothing).
QString withDefaultSuffix(const QString &path, const QString &suffix);

// The question a save dialog asks before it replaces fileName.
QString replaceQuestion(const QString &fileName);

// The system's filter text, descriptions and patterns separated by bars
// ("Pictures (*.bmp)|*.bmp;*.dib|Bitmaps|*.bmp"), as FileRequest::filters:
// one "description (pattern pattern)" per pair. A pair without a pattern is
// left out.
QStringList fileFilters(const QString &systemFilter);

struct FontRequest {
    QFont initial;
    QString title;
    QWidget *parent = nullptr;
};

struct ColorRequest {
    QColor initial;
    QString title;
    QWidget *parent = nullptr;
};

class DialogProvider {
public:
    virtual ~DialogProvider() = default;
    // Returns one of MsgResult.
    virtual int message(const MessageRequest &request) = 0;
    // Nothing when cancelled.
    virtual std::optional<QString> input(const InputRequest &request) = 0;
    virtual std::optional<QString> file(const FileRequest &request) = 0;
    virtual std::optional<QFont> font(const FontRequest &request) = 0;
    virtual std::optional<QColor> color(const ColorRequest &request) = 0;
};

// The provider in use; never null (the fallback ends the process).
DialogProvider &dialogs();
// Installs a provider (not owned); nullptr restores the fallback.
void setDialogProvider(DialogProvider *provider);

// The caption used when a message box is given none.
void setApplicationTitle(const QString &title);
QString applicationTitle();

// How many message or input boxes are open right now (timers that would
// stack another one wait while this is not 0).
int openDialogCount();

// A message box with the program's title as its caption.
int msgBox(const QString &text, int style = vbOKOnly);
// A message box with a caption of its own (an empty one stays empty).
int msgBox(const QString &text, int style, const QString &title, QWidget *parent = nullptr);

// The one way a failed write is told, in whatever words: the message box,
// and the program ends with exit code 1 instead of 0 (see programExitCode).
int tellFailedWrite(const QString &text, int style = vbOKOnly);
int tellFailedWrite(const QString &text, int style, const QString &title, QWidget *parent = nullptr);
// True once a failed write was told since the start (or the last reset,
// which tests use to start over).
bool writeFailureTold();
void resetWriteFailureTold();
// The exit code of a program that would end with code: 1 instead of 0
// after a failed write was told.
int programExitCode(int code);

// An input box; the empty text when cancelled, as the system's InputBox does.
QString inputBox(const QString &prompt, const QString &title, const QString &defaultText = QString(),
                 QWidget *parent = nullptr);

} // namespace plat
