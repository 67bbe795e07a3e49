#pragma once
// The one offscreen application a picture fuzz target needs (fonts and
// painting), made on the first input and deleted when the process ends.

#include <QGuiApplication>

#include <cstdlib>

namespace testing {

inline void ensureFuzzApplication()
{
    static const bool made = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char *argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
        std::atexit([] { delete QGuiApplication::instance(); }); // fonts are released with it
        return true;
    }();
    Q_UNUSED(made);
}

} // namespace testing
