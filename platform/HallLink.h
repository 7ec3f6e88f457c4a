#pragma once
// The link to the hall program: a Unix-domain stream socket "hall-<hall window id>" in a
// private link folder ($XDG_RUNTIME_DIR/zabrik/, else zabrik-<uid> in the temporary
// folder; mode 0700, refused unless only its owner, the user, may enter it). Both ends
// check that the peer runs as the same user. Frames are those of HallLinkFrames.h.
//
// A reader thread per link turns every incoming frame into a post to the thread queue
// registered for its target window id: copy data as the window host's copy-data record
// (kCopyDataMessage with an owned CopyData whose number is the kind; param1 the sender's
// wParam, param2 the target window), posted messages under their own number (param1
// wParam, param2 lParam).
// Frames for ids nobody registered go to the default queue, or are dropped without one.

#include "platform/HallLinkFrames.h"
#include "platform/WindowHost.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Posted to the default queue once the link is down.
constexpr uint32_t MSG_HALL_LINK_CLOSED = 0x7F48;

constexpr std::chrono::milliseconds kHallSendTimeout{5000};

class HallLink {
public:
    virtual ~HallLink() = default;

    // Up until the other end closes, a frame breaks the rules or Close is called.
    virtual bool IsConnected() const = 0;
    // Written and forgotten; false when the link is down.
    virtual bool Post(uint32_t target, uint32_t message, int32_t wParam, int32_t lParam) = 0;
    // True when the whole record was written within the timeout; a record cut short
    // breaks the link.
    virtual bool SendCopyData(uint32_t target, uint32_t kind, int32_t wParam, std::string_view bytes,
                              std::chrono::milliseconds timeout = kHallSendTimeout) = 0;
    virtual void RegisterWindow(uint32_t window, uint32_t queueId) = 0;
    virtual void UnregisterWindow(uint32_t window) = 0;
    virtual void SetDefaultQueue(uint32_t queueId) = 0;
    // The peer's process id from its hello (on the hall's end); 0 otherwise.
    virtual int32_t PeerProcessId() const = 0;
    // Closes the link and joins its reader. Closing twice is harmless.
    virtual void Close() = 0;
};

class HallLinkListener {
public:
    virtual ~HallLinkListener() = default;
    // Waits up to the timeout for a client of the same user and its hello; null (with a
    // reason) otherwise. The link starts with defaultQueue as its default queue, so that
    // frames the client sent right behind its hello reach it too.
    virtual std::unique_ptr<HallLink> Accept(std::chrono::milliseconds timeout, uint32_t defaultQueue,
                                             std::string& error) = 0;
};

// The link folder, created when missing; empty (with a reason) when it is refused.
std::string HallLinkFolder(std::string& error);
// The client's end: connects to the hall of that window id and says hello.
std::unique_ptr<HallLink> ConnectHallLink(uint32_t hallWindow, std::string& error);
// The hall's end: listens under that window id (the socket is removed with the listener).
std::unique_ptr<HallLinkListener> ListenHallLink(uint32_t hallWindow, std::string& error);

}  // namespace platform
