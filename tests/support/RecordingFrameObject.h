/*
 * Stands in for the game frame and writes down what it is asked to do instead of showing it. The
 * three box operations fill one list, and most other operations go through Record into a list of
 * names and bytes. Sounds have a list of their own, while a notice board is entered both by name
 * and with its details. Each list keeps the order of the calls in it, but nothing ties the order
 * of one list to that of another.
 */
#pragma once
// A frame object that records the boxes it is asked to show.

#include "framework/frame/GameFrameBase.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

class RecordingFrameObject : public GameFrameBase {
public:
    // One shape for the three kinds of box; fields that a kind does not take keep their defaults,
    // so check kind before reading them.
    struct Box {
        std::string kind;  // "MessageBox", "TimedNotice" or "MessageBoxEx"
        std::string text;
        // The two events are filled for "MessageBox" alone.
        EngineMessage okEvent;
        EngineMessage cancelEvent;
        int seconds = 0;
        uint32_t flags = 0;
        std::string icon;
        // The link fields and the two pictures are filled for "MessageBoxEx" alone.
        std::string linkText;
        int linkKind = 0;
        std::string okPicture;
        std::string cancelPicture;
    };

    // Neither event is sent from here; a test that wants the player's answer takes the event from
    // the recorded box.
    void ShowMessageBox(const std::string& text, const EngineMessage& okEvent, const EngineMessage& cancelEvent,
                        int seconds, uint32_t flags, const std::string& icon) override
    {
        Box box;
        box.kind = "MessageBox";
        box.text = text;
        box.okEvent = okEvent;
        box.cancelEvent = cancelEvent;
        box.seconds = seconds;
        box.flags = flags;
        box.icon = icon;
        boxes.push_back(box);
    }
    // Goes into the same list as the other boxes, so a test can check which came first.
    void ShowTimedNotice(const std::string& text, int seconds, uint32_t flags, const std::string& icon) override
    {
        Box box;
        box.kind = "TimedNotice";
        box.text = text;
        box.seconds = seconds;
        box.flags = flags;
        box.icon = icon;
        boxes.push_back(box);
    }
    void ShowMessageBoxEx(const std::string& text, const std::string& linkText, int linkKind, int seconds,
                          uint32_t flags, const std::string& icon, const std::string& okPicture,
                          const std::string& cancelPicture) override
    {
        Box box;
        box.kind = "MessageBoxEx";
        box.text = text;
        box.linkText = linkText;
        box.linkKind = linkKind;
        box.seconds = seconds;
        box.flags = flags;
        box.icon = icon;
        box.okPicture = okPicture;
        box.cancelPicture = cancelPicture;
        boxes.push_back(box);
    }

    // The other operations: their name and the data they got.
    struct Call {
        // The operation's own name as spelled in the override, which tests compare against.
        std::string name;
        std::vector<uint8_t> data;
    };
    // Copies the bytes, so the caller's buffer may go away after the call. A null pointer gives an
    // entry with empty data, whatever the length; operations without data use the defaults for
    // that.
    void Record(const char* name, const uint8_t* data = nullptr, size_t length = 0)
    {
        Call call;
        call.name = name;
        if (data)
            call.data.assign(data, data + length);
        calls.push_back(std::move(call));
    }
    // Names in call order with repeats kept, so a test can compare a whole sequence at once: two
    // sign-ups and a withdrawal give "OnSignUpOk", "OnSignUpOk", "OnWithdrawn".
    std::vector<std::string> CallNames() const
    {
        std::vector<std::string> names;
        for (const Call& c : calls)
            names.push_back(c.name);
        return names;
    }

