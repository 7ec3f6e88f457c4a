#pragma once
// Modal message boxes and questions. Texts are GBK. The window host installs the real handler; until
// then (and in tests) boxes go to the handler set here, by default a line on stderr.

#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class MessageBoxIcon { None, Information, Warning, Error };

struct MessageBoxText {
    std::string caption;  // GBK
    std::string text;     // GBK
    MessageBoxIcon icon;
};

using MessageBoxHandler = std::function<void(const MessageBoxText&)>;
// Answers a question box: true for Yes.
using QuestionHandler = std::function<bool(const MessageBoxText&)>;

// Shows a box with an OK button and returns when it is closed.
void ShowMessageBox(std::string_view caption, std::string_view text, MessageBoxIcon icon);
// Replaces the handler; returns the previous one. An empty handler restores the default.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
// Shows a box with Yes and No buttons; true when Yes was chosen. The default handler
// writes the question to stderr and answers No.
bool AskYesNo(std::string_view caption, std::string_view text, MessageBoxIcon icon);
QuestionHandler SetQuestionHandler(QuestionHandler handler);
// Installs the desktop's message boxes (SDL) as the handler; the window host calls it once
// SDL's video is up.
void UseSystemMessageBoxes();

}  // namespace platform
