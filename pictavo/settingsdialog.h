#pragma once
// The settings dialog of the picture browser: the eleven keys of the grid,
// the link list, the minimise button and the viewer, on two pages.

#include <cstdint>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabBar;

namespace pictavo {

class ThumbnailGridWindow;

// The largest row count, not above `picked`, whose cells stay taller than
// 1264 twips on a screen screenHeight twips high (`picked` when none does).
int checkedRowCount(int picked, int screenHeight);

// Replaces the save point 1.INI beside the settings file by a copy of it
// (through a temporary file). False when a step failed, with the file it
// failed on in failedFile and the errno in error; neither file is read or
// written through a symbolic link.
bool writeSavePoint(const QString &iniPath, QString *failedFile = nullptr, int *error = nullptr);

class SettingsDialog : public QWidget {
    Q_OBJECT
public:
    explicit SettingsDialog(ThumbnailGridWindow *main);

    QTabBar *TabStrip1 = nullptr;
    QWidget *FrameList1_0 = nullptr, *FrameList1_1 = nullptr, *FrameList1_2 = nullptr;
    QComboBox *cbo0 = nullptr;                                     // rows
    QComboBox *cbo1 = nullptr;                                     // slide-show seconds
    QPushButton *btn0 = nullptr, *btn1 = nullptr, *btn2 = nullptr; // Save, Cancel, Check
    QPushButton *cmb0 = nullptr, *cmb1 = nullptr;                  // grid and selection colours
    QCheckBox *Check[8] = {};                                      // index 5 is not used
    std::int16_t CheckedRows = 0;
    int ShownPage = 1;

    QColor buttonColour(QPushButton *b) const;
    void setButtonColour(QPushButton *b, const QColor &c);

    void cbo0_Click();
    void btn2_Click();
    void cmb_Click(QPushButton *b);
    void TabStrip1_Click(int index);
    void btn0_Click();
    void btn1_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void finish();
    ThumbnailGridWindow *m_main;
    bool m_finished = false;
};

} // namespace pictavo
