#include "platform/ui/widgetdialogs.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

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

// While a dialog is open; when it closes, the window it belongs to is in
// front and active again (the window manager may have handed the focus to
// another window of the program meanwhile).
class OwnerBack {
public:
    explicit OwnerBack(QWidget *owner) : m_owner(owner) {}
    ~OwnerBack()
    {
        if (!m_owner || !m_owner->isVisible() || m_owner->isMinimized())
            return;
        m_owner->raise();
        m_owner->activateWindow();
    }
    OwnerBack(const OwnerBack &) = delete;
    OwnerBack &operator=(const OwnerBack &) = delete;

private:
    QPointer<QWidget> m_owner;
};

class WidgetDialogs final : public DialogProvider {
public:
    int message(const MessageRequest &r) override
    {
        QWidget *owner = messageOwner(r.parent);
        const OwnerBack back(owner);
        QMessageBox box(owner);
        box.setObjectName(QStringLiteral("MessageBox"));
        box.setWindowTitle(r.title.isEmpty() ? QStringLiteral(" ") : r.title);
        box.setText(r.text);
        switch (r.style & 0x70) {
        case vbCritical:
            box.setIcon(QMessageBox::Critical);
            break;
        case vbQuestion:
            box.setIcon(QMessageBox::Question);
            break;
        case vbExclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case vbInformation:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            box.setIcon(QMessageBox::NoIcon);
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
        box.setStandardButtons(all);
        const int defaultIndex = (r.style & vbDefaultButton3) ? 2 : (r.style & vbDefaultButton2) ? 1 : 0;
        if (defaultIndex < buttons.size())
            box.setDefaultButton(buttons[defaultIndex].button);
        // A box stays above a topmost owner, which would else cover it.
        if ((r.style & vbSystemModal) || (owner && (owner->windowFlags() & Qt::WindowStaysOnTopHint)))
            box.setWindowFlag(Qt::WindowStaysOnTopHint);
        const auto clicked = QMessageBox::StandardButton(box.exec());
        for (const Button &b : buttons)
            if (b.button == clicked)
                return b.result;
        // Closed with Escape or the close box: the cancel-like answer.
        for (int result : {vbCancel, vbNo, vbIgnore})
            for (const Button &b : buttons)
                if (b.result == result)
                    return result;
        return buttons.front().result;
    }

    std::optional<QString> input(const InputRequest &r) override
    {
        QWidget *owner = messageOwner(r.parent);
        const OwnerBack back(owner);
        bool ok = false;
        const QString text =
            QInputDialog::getText(owner, r.title.isEmpty() ? QApplication::applicationDisplayName() : r.title, r.prompt,
                                  QLineEdit::Normal, r.defaultText, &ok);
        if (!ok)
            return std::nullopt;
        return text;
    }

    std::optional<QString> file(const FileRequest &r) override
    {
        QWidget *owner = messageOwner(r.parent);
        const OwnerBack back(owner);
        if (r.mode == FileRequest::Folder) {
            const QString folder = QFileDialog::getExistingDirectory(owner, r.title, r.initialPath);
            if (folder.isEmpty())
                return std::nullopt;
            return folder;
        }
        const QString filter = r.filters.join(QLatin1String(";;"));
        QString selected =
            r.filterIndex >= 0 && r.filterIndex < r.filters.size() ? r.filters[r.filterIndex] : QString();
        // The list shows each description once; its bracketed patterns
        // choose the files.
        const auto options = QFileDialog::HideNameFilterDetails;
        const QString path =
            r.mode == FileRequest::Open
                ? QFileDialog::getOpenFileName(owner, r.title, r.initialPath, filter, &selected, options)
                : QFileDialog::getSaveFileName(owner, r.title, r.initialPath, filter, &selected, options);
        if (path.isEmpty())
            return std::nullopt;
        return path;
    }

    std::optional<QFont> font(const FontRequest &r) override
    {
        QWidget *owner = messageOwner(r.parent);
        const OwnerBack back(owner);
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, r.initial, owner, r.title);
        if (!ok)
            return std::nullopt;
        return f;
    }

    std::optional<QColor> color(const ColorRequest &r) override
    {
        QWidget *owner = messageOwner(r.parent);
        const OwnerBack back(owner);
        const QColor c = QColorDialog::getColor(r.initial, owner, r.title);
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