    // The overrides from here on keep the raw bytes without parsing them, so a test sees exactly
    // what was passed on.
    void OnEnterGameOk(const uint8_t* d, size_t n) override { Record("OnEnterGameOk", d, n); }
    void OnEnterLookOnOk(const uint8_t* d, size_t n) override { Record("OnEnterLookOnOk", d, n); }
    void OnEnterGameRunning(const uint8_t* d, size_t n) override { Record("OnEnterGameRunning", d, n); }
    void OnMatchSeatData(const uint8_t* d, size_t n) override { Record("OnMatchSeatData", d, n); }
    void OnMatchNoSignUp(const uint8_t* d, size_t n) override { Record("OnMatchNoSignUp", d, n); }
    void OnMatchWashout(const uint8_t* d, size_t n) override { Record("OnMatchWashout", d, n); }
    void OnMatchEnd(const uint8_t* d, size_t n) override { Record("OnMatchEnd", d, n); }
    void OnMatchLate(const uint8_t* d, size_t n) override { Record("OnMatchLate", d, n); }
    void OnMatchSystemCancel(const uint8_t* d, size_t n) override { Record("OnMatchSystemCancel", d, n); }
    void OnMatchSelfCancel(const uint8_t* d, size_t n) override { Record("OnMatchSelfCancel", d, n); }
    void OnMatchSignUpCheck(const uint8_t* d, size_t n) override { Record("OnMatchSignUpCheck", d, n); }
    void OnMatchRejected(const uint8_t* d, size_t n) override { Record("OnMatchRejected", d, n); }
    void OnMatchStarted(const uint8_t* d, size_t n) override { Record("OnMatchStarted", d, n); }
    // Takes no data, so its entry is a name with empty bytes.
    void RefreshPlayerDetail() override { Record("RefreshPlayerDetail"); }
    void OnSeatValueChanged(const uint8_t* d, size_t n) override { Record("OnSeatValueChanged", d, n); }
    void OnSubSystemEvent104(const uint8_t* d, size_t n) override { Record("OnSubSystemEvent104", d, n); }
    void OnSeatNamesChanged(const uint8_t* d, size_t n) override { Record("OnSeatNamesChanged", d, n); }
    // Entered twice: the name in calls, for its place among the other operations, and the text,
    // colour and size in noticeBoards.
    void ShowNoticeBoard(const std::string& text, uint32_t colour, int size) override
    {
        Record("ShowNoticeBoard");
        noticeBoards.push_back({text, colour, size});
    }
    void OnEliminationRound(const uint8_t* d, size_t n) override { Record("OnEliminationRound", d, n); }
    void OnMatchBegins(const uint8_t* d, size_t n) override { Record("OnMatchBegins", d, n); }
    void OnRestTables(const uint8_t* d, size_t n) override { Record("OnRestTables", d, n); }
    void OnNotify211241(const uint8_t* d, size_t n) override { Record("OnNotify211241", d, n); }
    void OnMatchFinished(const uint8_t* d, size_t n) override { Record("OnMatchFinished", d, n); }
    void OnNotify211191(const uint8_t* d, size_t n) override { Record("OnNotify211191", d, n); }
    void OnSignUpOk() override { Record("OnSignUpOk"); }
    void OnWithdrawn() override { Record("OnWithdrawn"); }
    void OnTablePlayers(const uint8_t* d, size_t n) override { Record("OnTablePlayers", d, n); }
    // The record is stored as it stands at the moment of the call; changes made to it afterwards
    // do not reach the entry. The record itself is left unchanged.
    void OnPlayerSeated(PlayerRecord& r) override { RecordPlayer("OnPlayerSeated", r); }
    void OnPlayerLeft(PlayerRecord& r) override { RecordPlayer("OnPlayerLeft", r); }
    void OnPlayerRemoved(PlayerRecord& r) override { RecordPlayer("OnPlayerRemoved", r); }
    void ShowExitRequestBox(const uint8_t* d, size_t n) override { Record("ShowExitRequestBox", d, n); }
    void OnTableData(const uint8_t* d, size_t n) override { Record("OnTableData", d, n); }
    // Kept in sounds and not in calls, so sounds do not disturb a check of CallNames. The event
    // argument is not recorded, and the result is 0 for any sound.
    uint32_t PlaySound(const char* name, int32_t repeat, const EngineMessage*) override
    {
        // A null name is stored as an empty string, because a std::string must not be built from a
        // null pointer.
        sounds.push_back({name ? name : "", repeat});
        return 0;
    }
    // Turns a player record into plain bytes for Record; the entry's size is therefore
    // sizeof(PlayerRecord).
    void RecordPlayer(const char* name, const PlayerRecord& record)
    {
        Record(name, reinterpret_cast<const uint8_t*>(&record), sizeof record);
    }
    // Lets a test set the inherited user id directly, without going through the operations that
    // would lead to it.
    void SetDetailCardUserId(int userId) { detailCardUserId_ = userId; }

    // Filled by position in ShowNoticeBoard, so the order of the fields matters.
    struct NoticeBoard {
        std::string text;
        uint32_t colour = 0;
        int size = 0;
    };
    // Filled by position in PlaySound, name first and then repeat.
    struct Sound {
        std::string name;
        int32_t repeat = 0;
    };
    std::vector<NoticeBoard> noticeBoards;
    std::vector<Sound> sounds;

    // Message boxes, timed notices and extended boxes together, oldest first; they add nothing to
    // calls.
    std::vector<Box> boxes;
    std::vector<Call> calls;
};

}  // namespace testing_support
