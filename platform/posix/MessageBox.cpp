#include "platform/MessageBox.h"

#include "platform/TextCodec.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

std::mutex g_handlerLock;
MessageBoxHandler g_handler;

void WriteToStderr(const MessageBoxText& box)
{
    std::string line = GbkToUtf8(box.caption) + ": " + GbkToUtf8(box.text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

void ShowMessageBox(std::string_view caption, std::string_view text, MessageBoxIcon icon)
{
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

}  // namespace platform
