#pragma once
// The installer's unzip object: the options of one extraction as properties,
// one run, and the text the run printed. Entries are always extracted flat
// into ExtractDir.

#include <functional>
#include <QString>

namespace skinzip {

class UnzipJob {
public:
    bool PromptOverwrite = false;
    bool OverWriteFiles = true;
    QString ZipFileName;
    QString ExtractDir;

    // Called before the overwrite question and after a "No" or "Cancel"
    // answer, so the status window can show the state.
    std::function<void()> beforeReplaceQuestion;
    std::function<void()> afterReplaceRefused;

    // A non-empty argument replaces the property first. Returns the run's
    // result, 0 for success.
    int Unzip(const QString &zipFileName = QString(), const QString &extractDir = QString());
    // Everything the last run printed ("" before any output).
    QString GetLastMessage() const { return m_lastMessage; }
    // The first file or folder the last run could not write (a full disk, no
    // rights) and the errno of that failure; "" and 0 when every write went
    // through. The run's result is then plat::zip::WriteFailed.
    const QString &FailedWritePath() const { return m_failedWritePath; }
    int FailedWriteError() const { return m_failedWriteError; }

private:
    QString m_lastMessage;
    QString m_failedWritePath;
    int m_failedWriteError = 0;
};

} // namespace skinzip
