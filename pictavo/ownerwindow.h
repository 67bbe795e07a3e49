#pragma once
// The owner window: the program's object, never shown. Its caption is the
// title of the main window, which carries the program's one taskbar entry;
// it hides and shows the other windows when the main window is minimised and
// restored (by the program's minimise commands, from the taskbar entry, the
// window list or Alt+Tab), and its unload is the close from that entry.

#include <cstdint>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace pictavo {

class ThumbnailGridWindow;

// A window of the program with this property set refuses a minimise of its
// own; the owner does not take it for a minimise of the program.
inline constexpr const char *KeepsItsPlaceProperty = "pictavoKeepsItsPlace";

class OwnerWindow : public QWidget {
    Q_OBJECT
public:
    explicit OwnerWindow(QWidget *parent = nullptr);

    void load();
    ThumbnailGridWindow *form1() const { return m_form1; }
    void resizeHandler();
    // Minimises the program (the main window and every window over it);
    // viewerMode says which viewer was in front.
    void minimise(std::uint8_t viewerMode);
    // True while the program is minimised.
    bool programMinimised() const;

    // The window manager's close of the main window (Alt+F4, the taskbar
    // entry's Close): the viewer's close while it shows, else the program's
    // unload.
    void windowManagerClose();

    // The window that takes the keys: a modal window that waits for an
    // answer, else the main window (the viewer inside it while it shows).
    QWidget *windowInFront() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // A window of the program minimised by the window manager on its own.
    void windowMinimised(QWidget *window);

    ThumbnailGridWindow *m_form1 = nullptr;
    bool m_restoring = false;
    // Hidden with the grid by a minimise, shown again by the restore.
    QList<QPointer<QWidget>> m_hiddenWindows;
};

// Start-up: the settings file of the folder, the install folder from the
// per-user store, then the owner window (which shows the main window).
OwnerWindow *Main(const QString &ownFolder);

} // namespace pictavo
