#pragma once
// The database settings file's first-run set: every key of [Settings] with
// its default, in the order the keys are written.

#include <QList>
#include <QPair>
#include <QString>

namespace core {

using KeyValues = QList<QPair<QString, QString>>;

// The 823 first-run keys of the skinnable edition, in writing order.
KeyValues firstRunDefaults();

// Writes the first-run set when ImTop is missing. The whole set goes into the
// file in one replacement, so a start that is interrupted leaves either the
// old file or the complete set, never a part that looks initialised.
// Returns true when the set was written.
bool ensureFirstRunDefaults(const QString &iniPath);

} // namespace core
