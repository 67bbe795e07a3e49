#pragma once
// Selection and replacement in the record window's text boxes, by character
// positions of the box's text (a line break counts as one character).

#include <QString>

class QWidget;

namespace common {
class TextBox;
}

namespace shell {

struct TextSelection {
    qsizetype start = 0;
    qsizetype length = 0;
    QString text;
};

TextSelection selectionOf(const common::TextBox *box);
// Selects length characters from start (clamped to the text).
void select(common::TextBox *box, qsizetype start, qsizetype length);
// Puts text in place of the selection as one undoable step; the caret ends
// after the inserted text.
void replaceSelected(common::TextBox *box, const QString &text);

// Hourglass and a disabled window while an operation runs.
class BusyWindow {
public:
    explicit BusyWindow(QWidget *w);
    ~BusyWindow();
    BusyWindow(const BusyWindow &) = delete;
    BusyWindow &operator=(const BusyWindow &) = delete;

private:
    QWidget *m_w;
};

} // namespace shell
