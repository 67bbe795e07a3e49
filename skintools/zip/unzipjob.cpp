/*
 * Runs one flat extraction with the stored options and keeps what it reported. The extractor calls
 * back during the run: printed lines are collected for GetLastMessage, the first failed write is
 * kept with its errno, and overwrite and password questions become dialogs. Text and failure are
 * cleared as each run starts.
 */
#include "skintools/zip/unzipjob.h"

#include "platform/dialogs.h"
#include "platform/zip/unzip.h"

namespace skinzip {

int UnzipJob::Unzip(const QString &zipFileName, const QString &extractDir)
{
    // Arguments are stored in the properties, so a later call without them uses the same zip and
    // folder.
    if (!zipFileName.isEmpty())
        ZipFileName = zipFileName;
    if (!extractDir.isEmpty())
        ExtractDir = extractDir;
    m_lastMessage.clear();
    m_failedWritePath.clear();
    m_failedWriteError = 0;

    plat::zip::ExtractOptions options;
    options.overwrite = OverWriteFiles;
    options.promptOverwrite = PromptOverwrite;

    bool passwordRefused = false;
    plat::zip::Callbacks callbacks;
    callbacks.print = [this](const QString &line) { m_lastMessage += line + QLatin1String("\r\n"); };
    callbacks.writeFailed = [this](const QString &path, int error) {
        // Later failures must not replace the first path and errno.
        if (m_failedWriteError != 0)
            return;
        m_failedWritePath = path;
        m_failedWriteError = error;
    };
    callbacks.replace = [this](const QString &path) {
        if (beforeReplaceQuestion)
            beforeReplaceQuestion();
        const int answer = plat::msgBox(QStringLiteral("Overwrite ") + path + QLatin1Char('?'),
                                        plat::vbYesNoCancel | plat::vbExclamation,
                                        QStringLiteral("Unzipper32 - File Already Exists!"));
        if (answer == plat::vbYes)
            return plat::zip::Replace::Yes;
        if (afterReplaceRefused)
            afterReplaceRefused();
        // "No" declines this file alone; "Cancel" declines every further replacement.
        return answer == plat::vbNo ? plat::zip::Replace::No : plat::zip::Replace::NoToAll;
    };
    callbacks.password = [&passwordRefused](const QString &) -> std::optional<QString> {
        if (passwordRefused)
            return std::nullopt;
        const QString answer = plat::inputBox(QStringLiteral("Please Enter The Password!"), plat::applicationTitle());
        if (answer.isEmpty()) {
            // One empty answer declines passwords for the rest of this run; the flag is local, so
            // the next run asks again.
            passwordRefused = true;
            return std::nullopt;
        }
        return answer;
    };
    return plat::zip::extractFlat(ZipFileName, ExtractDir, options, callbacks);
}

} // namespace skinzip
