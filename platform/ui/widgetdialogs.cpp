#include "platform/ui/widgetdialogs.h"
#include "platform/dialogs.h"
#include "platform/ui/windowrules.h"

#include <algorithm>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace plat::ui {

QWidget *messageOwner(QWidget *requested)
{
    if (requested)
        return requested->window();
    if (QWidget *active = QApplication::activeWindow())
        return active;
    // Right after another box closed no window is active yet: the box goes
    // to the program's topmost window, else to any window it shows.
    QWidget *shown = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->isMinimized() || qobject_cast<QMessageBox *>(w))
            continue;
        if (w->windowFlags() & Qt::WindowStaysOnTopHint)
            return w;
        if (!shown)
            shown = w;
    }
    return shown;
}

namespace {

// The windows that wait for an answer (the dialogs of this seam, innermost
// last) and what keeps them in front. A waiting dialog blocks every other
// window of the program; a user who minimises it, minimises the program or
// activates a blocked window must never be left with a blocked window and
// nothing in front of it:
// - a waiting dialog offers no minimise or maximise and has no taskbar entry;
// - minimised on its own (a window manager may still offer it) while a
//   window it blocks is still shown, it comes back within a second;
// - minimised with its program, it comes back whenever a window it blocks is
//   restored; activated, the blocked window hands it the keys as every
//   program's blocked window does (passFocusToWaitingWindows).
class WaitingDialogs final : public QObject {
public:
    static WaitingDialogs &instance()
    {
        static QPointer<WaitingDialogs> one;
        if (!one) {
            one = new WaitingDialogs(qApp);
            qApp->installEventFilter(one);
        }
        return *one;
    }

    void push(QWidget *dialog)
    {
        dialog->setWindowFlag(Qt::WindowMinimizeButtonHint, false);
        dialog->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
        m_open.append(dialog);
    }
    void pop(QWidget *dialog)
    {
        m_open.removeAll(dialog);
        m_open.removeAll(nullptr);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!w->isWindow())
            return false;
        // A box that a dialog shows itself and waits on (the file dialog's
        // "not found" or its question before a file is replaced) waits like
        // the dialogs of this seam, from its showing to its hiding.
        if (event->type() == QEvent::Show && !event->spontaneous() && modalDialog(w) && !isWaiting(w)) {
            keepOffTaskbar(w);
            m_open.append(w);
            m_ownBoxes.append(w);
        } else if (event->type() == QEvent::Hide && !event->spontaneous() && m_ownBoxes.contains(w)) {
            m_ownBoxes.removeAll(w);
            m_ownBoxes.removeAll(nullptr);
            pop(w);
        }
        if (m_open.isEmpty())
            return false;
        const bool waiting = isWaiting(w);
        switch (event->type()) {
        case QEvent::Show:
            if (waiting && !event->spontaneous())
                markOffTaskbar(w);
            break;
        case QEvent::WindowStateChange: {
            const bool wasMinimised =
                static_cast<QWindowStateChangeEvent *>(event)->oldState().testFlag(Qt::WindowMinimized);
            if (waiting && w->isMinimized())
                QTimer::singleShot(0, this, [this] {
                    if (aBlockedWindowIsShown())
                        m_alone.start();
                });
            else if (!waiting && wasMinimised && !w->isMinimized() && blocked(w->windowHandle()))
                QTimer::singleShot(0, this, &WaitingDialogs::bringBack);
            // The rest of a minimise of the whole program has come.
            if (m_alone.isActive() && !aBlockedWindowIsShown())
                m_alone.stop();
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    explicit WaitingDialogs(QObject *parent) : QObject(parent)
    {
        // A dialog minimised with its program goes before or after the
        // windows it blocks, as the window manager has it (IceWM takes a
        // window's transients down first, and the window manager's changes
        // to several windows can reach the program apart on a busy
        // machine): it counts as minimised on its own only where a window
        // it blocks is still shown a moment later.
        m_alone.setSingleShot(true);
        m_alone.setInterval(AloneAfterMs);
        connect(&m_alone, &QTimer::timeout, this, [this] {
            if (aWaitingDialogIsMinimised() && aBlockedWindowIsShown())
                bringBack();
        });
    }

    static constexpr int AloneAfterMs = 1000;

    bool aWaitingDialogIsMinimised() const
    {
        return std::any_of(m_open.begin(), m_open.end(),
                           [](const QPointer<QWidget> &d) { return d && d->isVisible() && d->isMinimized(); });
    }

    bool isWaiting(const QWidget *w) const
    {
        return std::any_of(m_open.begin(), m_open.end(), [w](const QPointer<QWidget> &d) { return d == w; });
    }

    // A modal dialog shown that is not waiting yet: one Qt shows of its own
    // (the dialogs of this seam wait before they are shown).
    static bool modalDialog(const QWidget *w) { return qobject_cast<const QDialog *>(w) && w->isModal(); }

    // A window of the program that the innermost waiting dialog blocks:
    // not that dialog, nor a window it owns (the list of a combo box), nor a
    // pop-up. A waiting dialog under it is blocked as well.
    bool blocked(QWindow *window) const
    {
        if (!window || m_open.isEmpty() || !m_open.last())
            return false;
        if (window->type() == Qt::Popup || window->type() == Qt::ToolTip)
            return false;
        for (QWindow *w = window; w; w = w->transientParent())
            if (m_open.last()->windowHandle() == w)
                return false;
        return true;
    }

    bool aBlockedWindowIsShown() const
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(), [this](QWidget *w) {
            // Shown for the program and for the window manager alike: a
            // window the program minimises with the dialog is not shown,
            // whatever the window manager still says.
            return w->isVisible() && !w->isMinimized() && blocked(w->windowHandle()) && wmState(w) == WmState::Normal;
        });
    }

