#pragma once
// RESTORE's window: three buttons ("Last", "Before Last", "First") and the
// progress panel of a restore run.

#include <QPixmap>
#include <QWidget>

class QGroupBox;
class QLabel;
class QProgressBar;
class QTimer;
class QToolButton;

namespace common::ui {
class XPButton;
}

namespace restore {

class RestoreWindow : public QWidget {
    Q_OBJECT
public:
    // folder: RESTORE's own folder (the database's resource folder).
    RestoreWindow(const QString &folder, const QString &appName, QWidget *parent = nullptr);

    common::ui::XPButton *button(int index) const { return m_btn[index]; }
    int restoreStep() const { return m_step; }
    bool running() const;

    void startRestore(int mode);

signals:
    void finished();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // The window's decoration under its controls.
    void paintEvent(QPaintEvent *event) override;

private:
    void timer1Tick();
    void timer2Tick();

    QString m_folder;
    QString m_appName;
    int m_mode = 0;
    int m_step = 0;
    int m_closeTimeout = 5000; // time allowed to a program to close before it is ended
    common::ui::XPButton *m_btn[3] = {};
    QLabel *m_label1;
    QGroupBox *m_frame1;
    QProgressBar *m_progress;
    QToolButton *m_imgBtn[2] = {};
    QTimer *m_timer1, *m_timer2;
    QPixmap m_decoration;
};

} // namespace restore
