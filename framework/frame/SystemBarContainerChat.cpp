/*
 * Moves chat text both ways. Outgoing text is cut, throttled and offered to the application's
 * command handler before it goes to the client; incoming records are decoded, joined with the
 * speaker's name and flags, formatted and appended. Two ways lead to the screen: ChatLine through
 * the box's AddLine, and AppendChat directly into its view. The only state kept between calls is
 * lastChatTime_, which SendChatText alone changes here.
 */
#include "framework/frame/SystemBarContainer.h"

#include "framework/app/CGameAppBase.h"
#include "framework/app/CGameClient.h"
#include "framework/app/CGameNotify.h"
#include "framework/frame/ChatTextView.h"
#include "framework/frame/InputBar.h"
#include "framework/frame/SystemBarNoticeLines.h"
#include "framework/util/GbkText.h"

namespace {

// The front of the text of at most `limit` bytes in whole characters: a lead byte without
// its trail is dropped, also at the text's end.
std::string WholeCharacters(std::string_view text, size_t limit)
{
    size_t length = GbkCutLength(text, limit);
    size_t pos = 0;
    size_t last = 0;
    // Walks from the front because a GBK trail byte may have the value of a lead byte, so the last
    // byte alone cannot tell whether a character is whole. Afterwards `last` is the start of the
    // final character.
    while (pos < length) {
        last = pos;
        pos += IsGbkLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < length ? 2 : 1;
    }
    // For "A" followed by a lone lead byte, a length of 2 leaves last at 1, and the result is just
    // "A".
    if (length > 0 && last == length - 1 && IsGbkLeadByte(static_cast<unsigned char>(text[last])))
        length = last;
    return std::string(text.substr(0, length));
}

}  // namespace

bool SystemBarContainer::RouteText(const std::string& text, uintptr_t, int force)
{
    InputBar* bar = FindInputBar();
    if (bar != nullptr && (force || bar->GetInputLineCount() != 0)) {
        bar->SetInputText(text);
        return true;
    }
    // Forced text is not sent when the input bar is missing. False therefore means only that the
    // edit was not filled, not that the text was sent.
    if (!force && FindChatBox() != nullptr)
        SendChatText(text);
    return false;
}

void SystemBarContainer::SendChatText(const std::string& text)
{
    const int own = app_.GetUserId();
    const std::string line = WholeCharacters(text, app_.IsMemberUser(own) ? kMemberChatBytes : kChatBytes);
    // An empty text leaves before the throttle, so it does not use up the interval.
    if (line.empty())
        return;
    const bool admin = app_.IsAdminUser(own);
    if (!admin && !app_.IsOffline()) {
        const uint32_t now = GetTime();
        // The unsigned difference stays right when the clock wraps: from 0xFFFFFF00 to 0x100 it is
        // 512, which is under 2000 and refused. The first text passes because the optional is
        // still empty.
        if (lastChatTime_ && now - *lastChatTime_ < kChatInterval)
            return;
        lastChatTime_ = now;
    }
    // Cleared only after the throttle, so a refused text stays in the edit and can be sent again.
    if (InputBar* bar = FindInputBar())
        bar->ClearInput();
    // A non-zero answer means the command was handled: the text is neither sent nor shown. Such a
    // command has already used up the chat interval.
    if (app_.HandleChatCommand(line) != 0)
        return;
    if (CGameClient* client = app_.GetClient())
        client->SendChat(line);
    // Only offline play writes the player's own line here; online, the method ends with the send.
    if (!app_.IsOffline())
        return;
    const ChatSpeaker speaker{app_.GetPlayerName(own), app_.IsMemberUser(own), admin};
    ChatLine(OwnChatLine(line, speaker, Property(kOwnNameColourProperty)));
}

void SystemBarContainer::AddPlayerChatLine(const uint8_t* record)
{
    if (record == nullptr)
        return;
    const PlayerChatNotice notice = ReadPlayerChat(record, kNotifyPaddedBytes);
    const ChatSpeaker speaker{app_.GetPlayerName(notice.userId), app_.IsMemberUser(notice.userId),
                              app_.IsAdminUser(notice.userId)};
    AppendChat(PeerChatLine(speaker, notice.text, Property(kPeerNameColourProperty), Property(kPeerTextColourProperty)));
}

void SystemBarContainer::OnTableNotice(const uint8_t* record)
{
    if (record == nullptr)
        return;
    const TableNotice notice = ReadTableNotice(record, kNotifyPaddedBytes);
    // This kind already carries a complete text and needs no speaker lookup; kinds other than text
    // and chat are dropped below.
    if (notice.kind == TableNotice::kTextKind) {
        AppendChat(notice.text);
        return;
    }
    if (notice.kind != TableNotice::kChatKind)
        return;
    const ChatSpeaker speaker{app_.GetPlayerName(notice.userId), app_.IsMemberUser(notice.userId),
                              app_.IsAdminUser(notice.userId)};
    const std::string line = TableChatLine(speaker, notice.text, notice.userId == app_.GetUserId(),
                                           Property(kOwnNameColourProperty), Property(kPeerNameColourProperty));
    // TableChatLine answers with an empty line when the speaker has no name.
    if (!line.empty())
        AppendChat(line);
}

void SystemBarContainer::Notice(const std::string& line)
{
    // The formatters return an empty string when an event needs no line, so handlers can pass
    // their result on unchecked.
    if (!line.empty())
        app_.AddChatNotice(line);
}

void SystemBarContainer::ChatLine(const std::string& line)
{
    if (ChatBox* box = FindChatBox(); box != nullptr && !line.empty())
        box->AddLine(line.c_str());
}

void SystemBarContainer::AppendChat(const std::string& text)
{
    ChatBox* box = FindChatBox();
    if (box != nullptr && box->GetView() != nullptr)
        box->GetView()->AddText(text.c_str());
}
