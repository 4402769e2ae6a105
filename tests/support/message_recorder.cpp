/*
 * Installs a message-window hook for the recorder's lifetime. For each window it copies the title,
 * the text label, the captions of the visible buttons in button order and the stay-on-top flag. It
 * then answers with the oldest queued press, or with the default once the queue is empty; the
 * destructor resets the hook to an empty function.
 */
#include "support/message_recorder.h"

#include "ui/gui/message_window.h"

#include <QLabel>
#include <QPushButton>

MessageRecorder::MessageRecorder(int defaultAnswer) : m_defaultAnswer(defaultAnswer) {
    setMessageWindowHook([this](MessageWindow& window) {
        Message message;
        message.title = window.windowTitle();
        message.text = window.findChild<QLabel*>(QStringLiteral("透明标签_显示文本"))->text();
        for (const char* name : {"按钮1", "按钮2", "按钮3"}) {
            auto* button = window.findChild<QPushButton*>(QString::fromUtf8(name));
            if (button != nullptr && !button->isHidden()) {
                message.buttons << button->text();
            }
        }
        message.keepOnTop = window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        m_messages.push_back(message);
        if (m_answers.empty()) {
            return m_defaultAnswer;
        }
        int press = m_answers.front();
        m_answers.pop_front();
        return press;
    });
}

MessageRecorder::~MessageRecorder() {
    setMessageWindowHook({});
}
