#include "platform/ui/programstart.h"

#include "platform/dialogs.h"
#include "platform/ui/captionfit.h"
#include "platform/ui/widgetdialogs.h"
#include "platform/ui/windowrules.h"

namespace plat::ui {

int &Program::use96Dpi(int &argc)
{
    // Must be set before the application is made.
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    return argc;
}

Program::Program(int &argc, char **argv, Copies copies) : m_app(use96Dpi(argc), argv)
{
    if (copies == Copies::One) {
        m_instance = std::make_unique<SingleInstance>(currentExecutableName());
        m_started = m_instance->acquired();
    }
    if (m_started) {
        installWidgetDialogs();
        installCaptionFitting(m_app);
        // The taskbar's Close of a window a box blocks is that box's cancel.
        passCloseToWaitingWindows();
        // The keys offered to a window a box blocks go to the box.
        passFocusToWaitingWindows();
    }
}

Program::~Program() = default;

int Program::run(std::function<void()> onTerminate)
{
    onTerminateRequest(std::move(onTerminate));
    // A program that told a failed write ends with 1, whatever ended it.
    return programExitCode(QApplication::exec());
}

} // namespace plat::ui