    // Every waiting dialog back on the screen, the windows they belong to
    // with them, the innermost in front and active.
    void bringBack()
    {
        m_open.removeAll(nullptr);
        if (m_open.isEmpty())
            return;
        for (const QPointer<QWidget> &d : m_open)
            if (d != m_open.last())
                bringInFront(d);
        bringInFront(m_open.last());
    }

    // Held as widgets: a dialog that is being deleted is no dialog any more.
    QList<QPointer<QWidget>> m_open;
    // Of those, the boxes Qt showed of its own.
    QList<QPointer<QWidget>> m_ownBoxes;
    // A waiting dialog minimised while a window it blocks is shown.
    QTimer m_alone;
};

// The frame a window manager is likely to give a dialog it has not framed
// yet: on each side the widest of the frames it gave the program's other
// shown windows, else a generous guess.
QMargins likelyFrame(const QWidget *dialog)
{
    QMargins frame;
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        const QWindow *handle = w->windowHandle();
        if (w == dialog || !w->isVisible() || w->isMinimized() || !handle || handle->type() == Qt::Popup ||
            handle->type() == Qt::ToolTip)
            continue;
        const QMargins m = handle->frameMargins();
        frame = QMargins(std::max(frame.left(), m.left()), std::max(frame.top(), m.top()),
                         std::max(frame.right(), m.right()), std::max(frame.bottom(), m.bottom()));
    }
    return frame.isNull() ? QMargins(10, 40, 10, 10) : frame;
}

// A dialog that opens with its whole frame, title bar included, inside the
// screen's free area. Qt centres a dialog over its owner and keeps a guess
// of the frame's height above it, but asks for that place as the client
// area's own: the frame of a window that is not shown yet counts as none.
// A window manager that keeps a window's client area where the program asks
// (IceWM) puts the title bar of a dialog over a window at the top of the
// screen above the screen, where the user cannot grab it; others move such a
// window back. The place Qt chose stays unless the frame would stand out.
template <class Dialog> class OnScreen final : public Dialog {
public:
    using Dialog::Dialog;

protected:
    void showEvent(QShowEvent *event) override
    {
        Dialog::showEvent(event);
        if (event->spontaneous())
            return;
        const QScreen *screen = this->screen();
        if (!screen)
            return;
        const QRect client = this->geometry();
        const QPoint at = clientInside(client, likelyFrame(this), screen->availableGeometry());
        // move() takes the frame's place where the frame is known.
        if (at != client.topLeft())
            this->move(at - (client.topLeft() - this->pos()));
    }
};

