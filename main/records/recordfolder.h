#pragma once
// Making a record's folder and copying a chosen picture into it.

#include "main/records/recordfiles.h"

#include <QString>

namespace rec {

// Creates the record folder of a title when it does not exist yet (only the
// last level: resource/folder must exist). Silent; false when the folder is
// not there afterwards or the title is not usable.
bool makeRecordFolder(const RecordPaths &paths, const QString &title);

enum class CopyPhotoResult {
    Copied,
    SourceMissing,     // "... does not exist!" was shown
    DestinationExists, // "... already exists!" was shown
    Refused,           // the title, the file name or the extension is not usable; nothing shown
    Failed,            // the copy itself failed; nothing shown, the caller reports it
};

// Copies sourceDir/sourceTitle into the title's record folder as
// title + ext, replacing a file of that name at once. picTitle is the chosen
// file's own name: when the record folder already holds a file of that name,
// nothing is copied. The two refusals show their messages.
CopyPhotoResult copyPhoto(const RecordPaths &paths, const QString &title, const QString &sourceDir,
                          const QString &sourceTitle, const QString &picTitle, const QString &ext);

} // namespace rec
