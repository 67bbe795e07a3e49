#pragma once
// frmPad: the chooser's window. It has no caption bar and wears the skin that
// is chosen in its list, so the window itself is the preview: its size,
// region and painted frame come from the skin's edge bitmaps.

#include "common/skin/docking.h"
#include "common/skin/skin.h"

#include <cstdint>
#include <memory>
#include <QColor>
#include <QPixmap>
#include <QRegion>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace skinpick {

class ChooserWindow : public QWidget {
    Q_OBJECT
public:
    ChooserWindow();
    ~ChooserWindow() override;

    QWidget *picClientArea = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *lstSkins = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *cmbExit = nullptr;
    QPushButton *bMin = nullptr;
    QTimer Timer1; // once, after the start: places the title buttons

    std::unique_ptr<skin::DockingHandler> Dock;
    skin::Edges EdgeBitmaps;
    std::int32_t TilesX = 0;
    std::int32_t TilesY = 0;
    bool FillingList = false;
    QStringList SkinNames;
    QString SkinToDelete;

    // The load handler: list, frameless, centred, on top.
    void load();
    // Loads the edge bitmaps of the current skin folder; throws.
    void LoadSkin();
    // Sizes the window and its client area from the skin and sets the region.
    void SetPadSize();
    // Fills the list and selects the current skin.
    void FillSkinList();
    // The skin folders into SkinNames; the index of the current skin, or 0.
    int ListSkinFolders();

    // A click on the list: preview the selected skin.
    void lstSkins_Click();
    // Places the close and minimise buttons; the skin's pictures when it has
    // both. Throws when they cannot be loaded.
    void placeTitleButtons();
    void Timer1_Timer();
    void Command3_Click();
    void cmbExit_Click();
    void bMin_Click();

    // Set by a hand-over: the window closes without keeping the choice.
    bool handedOver = false;

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Deletes the skin folder; false when it is there and could not be
    // deleted (whole or in part).
    bool deleteSkinFolder(const QString &name);
    void selectEntry(int index);

    QColor m_back;
    QRegion m_region;
    bool m_sizing = false;
    bool m_dragging = false;
    bool m_rightEdge = false;
    bool m_bottomEdge = false;
};

} // namespace skinpick