// While a dialog is open; when it closes, the window it belongs to is asked
// to be made active again (the window manager may have handed the focus to
// another window of the program meanwhile), in answer to the user's answer,
// at its time (the dialog's wait ends after the program has handled what
// came with the answer, such as a key that took the keys elsewhere). What
// the window manager grants it raises with the keys; where it gave the keys
// to another program instead, that program keeps them and stays in front.
class OwnerBack {
public:
    explicit OwnerBack(QWidget *owner) : m_owner(owner) {}
    ~OwnerBack()
    {
        if (m_owner && m_owner->isVisible() && !m_owner->isMinimized())
            askForKeys(m_owner, Keys::Activate, Answering::User, m_answeredAt);
    }
    OwnerBack(const OwnerBack &) = delete;
    OwnerBack &operator=(const OwnerBack &) = delete;

    void answeredNow() { m_answeredAt = userEventTime(); }

private:
    QPointer<QWidget> m_owner;
    std::uint32_t m_answeredAt = 0;
};

// A dialog made for one question: it waits in front of the windows it blocks
// and is deleted after the answer. A dialog that goes with its owner while
// it waits (the owner deleted by a handler that ran meanwhile) is not
// deleted twice.
template <class Dialog> class Waiting {
public:
    explicit Waiting(Dialog *dialog) : m_dialog(dialog) {}
    ~Waiting() { delete m_dialog.data(); }
    Waiting(const Waiting &) = delete;
    Waiting &operator=(const Waiting &) = delete;

    Dialog *operator->() const { return m_dialog.data(); }
    // The dialog's result; nothing when it was deleted while it waited. back
    // learns when the user answered.
    std::optional<int> exec(OwnerBack &back)
    {
        WaitingDialogs &waiting = WaitingDialogs::instance();
        waiting.push(m_dialog);
        QObject::connect(m_dialog, &QDialog::finished, m_dialog, [&back] { back.answeredNow(); });
        const int result = m_dialog->exec();
        waiting.pop(m_dialog);
        if (!m_dialog)
            return std::nullopt;
        return result;
    }

private:
    QPointer<Dialog> m_dialog;
};

class WidgetDialogs final : public DialogProvider {
public:
    int message(const MessageRequest &r) override
    {
        QWidget *owner = messageOwner(r.parent);
        OwnerBack back(owner);
        Waiting<QMessageBox> box(new OnScreen<QMessageBox>(owner));
        box->setObjectName(QStringLiteral("MessageBox"));
        box->setWindowTitle(r.title.isEmpty() ? QStringLiteral(" ") : r.title);
        box->setText(r.text);
        switch (r.style & 0x70) {
        case vbCritical:
            box->setIcon(QMessageBox::Critical);
            break;
        case vbQuestion:
            box->setIcon(QMessageBox::Question);
            break;
        case vbExclamation:
            box->setIcon(QMessageBox::Warning);
            break;
        case vbInformation:
            box->setIcon(QMessageBox::Information);
            break;
        default:
            box->setIcon(QMessageBox::NoIcon);
            break;
        }
        struct Button {
            QMessageBox::StandardButton button;
            int result;
        };
        QList<Button> buttons;
        switch (r.style & 0x7) {
        case vbOKCancel:
            buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
            break;
        case vbAbortRetryIgnore:
            buttons = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
            break;
        case vbYesNoCancel:
            buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
            break;
        case vbYesNo:
            buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
            break;
        case vbRetryCancel:
            buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
            break;
        default:
            buttons = {{QMessageBox::Ok, vbOK}};
            break;
        }
        QMessageBox::StandardButtons all;
        for (const Button &b : buttons)
            all |= b.button;
        box->setStandardButtons(all);
        const int defaultIndex = (r.style & vbDefaultButton3) ? 2 : (r.style & vbDefaultButton2) ? 1 : 0;
        if (defaultIndex < buttons.size())
            box->setDefaultButton(buttons[defaultIndex].button);
        // A box stays above a topmost owner, which would else cover it.
        if ((r.style & vbSystemModal) || (owner && (owner->windowFlags() & Qt::WindowStaysOnTopHint)))
            box->setWindowFlag(Qt::WindowStaysOnTopHint);
        const std::optional<int> code = box.exec(back);
        if (code)
            for (const Button &b : buttons)
                if (b.button == QMessageBox::StandardButton(*code))
                    return b.result;
        // Closed with Escape or the close box (or gone with its owner): the
        // cancel-like answer.
        for (int result : {vbCancel, vbNo, vbIgnore})
            for (const Button &b : buttons)
                if (b.result == result)
                    return result;
        return buttons.front().result;
    }

