#pragma once
// A window whose handler waits in a nested event loop (a box, a colour or
// file dialog shown over it) is not destroyed while it waits: the dialog and
// the handler's own frame still use it. A close asked for meanwhile (a button
// of the window, the program ending) is refused and carried out as soon as
// the last wait is over.

#include <QPointer>

class QCloseEvent;
class QWidget;

namespace pictavo {

class NestedWait {
public:
    explicit NestedWait(QWidget *window);
    ~NestedWait();
    NestedWait(const NestedWait &) = delete;
    NestedWait &operator=(const NestedWait &) = delete;

private:
    QPointer<QWidget> m_window;
};

// True while a handler of the window waits in a nested loop.
bool waitsInNestedLoop(const QWidget *window);

// For a window's close handler: true when the close must wait for a nested
// loop of the window to end (the event is then ignored, the close comes later).
bool postponeCloseWhileWaiting(QWidget *window, QCloseEvent *event);

} // namespace pictavo
