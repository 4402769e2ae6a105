#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

// Answers every message window while it lives, so no test blocks on a modal window, and keeps
// what each one said. Presses come from `answers` in order, then `defaultAnswer`.
class MessageRecorder {
public:
    struct Message {
        QString title;
        QString text;
        QStringList buttons; // visible captions, 按钮1 first
        bool keepOnTop = false;
    };

    explicit MessageRecorder(int defaultAnswer = 1);
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void queueAnswer(int press) { m_answers.push_back(press); }
    const std::vector<Message>& messages() const { return m_messages; }
    void clear() { m_messages.clear(); }

private:
    std::vector<Message> m_messages;
    std::deque<int> m_answers;
    int m_defaultAnswer;
};
