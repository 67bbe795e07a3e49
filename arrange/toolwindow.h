#pragma once
// The tool window of the layout designer: the lists of the mock-up's objects,
// the searchable field names, fonts and colours, the interface size and the
// history options, the import, and "Stand up" and "Cancel".

#include "arrange/mockupwindow.h"
#include "common/controls.h"

#include <array>
#include <QWidget>

class QComboBox;
class QPushButton;
class QTabBar;

namespace arrange {

class ToolWindow : public QWidget, public ToolWindowLink {
    Q_OBJECT
public:
    explicit ToolWindow(QWidget *owner);

    // The buttons bFont of the fonts and colours page, by index: four font
    // buttons, a swatch per colour (it opens the colour dialog and shows the
    // colour chosen) and the copy swatches, which give a row the form colour
    // (or, for the options, the radio fields' colour).
    enum StyleButton : int {
        LabelsFont = 0,
        LabelBackSwatch = 1,
        LabelTextSwatch = 2,
        TextBoxBackSwatch = 3,
        TextBoxTextSwatch = 4,
        CheckBoxBackSwatch = 5,
        FormBackSwatch = 6,
        TextBoxesFont = 7,
        CheckBoxTextSwatch = 8,
        CheckBoxesFont = 9,
        OptionBackSwatch = 10,
        OptionTextSwatch = 11,
        OptionsFont = 12,
        RadioFieldBackSwatch = 13,
        LabelBackCopy = 14,
        TextBoxBackCopy = 15,
        CheckBoxBackCopy = 16,
        OptionBackCopy = 17,
        RadioFieldBackCopy = 18,
        PanelBackSwatch = 19,
        EditBarBackSwatch = 20,
        PanelBackCopy = 21,
        EditBarBackCopy = 22,
        CounterTextSwatch = 23,
        StyleButtonCount = 24
    };

    // What the mock-up asks of it.
    void openPanel(PanelKind kind) override;
    void showObjectVisible(PanelKind kind, int index, bool visible) override;
    void setCopySwatches(std::int32_t formColour) override;
    void setFieldName(int i, const QString &name) override;
    void setAskBeforeDeleting(int value) override;
    void showOwned() override;

    // Public members.
    void pVisible();
    void pSelText(int i);
    void pSelField(int i);
    void pSelLabel(int i);
    void pCh();
    void pRb();
    void pL();
    void pF();
    void pT();
    void pIM();

    // Handlers that other parts of the designer run.
    void formActivate();
    void bFormClick();
    void bForm2Click();
    void bFontClick(int index);
    void comboClick();
    void tabClick(int tab);
    void btxtClick(int i);
    void bLabelClick(int i);
    void toolClick(int i);
    void tool2Click(int i);
    void rfbtnClick(int i);
    void bImageClick();
    void standUp();
    void cancel();

    double winTop() const { return m_top; }
    double winLeft() const { return m_left; }
    void setWinTop(double t);
    void setWinLeft(double t);
    int shownPage() const { return ShownPage; }

    // A swatch's or object button's back colour as the system's value.
    static std::int32_t backValue(const QPushButton *b);
    static void setBackValue(QPushButton *b, std::int32_t value);

    QTabBar *TabStrip1 = nullptr;
    std::array<QFrame *, 8> FrameList1{}; // 1..7
    std::array<QPushButton *, 17> btxt{}, bLabel{};
    std::array<QPushButton *, 30> tool{};
    std::array<QPushButton *, 48> tool2{};
    std::array<QPushButton *, 8> rfbtn{};
    QPushButton *bImage = nullptr;
    std::array<common::TextBox *, 7> TextF{};
    common::CheckBox *Check1 = nullptr, *Check2 = nullptr, *Check3 = nullptr;
    QComboBox *Combo = nullptr, *Combo1 = nullptr;
    std::array<QPushButton *, StyleButtonCount> bFont{};
    QPushButton *bForm = nullptr, *bForm2 = nullptr, *bStandUp = nullptr, *bCancel = nullptr, *bHelp = nullptr,
                *btnBrowse = nullptr;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    // The window's designed height, frame included.
    static constexpr int OuterHeightTwips = 4740;

    void build();
    void load();
    void fitOuterHeight();
    void pSelCheck(int i);
    void pSelOption(int i);
    void pSelImage();
    void placeMarker(QFrame *marker, QWidget *object, double dh, double dw);
    bool writeLayout(int *error);
    void pleaseWait(bool mockupToo);
    void endWait();

    int ShownPage = 1;
    double m_top = 0, m_left = 0;
    bool m_comboFilling = false;
};

ToolWindow &toolWindow();

} // namespace arrange
