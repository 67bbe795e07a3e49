/*
 * Gives each error number its text and builds the RuntimeError that carries both. The number-only
 * constructor looks the text up and delegates to the other one, which also prepares the bytes for
 * what().
 */
#include "platform/errors.h"

namespace plat {

QString errorText(int number)
{
    switch (number) {
    case 3:
        return QStringLiteral("Return without GoSub");
    case 5:
        return QStringLiteral("Invalid procedure call or argument");
    case 6:
        return QStringLiteral("Overflow");
    case 7:
        return QStringLiteral("Out of memory");
    case 9:
        return QStringLiteral("Subscript out of range");
    case 11:
        return QStringLiteral("Division by zero");
    case 13:
        return QStringLiteral("Type mismatch");
    case 52:
        return QStringLiteral("Bad file name or number");
    case 53:
        return QStringLiteral("File not found");
    case 55:
        return QStringLiteral("File already open");
    case 57:
        return QStringLiteral("Device I/O error");
    case 58:
        return QStringLiteral("File already exists");
    case 61:
        return QStringLiteral("Disk full");
    case 62:
        return QStringLiteral("Input past end of file");
    case 70:
        return QStringLiteral("Permission denied");
    case 75:
        return QStringLiteral("Path/File access error");
    case 76:
        return QStringLiteral("Path not found");
    case 91:
        return QStringLiteral("Object variable or With block variable not set");
    case 380:
        return QStringLiteral("Invalid property value");
    case 481:
        return QStringLiteral("Invalid picture");
    case 32755:
        return QStringLiteral("Cancel was selected.");
    // Numbers without a text share this one, so the number must be shown beside it to tell them
    // apart.
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}

RuntimeError::RuntimeError(int number) : RuntimeError(number, errorText(number))
{
}

// The last initialiser reads m_description, as the parameter has been moved from by then; this
// relies on the members' declaration order. The UTF-8 bytes are a member so that the pointer
// what() returns lives as long as the error.
RuntimeError::RuntimeError(int number, QString description)
    : m_number(number), m_description(std::move(description)),
      m_what(QStringLiteral("Err %1 : %2").arg(number).arg(m_description).toUtf8())
{
}

QString RuntimeError::unexpectedMessage() const
{
    // The description goes in last, so a "%1" within it is not taken for a placeholder.
    return QStringLiteral("Unexpected error. Err %1 : %2").arg(m_number).arg(m_description);
}

} // namespace plat
