/*
 * Shows messages and yes/no questions through replaceable handlers, falling back to stderr when
 * none is installed. The Set functions swap a handler in and return the previous one. Showing or
 * asking copies the current handler under the shared lock, then calls it with the lock released.
 */
#include "platform/MessageBox.h"

#include "platform/TextCodec.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

std::mutex g_handlerLock;
MessageBoxHandler g_handler;
QuestionHandler g_questionHandler;

void WriteToStderr(const MessageBoxText& box)
{
    std::string line = GbkToUtf8(box.caption) + ": " + GbkToUtf8(box.text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

void ShowMessageBox(std::string_view caption, std::string_view text, MessageBoxIcon icon)
{
    // Copied so that the call runs unlocked: a handler that itself calls SetMessageBoxHandler
    // would otherwise deadlock on the non-recursive mutex.
    MessageBoxHandler handler;
    {
        std::lock_guard<std::mutex> guard(g_handlerLock);
        handler = g_handler;
    }
    MessageBoxText box{std::string(caption), std::string(text), icon};
    if (handler)
        handler(box);
    else
        WriteToStderr(box);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard<std::mutex> guard(g_handlerLock);
    MessageBoxHandler previous = std::move(g_handler);
    g_handler = std::move(handler);
    return previous;
}

bool AskYesNo(std::string_view caption, std::string_view text, MessageBoxIcon icon)
{
    QuestionHandler handler;
    {
        std::lock_guard<std::mutex> guard(g_handlerLock);
        handler = g_questionHandler;
    }
    MessageBoxText box{std::string(caption), std::string(text), icon};
    if (handler)
        return handler(box);
    // With no handler to answer, the question is only written out and counts as "no".
    WriteToStderr(box);
    return false;
}

QuestionHandler SetQuestionHandler(QuestionHandler handler)
{
    std::lock_guard<std::mutex> guard(g_handlerLock);
    QuestionHandler previous = std::move(g_questionHandler);
    g_questionHandler = std::move(handler);
    return previous;
}

}  // namespace platform
