#pragma once
// Run-time errors with the numbers and texts the system's messages are built
// from ("Unexpected error. Err 13 : Type mismatch").

#include <exception>
#include <QString>

namespace plat {

enum ErrorNumber : int {
    ErrInvalidCall = 5,
    ErrOverflow = 6,
    ErrOutOfMemory = 7,
    ErrSubscript = 9,
    ErrTypeMismatch = 13,
    ErrFileNotFound = 53,
    ErrFileAlreadyOpen = 55,
    ErrFileExists = 58,
    ErrDiskFull = 61,
    ErrPermissionDenied = 70,
    ErrPathFileAccess = 75,
    ErrPathNotFound = 76,
    ErrCancel = 32755,
};

// The standard text of an error number ("Application-defined or object-defined
// error" for numbers without one).
QString errorText(int number);

class RuntimeError : public std::exception {
public:
    explicit RuntimeError(int number);
    RuntimeError(int number, QString description);

    int number() const noexcept { return m_number; }
    const QString &description() const noexcept { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

    // "Unexpected error. Err 13 : Type mismatch"
    QString unexpectedMessage() const;

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};

} // namespace plat
