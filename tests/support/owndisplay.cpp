/*
 * Replaces the test process with a bash script that gets the window manager, this program and its
 * arguments; once restarted with TAB_E2E_WM matching and DISPLAY set, the program carries on.
 */
#include "tests/support/owndisplay.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace testing {

void runOnDisplayOfItsOwn(int argc, char *argv[], const char *wm)
{
    // ondisplay.sh names the window manager it started on the test's display.
    if (qgetenv("TAB_E2E_WM") == wm && !qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    std::error_code error;
    // args keeps a pointer into this string, so it must outlive the execvp call.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (!error) {
        std::vector<char *> args{const_cast<char *>("bash"), const_cast<char *>(TAB_ONDISPLAY_SCRIPT),
                                 const_cast<char *>(wm), const_cast<char *>(self.c_str())};
        for (int i = 1; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        // Returns only on failure, which then falls through to the error exit.
        execvp("bash", args.data());
    }
    std::fprintf(stderr, "%s: cannot start a display of its own\n", argc > 0 ? argv[0] : "test");
    std::exit(1);
}

} // namespace testing
