#pragma once
// The viewer windows act on a key when it is released: a press is swallowed
// (the bars never move by a key) and an auto-repeated release is ignored.

#include <QEvent>
#include <QKeyEvent>

namespace pictavo {

// For an event filter: true where the event was a key's and is handled;
// act(key) runs on a real release.
template <typename Act> bool actOnKeyRelease(QEvent *event, Act act)
{
    if (event->type() == QEvent::KeyPress)
        return true;
    if (event->type() == QEvent::KeyRelease) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (!k->isAutoRepeat())
            act(k->key());
        return true;
    }
    return false;
}

} // namespace pictavo
