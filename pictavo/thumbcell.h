#pragma once
// The thumbnail of a grid cell: shows its picture as it is, also while the
// window is disabled for a build (a disabled label would grey it).

#include <QLabel>

namespace pictavo {

class ThumbLabel : public QLabel {
    Q_OBJECT
public:
    explicit ThumbLabel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pictavo
