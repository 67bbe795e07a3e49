#pragma once
// The one offscreen application a picture fuzz target needs (fonts and
// painting), made on the first input and deleted when the process ends, with
// a runtime folder of its own, removed after it.

#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace testing {

inline void ensureFuzzApplication()
{
    static const bool made = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt asks for a runtime folder: without one of its own it would make
        // one in the temporary folder and leave it there.
        static QTemporaryDir runtime(QDir::tempPath() + QLatin1String("/tabfuzz-XXXXXX"));
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        static int argc = 1;
        static char name[] = "fuzz";
        static char *argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
        std::atexit([] { delete QGuiApplication::instance(); }); // fonts are released with it
        return true;
    }();
    Q_UNUSED(made);
}

// For a target whose first input byte chooses the reader's options: the
// options and the file after them; false for an input too short for both.
inline bool optionsAndFile(const std::uint8_t *data, std::size_t size, int *options, QByteArray *file)
{
    if (size < 2)
        return false;
    *options = data[0];
    *file = QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    return true;
}

} // namespace testing
