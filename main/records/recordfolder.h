#pragma once
// Making a record's folder and copying a chosen picture into it.

#include "main/records/recordfiles.h"

#include <QByteArray>
#include <QString>

namespace rec {

// Creates the record folder of a title when it does not exist yet (only the
// last level: resource/folder must exist). Silent; false when no real folder
// is there afterwards (a link in its place counts as none) or the title is
// not usable.
bool makeRecordFolder(const RecordPaths &paths, const QString &title);

enum class CopyPhotoResult {
    Copied,
    SourceMissing,     // the chosen file is not there
    DestinationExists, // the record folder holds a file of the chosen file's name
    Refused,           // the title, the file name or the extension is not usable, or the folder is not real
    Failed,            // the copy itself failed
};

// Copies sourceDir/sourceTitle into the title's record folder as
// title + ext, replacing a file of that name at once. picTitle is the chosen
// file's own name: when the record folder already holds a file of that name,
// nothing is copied. Shows nothing: path, when given, gets the path the two
// refusals name (the missing source, the clashing file). A link in the
// destination's place is replaced, never written through.
//
// With resized, the resized copy goes to t_ + title + ext with it: both
// files are written whole beside their places before either takes its
// place, so that a failed write (a full disk) changes neither. Failed then
// gives path the file that could not be read or written and error (when
// given) its errno; 0 when no error is known.
CopyPhotoResult copyPhoto(const RecordPaths &paths, const QString &title, const QString &sourceDir,
                          const QString &sourceTitle, const QString &picTitle, const QString &ext,
                          QString *path = nullptr, const QByteArray *resized = nullptr, int *error = nullptr);

} // namespace rec
