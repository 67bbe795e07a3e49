#pragma once
// The start and the end of a GUI program: the application with the classic
// 96 dpi units, at most one running copy, the message boxes and dialogs on
// widgets, captions fitted to their controls; at the end the event loop runs
// until the program's window says it has ended or the system asks the
// program to terminate.

#include "platform/process.h"

#include <functional>
#include <memory>
#include <QApplication>

namespace plat::ui {

class Program {
public:
    enum class Copies { One, Any };
    // With Copies::One a second copy of the same executable does not start.
    Program(int &argc, char **argv, Copies copies = Copies::One);
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // False when another copy already runs: main then returns 0.
    bool started() const { return m_started; }
    QApplication &app() { return m_app; }

    // Runs the event loop of the application; a request to terminate calls
    // onTerminate. The exit code is the loop's, or 1 instead of 0 when a
    // failed write was told (plat::tellFailedWrite) while the program ran.
    static int run(std::function<void()> onTerminate);
    // As run, and the window's ended signal quits the event loop (queued, so
    // the window's own handler finishes first).
    template <class Window, class Signal> int runUntil(Window *window, Signal ended, std::function<void()> onTerminate)
    {
        QObject::connect(window, ended, &m_app, &QCoreApplication::quit, Qt::QueuedConnection);
        return run(std::move(onTerminate));
    }

private:
    static int &use96Dpi(int &argc);

    QApplication m_app;
    std::unique_ptr<SingleInstance> m_instance;
    bool m_started = true;
};

} // namespace plat::ui
