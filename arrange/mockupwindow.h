#pragma once
// The mock-up of the record window: every object of the record window as a
// control that can be pressed, dragged and sized, the property panels of the
// selected object along the top, and the markers of the selection.

#include "arrange/designerstate.h"
#include "common/controls.h"
#include "platform/errors.h"

#include <array>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollBar;

namespace arrange {

// What the mock-up asks of its tool window, which loads at first use.
class ToolWindowLink {
public:
    virtual ~ToolWindowLink() = default;
    // Shows the panel of the object kind for the selected object.
    virtual void openPanel(PanelKind kind) = 0;
    // Colours an object's list button by its visibility (and shows a text
    // box's search name with it).
    virtual void showObjectVisible(PanelKind kind, int index, bool visible) = 0;
    // Loading: the copy swatches of the form colour, a search name, the
    // "ask before deleting" value.
    virtual void setCopySwatches(std::int32_t formColour) = 0;
    virtual void setFieldName(int i, const QString &name) = 0;
    virtual void setAskBeforeDeleting(int value) = 0;
    // Shows the window owned by the mock-up and runs its activation.
    virtual void showOwned() = 0;
};
// The tool window, loaded at its first use; unloading hides it at once and
// deletes it once back in the event loop. Both live with the tool window.
ToolWindowLink &toolWindowLink();
void unloadToolWindow();

// An outline drawn over other controls; the mouse goes through it.
class OutlineShape : public QFrame {
    Q_OBJECT
public:
    explicit OutlineShape(QWidget *parent);
    QColor borderColor() const { return m_border; }
    void setBorderColor(const QColor &c);
    void setFillColor(const QColor &c);

private:
    void restyle();
    QColor m_border = Qt::black;
    QColor m_fill; // invalid: transparent
};

class MockupWindow : public QWidget {
    Q_OBJECT
public:
    MockupWindow();
    ~MockupWindow() override;

    // Public members.
    bool FileExists(const QString &path) const;
    void pLoadset();
    void pLoad();
    void pPosition();
    void pFFFFont();
    void pFFFFont2();
    void pFFFFont3();
    void pFFFFont4();
    void poClear();

    void ShowInterfaceSmall();
    void ShowInterfaceMiddle();
    void ShowInterfaceLarge();

    // Takes the place and size the user gave the window through the window
    // manager.
    void takeWindowGeometry();
    // The window's place and outer size in twips, kept exactly as set.
    double winTop() const { return m_top; }
    double winLeft() const { return m_left; }
    double winWidth() const { return m_width; }
    double winHeight() const { return m_height; }
    void setWinWidth(double t);
    void setWinHeight(double t);
    QColor backColor() const { return m_back; }
    void setBackColor(const QColor &c);

    // Activation: scroll bar maxima and, once after each load, the object
    // buttons of the tool window coloured by visibility.
    void formActivate();
    // The mouse over the window's background.
    void formMouseMove();
    // Whether the close started the database program (false: it could not).
    bool appStarted() const { return m_appStarted; }
    // A run-time error no handler takes: reported, then the designer ends
    // without writing anything further and without starting the program.
    void endAfterError(const plat::RuntimeError &e);
    // Runs step; a run-time error it raises ends the designer as above.
    template <typename Step> void guarded(Step &&step)
    {
        try {
            step();
        } catch (const plat::RuntimeError &e) {
            endAfterError(e);
        }
    }

    // Mock-up objects.
    std::array<common::TextBox *, 17> Text1{};
    std::array<common::AutoLabel *, 18> Label1{};
    std::array<common::CheckBox *, 30> Check{};
    std::array<common::OptionButton *, 48> rbtn{};
    std::array<common::Panel *, 8> Rfield{};
    QFrame *Image1 = nullptr;
    // Auxiliary objects.
    std::array<common::Panel *, 8> Frame{};
    QLabel *Picture1 = nullptr;
    std::array<OutlineShape *, 3> Shape2{};
    std::array<OutlineShape *, 8> Shape1{};
    QFrame *T = nullptr;
    std::array<QFrame *, 8> T2{};
    OutlineShape *Share1 = nullptr;
    std::array<OutlineShape *, 8> RBShape{};
    common::AutoLabel *ContrLabel = nullptr;
    QTimer Timer1; // once, after the start: colours the buttons and shows the tool window
    QTimer Timer2; // blinks the selection outlines red and yellow

    // Property panels.
    std::array<QScrollBar *, 11> Scroll{};
    common::CheckBox *Check1 = nullptr, *Check2 = nullptr, *Check3 = nullptr, *Check4 = nullptr, *Check5 = nullptr,
                     *Check6 = nullptr, *Check7 = nullptr, *Check8 = nullptr, *Check14 = nullptr, *Checked = nullptr,
                     *Checked2 = nullptr;
    common::TextBox *Text0 = nullptr, *titlecheck = nullptr, *titlecheck2 = nullptr;
    QFrame *FrametxtName = nullptr;
    std::array<QLabel *, 16> Label906{};
    std::array<QPushButton *, 4> b1{}, b1i{}, b1t{}, bch{}, brb{}, brf{};

Q_SIGNALS:
    // The mock-up has closed; the program ends.
    void unloaded();

protected:
    void closeEvent(QCloseEvent *e) override;
    bool event(QEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ObjectRef {
        PanelKind kind;
        int index;
        QWidget *widget;
    };
    void build();
    void buildPanels();
    void connectPanels();
    void watch(QWidget *w, PanelKind kind, int index);
    void applyInterfaceSize();
    void showInterface(const QString &file, double shape0, double shape2);
    void applyWindowGeometry();
    void fitToFrame();
    QFrame *markerFor(const ObjectRef &o) const;
    void press(const ObjectRef &o, int button, double x, double y);
    void moveOver(const ObjectRef &o, int buttons, double x, double y);
    void release(const ObjectRef &o);
    void park(QWidget *w, int index, bool inField);
    void timer2Tick();

    double m_top = 0, m_left = 0, m_width = 8055, m_height = 7000;
    QColor m_back;
    double GrabX = 0, GrabY = 0;
    bool DragArmed = false;
    bool m_pressed = false;
    bool m_appStarted = false;
    bool m_failed = false;
    bool m_applying = false;
    QPoint m_appliedPos;   // the place last given to the window, in pixels
    QSize m_appliedClient; // the inner size last given to it
    // The size was given before the window manager had framed the window:
    // its frame is taken off once it is known.
    bool m_sizeAwaitsFrame = false;
    QHash<QObject *, ObjectRef> m_objects;
};

// The single instances, created on first use.
MockupWindow &mockupWindow();
bool mockupWindowLoaded();
void unloadMockupWindow();

// Screen size in twips.
double screenWidthTwips();
double screenHeightTwips();

} // namespace arrange