    std::optional<QString> input(const InputRequest &r) override
    {
        QWidget *owner = messageOwner(r.parent);
        OwnerBack back(owner);
        Waiting<QInputDialog> dialog(new OnScreen<QInputDialog>(owner));
        dialog->setWindowTitle(r.title.isEmpty() ? QApplication::applicationDisplayName() : r.title);
        dialog->setLabelText(r.prompt);
        dialog->setTextValue(r.defaultText);
        dialog->setTextEchoMode(QLineEdit::Normal);
        if (dialog.exec(back).value_or(QDialog::Rejected) != QDialog::Accepted)
            return std::nullopt;
        return dialog->textValue();
    }

    std::optional<QString> file(const FileRequest &r) override
    {
        QWidget *owner = messageOwner(r.parent);
        OwnerBack back(owner);
        // The dialog of this program (not one of the desktop's), so that it
        // waits in front of the program's windows like every other dialog.
        QFileDialog::Options options = QFileDialog::DontUseNativeDialog;
        Waiting<QFileDialog> dialog(new OnScreen<QFileDialog>(owner, r.title, r.initialPath));
        if (r.mode == FileRequest::Folder) {
            dialog->setFileMode(QFileDialog::Directory);
            options |= QFileDialog::ShowDirsOnly;
        } else {
            dialog->setFileMode(r.mode == FileRequest::Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
            dialog->setAcceptMode(r.mode == FileRequest::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
            // The extension goes on before the dialog checks the name, so
            // that its question before replacing a file sees the file that
            // will be written (the same rule as withDefaultSuffix).
            if (r.mode == FileRequest::Save)
                dialog->setDefaultSuffix(r.defaultSuffix);
            // The list shows each description once; its bracketed patterns
            // choose the files.
            options |= QFileDialog::HideNameFilterDetails;
            dialog->setNameFilters(r.filters);
            if (r.filterIndex >= 0 && r.filterIndex < r.filters.size())
                dialog->selectNameFilter(r.filters[r.filterIndex]);
        }
        dialog->setOptions(options);
        if (dialog.exec(back).value_or(QDialog::Rejected) != QDialog::Accepted)
            return std::nullopt;
        const QString path = dialog->selectedFiles().value(0);
        if (path.isEmpty())
            return std::nullopt;
        return path;
    }

    std::optional<QFont> font(const FontRequest &r) override
    {
        QWidget *owner = messageOwner(r.parent);
        OwnerBack back(owner);
        Waiting<QFontDialog> dialog(new OnScreen<QFontDialog>(owner));
        dialog->setCurrentFont(r.initial);
        if (!r.title.isEmpty())
            dialog->setWindowTitle(r.title);
        if (dialog.exec(back).value_or(QDialog::Rejected) != QDialog::Accepted)
            return std::nullopt;
        return dialog->selectedFont();
    }

    std::optional<QColor> color(const ColorRequest &r) override
    {
        QWidget *owner = messageOwner(r.parent);
        OwnerBack back(owner);
        Waiting<QColorDialog> dialog(new OnScreen<QColorDialog>(owner));
        if (!r.title.isEmpty())
            dialog->setWindowTitle(r.title);
        dialog->setCurrentColor(r.initial);
        if (dialog.exec(back).value_or(QDialog::Rejected) != QDialog::Accepted)
            return std::nullopt;
        const QColor c = dialog->selectedColor();
        if (!c.isValid())
            return std::nullopt;
        return c;
    }
};

} // namespace

void installWidgetDialogs()
{
    static WidgetDialogs provider;
    setDialogProvider(&provider);
}

} // namespace plat::ui
