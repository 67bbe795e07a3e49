/*
 * Reads, sets and replaces the selection of a text box whose inner editor is either a
 * QPlainTextEdit or a QLineEdit. Each function asks for the editor's type and does the same job
 * through that class; with another editor the selection reads as empty and changes do nothing.
 */
#include "main/shell/findreplacewindow_text.h"

#include "common/controls.h"

#include <algorithm>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace shell {

TextSelection selectionOf(const common::TextBox *box)
{
    TextSelection s;
    if (auto *multi = qobject_cast<const QPlainTextEdit *>(box->editor())) {
        const QTextCursor c = multi->textCursor();
        s.start = c.selectionStart();
        s.length = c.selectionEnd() - c.selectionStart();
        // Cut from the plain text because QTextCursor::selectedText would give U+2029 in place of
        // line breaks.
        s.text = multi->toPlainText().mid(s.start, s.length);
    } else if (auto *line = qobject_cast<const QLineEdit *>(box->editor())) {
        // QLineEdit reports -1 as the start when nothing is selected, so the caret position stands
        // in.
        s.start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        s.length = line->selectedText().size();
        s.text = line->selectedText();
    }
    return s;
}

void select(common::TextBox *box, qsizetype start, qsizetype length)
{
    if (auto *multi = qobject_cast<QPlainTextEdit *>(box->editor())) {
        QTextCursor c = multi->textCursor();
        const int end = multi->document()->characterCount() - 1; // without the closing paragraph mark
        const int from = int(std::clamp<qsizetype>(start, 0, end));
        // In a text of 10 characters, start 8 and length 5 select 8 to 10.
        const int to = int(std::clamp<qsizetype>(start + length, from, end));
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        multi->setTextCursor(c);
    } else if (auto *line = qobject_cast<QLineEdit *>(box->editor())) {
        const qsizetype n = line->text().size();
        const int from = int(std::clamp<qsizetype>(start, 0, n));
        const int to = int(std::clamp<qsizetype>(start + length, from, n));
        line->setSelection(from, to - from);
    }
}

void replaceSelected(common::TextBox *box, const QString &text)
{
    if (auto *multi = qobject_cast<QPlainTextEdit *>(box->editor())) {
        QTextCursor c = multi->textCursor();
        c.insertText(text);
        multi->setTextCursor(c);
    } else if (auto *line = qobject_cast<QLineEdit *>(box->editor())) {
        line->insert(text);
    }
}

} // namespace shell
