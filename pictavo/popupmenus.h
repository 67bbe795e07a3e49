#pragma once
// The pop-up menus of the picture browser and the handlers of their items.
// The window itself is never shown; it only owns the menus.

#include <QMenu>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAction;

namespace pictavo {

class ThumbnailGridWindow;

class PopupMenus : public QWidget {
    Q_OBJECT
public:
    explicit PopupMenus(ThumbnailGridWindow *main);

    QMenu *mnumenu = nullptr;
    QAction *mnuAllist = nullptr, *mnuSllist = nullptr, *mnuSet = nullptr, *mnuHelp = nullptr, *mnuAbout = nullptr,
            *mnuMinimize = nullptr, *mnuExit = nullptr;
    QMenu *mnuLinkList = nullptr;
    QAction *mHllist = nullptr, *mnuEllist = nullptr, *mnuRllist = nullptr, *mnuFllist = nullptr, *mnuAz = nullptr,
            *mnuZa = nullptr, *mnuOfo2 = nullptr;
    QMenu *mnuSaveimg0 = nullptr;
    QAction *mnuFimg = nullptr, *mnuSaveimg00 = nullptr, *mDelselected = nullptr, *mnuImgI = nullptr;
    QMenu *mnuFimg0 = nullptr;
    QAction *mnuFimg00 = nullptr;

    // Opens a pop-up at a screen position without waiting for it.
    void popup(QMenu *menu, const QPoint &globalPos);
    QMenu *lastPopup() const { return m_lastPopup; }

    // The caption of the Show/Hide Link List item.
    void setLinkListShown(bool shown);

    void mnuSet_Click();
    void mnuHelp_Click();
    void mnuAbout_Click();
    void mnuRllist_Click();
    void mnuOfo2_Click();
    void mnuFimg_Click();
    void mnuSaveimg00_Click();
    void mnuImgI_Click();

private:
    ThumbnailGridWindow *m_main;
    QPointer<QMenu> m_lastPopup;
    QPointer<QWidget> m_about;
};

} // namespace pictavo
