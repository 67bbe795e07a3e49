#pragma once
// The viewer windows act on a key when it is released: a press is swallowed
// (the bars never move by a key) and an auto-repeated release is ignored. A
// release acts only when the key went down in the same window: the Esc that
// dismissed a box over the viewer, or the Alt of a slow Alt+F4 on a box,
// is released after the box has gone and must not act in the viewer too.

#include <QEvent>
#include <QKeyEvent>
#include <QSet>

namespace pictavo {

class KeyReleaseGate {
public:
    // For an event filter: true where the event was a key's and is handled;
    // act(key) runs on a real release whose press this gate saw.
    template <typename Act> bool filter(QEvent *event, Act act)
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto *k = static_cast<QKeyEvent *>(event);
            if (!k->isAutoRepeat())
                m_down.insert(k->key());
            return true;
        }
        case QEvent::KeyRelease: {
            auto *k = static_cast<QKeyEvent *>(event);
            if (!k->isAutoRepeat() && m_down.remove(k->key()))
                act(k->key());
            return true;
        }
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
            // Keys held while another window takes over are released there.
            m_down.clear();
            return false;
        default:
            return false;
        }
    }

private:
    QSet<int> m_down;
};

} // namespace pictavo
