#pragma once
// Building a new database folder from a template of the install folder:
// the template's files, the chosen edition of the main program under the
// database's name, the restore program, the records folder and, when wanted,
// a desktop shortcut. Failures the user can cause are answered with the
// creator's messages. Every step is checked: a database that could not be
// made whole (a missing source, a full disk) is told and its new folder is
// removed again, so that nothing half-made stands in the way of a retry.

#include <QString>

namespace creator {

struct CreateRequest {
    QString installFolder; // the creator's own folder
    QString parentFolder;  // the folder chosen for the new database
    QString name;          // the name as typed
    QString desktopFolder; // where the shortcut goes
    bool shortcut = true;
    bool skinnable = true;
};

enum class CreateResult {
    Created,         // everything made; programPath is the new program
    EmptyName,       // nothing made
    UnsafeName,      // nothing made
    ReservedName,    // nothing made: the program would be the database's own folder
    NameTooLong,     // nothing made: no file name can hold it
    ShortcutExists,  // nothing made
    FolderExists,    // nothing made; the folder dialog opens again
    CannotCreate,    // the database folder could not be made; nothing stays
    TemplateMissing, // told; the folder made is removed again
    EditionMissing,  // told; the folder made is removed again
    RestoreMissing,  // told; the folder made is removed again
    CopyFailed,      // a file could not be copied or a folder made: told
                     // with the file and the cause; the folder made is removed
};

struct CreateOutcome {
    CreateResult result = CreateResult::EmptyName;
    QString name;        // the cleaned name
    QString programPath; // <parent>/<name>/<name>
};

// The name as it is used: the titles' forbidden characters made blanks,
// outer blanks removed.
QString cleanDatabaseName(const QString &typed);

// The longest name, in UTF-8 bytes, of a database: the folder and the
// program carry it; with a desktop shortcut the shortcut's file name carries
// it too, with its ending.
int maxDatabaseNameBytes(bool shortcut);

// The user's desktop folder.
QString desktopFolder();

// The desktop entry that starts program in its own folder.
QByteArray shortcutContent(const QString &name, const QString &programPath);

// The Exec value of a desktop entry for a program path, quoted by the
// desktop-entry rules.
QString desktopExecValue(const QString &programPath);

// Builds the database and shows the messages of every stop. Does not start
// the new program.
CreateOutcome createDatabase(const CreateRequest &request);

} // namespace creator
