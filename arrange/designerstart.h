#pragma once
// The layout designer's start-up.

#include <memory>
#include <QString>

namespace plat {
class SingleInstance;
}

namespace arrange {

class MockupWindow;

struct DesignerStart {
    std::unique_ptr<plat::SingleInstance> instance;
    MockupWindow *window = nullptr; // null: the designer ended
    int exitCode = 0;               // when it ended: 1 after a message
};

// Starts the designer from its folder (the database's resource folder):
// ends at once when another designer runs or the settings file was never
// initialised, and after a message when the settings file or a save point
// is a symbolic link or holds no settings it can read; otherwise loads the
// layout and shows the mock-up. A layout that cannot be loaded is reported
// and ends the designer, which then writes nothing and starts nothing. Every
// end after a message has the exit code 1.
DesignerStart Main(const QString &folder, const QString &exeName = QStringLiteral("Vuduzor"));

} // namespace arrange
