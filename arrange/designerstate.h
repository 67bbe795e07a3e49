#pragma once
// The layout designer's program-wide state and its settings access.

#include "common/settingskeys.h"

#include <array>
#include <cstdint>
#include <QPointer>
#include <QString>

namespace arrange {

class MockupWindow;
class ToolWindow;

// The kind of object whose property panel is open; the panels act only on
// an object of their own kind.
enum class PanelKind { None, Image, Window, Label, Text, Check, Option, Field };

struct DesignerState {
    QString iniPath;   // the settings file every read and write goes to
    QString appExe;    // the database program started when the mock-up closes
    QString ownFolder; // the designer's own folder (the database's resource folder)
    std::array<QString, common::keys::colour::Count> colors;
    std::array<QString, 5> fontSize, fontName, fontBold, fontItalic; // groups 1..4
    std::array<int, 18> textRequired{};
    std::array<int, 9> radioRequired{};
    bool pictureRequired = false;
    QString interfaceSize = QStringLiteral("S");
    std::array<QString, 31> checkValues;
    std::array<QString, 49> optionValues;
    int selectedIndex = 0;
    int selectedGroup = 0;
    PanelKind panel = PanelKind::None;
    int buttonsPainted = 0;

    // The two windows while they are loaded (mockupWindow(), toolWindow()).
    QPointer<MockupWindow> mockup;
    QPointer<ToolWindow> tools;
};

DesignerState &state();
// Back to the start values; loaded windows stay.
void resetState();

// A key of the layout's settings file (iniPath): common::readSetting, "?"
// when missing. Key names are in common/settingskeys.h.
QString readKey(const QString &key);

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

// The index of the selected object when the open panel is of kind and the
// index lies inside a table of count objects; -1 otherwise.
int selectedOf(PanelKind kind, int count);

// The record window's outer size in the settings file: pixels in the
// skinnable edition, twips in the plain one ("zkv1s_"). The designer works
// in twips; these convert by the edition of the file they read or write.
bool sizeInPixels(const QString &settingsFile);
double windowSizeToTwips(double stored, bool pixels);
QString windowSizeText(double twips, bool pixels);

// The settings file in the designer's own folder.
QString ownSettingsFile();

} // namespace arrange
