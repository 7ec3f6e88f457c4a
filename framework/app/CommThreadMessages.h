#pragma once
// The communication thread's posted messages, by their numbers.

#include <cstdint>

// param1: the queue id of the window that network messages go to from now on.
constexpr uint32_t MSG_COMM_SET_TARGET = 0x854D;
// Leave the thread's loop.
constexpr uint32_t MSG_COMM_QUIT = 0x854E;
// The wait bar: a payload of std::string (GBK) shows that text, for param1 seconds
// (0: until the next); no payload hides the bar.
constexpr uint32_t MSG_COMM_WAIT_TEXT = 0x8550;
// A copy-data record for the wait bar: a platform::CopyData payload (kind 14, the
// hall's sign answer; other kinds are dropped). The number is the window host's.
constexpr uint32_t MSG_COMM_COPY_DATA = 0x004A;
