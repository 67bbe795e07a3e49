#pragma once
// The creator's window: the database name, the parent folder, the shortcut
// and edition choices, and "create".

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace creator {

class CreatorWindow : public QWidget {
    Q_OBJECT
public:
    // Records installFolder as the install folder of the system.
    explicit CreatorWindow(const QString &installFolder, QWidget *parent = nullptr);

    QString installFolder() const { return m_install; }
    // Where the shortcut goes (the user's desktop unless set).
    void setDesktopFolder(const QString &folder) { m_desktop = folder; }
    void setParentFolder(const QString &folder);

    // The creation of "create". Returns true when the database was made
    // (the new program has then been started and the window hidden).
    bool create();
    // The folder dialog of "Browse".
    void browse();

signals:
    // The program ends.
    void finished();

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void revealControls();
    void updateNext();
    void restoreCursor();

    QString m_install;
    QString m_desktop;
    QImage m_picture;
    QLabel *m_label1, *m_label2, *m_label3, *m_txtFolder;
    QLineEdit *m_text1;
    QPushButton *m_bBrowse, *m_bNext, *m_cmdExit, *m_btn;
    QCheckBox *m_check0, *m_check1;
    QTimer *m_timer1;
};

} // namespace creator
