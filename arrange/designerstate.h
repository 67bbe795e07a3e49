#pragma once
// The layout designer's program-wide state and its settings access.

#include <array>
#include <cstdint>
#include <QString>

namespace arrange {

struct DesignerState {
    QString iniPath;   // the settings file every read and write goes to
    QString appExe;    // the database program started when the mock-up closes
    QString ownFolder; // the designer's own folder (the database's resource folder)
    std::array<QString, 13> colors;
    std::array<QString, 5> fontSize, fontName, fontBold, fontItalic; // groups 1..4
    std::array<int, 18> textRequired{};
    std::array<int, 9> radioRequired{};
    bool pictureRequired = false;
    QString interfaceSize = QStringLiteral("S");
    std::array<QString, 31> checkValues;
    std::array<QString, 49> optionValues;
    int selectedIndex = 0;
    int selectedGroup = 0;
    int buttonsPainted = 0;
};

DesignerState &state();
void resetState();

// ReadIni of IniPath, section "Settings", default "?".
QString readKey(const QString &key);
QString key(const char *family, int index);

// Conversions as loading applies them; each throws plat::RuntimeError.
double twipsValue(const QString &text); // single precision
bool flagValue(const QString &text);
// A value read as a number equals 1 ("1", "1.0"); never fails.
bool readsAsOne(const QString &text);
// A value read as a truth value ("True", a number other than 0); never fails.
bool readsAsTrue(const QString &text);

// Text forms that "Stand up" writes.
QString numberText(double twips);
QString colorText(std::int32_t value);

// The settings file in the designer's own folder.
QString ownSettingsFile();

} // namespace arrange
