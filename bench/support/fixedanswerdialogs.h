#pragma once
// The dialogs of a benchmark run: no window ever opens. Every message box
// gets one fixed answer; input, file, font and colour dialogs are cancelled.

#include "platform/dialogs.h"

#include <QtGlobal>

namespace bench {

class FixedAnswerDialogs : public plat::DialogProvider {
public:
    // answer: what every message box returns; logMessages: each message
    // box's text goes to the log as a warning.
    explicit FixedAnswerDialogs(int answer = plat::vbOK, bool logMessages = false)
        : m_answer(answer), m_logMessages(logMessages)
    {
    }

    int message(const plat::MessageRequest &r) override
    {
        if (m_logMessages)
            qWarning("message: %s", qPrintable(r.text));
        return m_answer;
    }
    std::optional<QString> input(const plat::InputRequest &) override { return std::nullopt; }
    std::optional<QString> file(const plat::FileRequest &) override { return std::nullopt; }
    std::optional<QFont> font(const plat::FontRequest &) override { return std::nullopt; }
    std::optional<QColor> color(const plat::ColorRequest &) override { return std::nullopt; }

private:
    int m_answer;
    bool m_logMessages;
};

} // namespace bench
