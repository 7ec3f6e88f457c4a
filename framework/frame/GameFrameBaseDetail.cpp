// The frame object's player detail card (game and match versions, its placement, refresh
// and requests, the shop link of its buy button) and the auto-play marker.
#include "framework/frame/GameFrameBase.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/EngineEvents.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/ImageButton.h"
#include "framework/app/CGameAppBase.h"
#include "framework/app/CGameClient.h"
#include "framework/app/HallRecords.h"
#include "framework/frame/SoundButton.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr double kCardDepth = 70000;
constexpr double kCardButtonDepth = 0.1;
constexpr uint32_t kCardButtonLinks = LINK_OWNED | LINK_MOVE | LINK_DEPTH | LINK_SHOW | LINK_HIDE | LINK_INVALIDATE |
                                      LINK_ALPHA;
constexpr int kCloseButtonInset = 10;
constexpr int kCloseButtonY = 19;
constexpr int kBuyButtonY = 290;
constexpr double kFadeStep = 0.2;
constexpr uint32_t kFadeInterval = 30;
constexpr double kAutoPlayDepth = 52000;
constexpr int kCharacterCardKind = 3;

EngineRect GameArea()
{
    EngineRect area;
    GetGameArea(area);
    return area;
}

double CentreX(const EngineRect& r)
{
    return (r.left + r.right) / 2.0;
}

double CentreY(const EngineRect& r)
{
    return (r.top + r.bottom) / 2.0;
}

}  // namespace

// The card is held by object id and looked up on each use, so a card that is gone, or an id of
// another class, comes back as null. Callers take null as "no card".
CanvasObject* GameFrameBase::GetDetailCard()
{
    return dynamic_cast<CanvasObject*>(Alive(detailCard_));
}

ImageButton* GameFrameBase::GetDetailCardBuyButton()
{
    return dynamic_cast<ImageButton*>(Alive(buyButton_));
}

// Returns the living card, or builds a hidden one with its buttons. The match flag counts only
// while building: a card that already exists keeps the listeners it was created with, whatever is
// passed later.
CanvasObject* GameFrameBase::DetailCard(bool match)
{
    if (CanvasObject* card = GetDetailCard())
        return card;
    const ImageFrameInfo back = Image("bit_playerdetail");
    // A picture with no size still gives a canvas of 1 by 1.
    CanvasObject* card = CreateCanvas(std::max(back.width, 1), std::max(back.height, 1), kNoColour);
    if (card == nullptr)
        return nullptr;
    card->SetDepth(kCardDepth);
    card->SetDraggable(1);
    card->Hide();
    const uint32_t id = GetId();
    card->Listen(EV_RCLICK, id, EV_FRAME_CARD_CLOSE, 0, 0);
    // Only a match card reacts to hovering: entering it ends in OnDetailCardEntered, leaving it in
    // OnDetailCardCursor, which decides whether to fade.
    if (match) {
        card->Listen(EV_MOUSE_ENTER, id, EV_FRAME_CARD_ENTER, 0, 0);
        card->Listen(EV_MOUSE_LEAVE, id, EV_FRAME_CURSOR_MOVED, 0, 0);
    }
    if (ImageButton* close = CreateSoundButton(*this, "btn_redcrossEx", EV_FRAME_CARD_CLOSE)) {
        // Positions are centres, so half the button's width comes off as well as the inset. With
        // the card's right edge at 400 and a button 30 wide, the centre lands at 375 and the
        // button's edge at 390, 10 short of the card's.
        close->SetPosition(card->GetRight() - close->GetWidth() / 2 - kCloseButtonInset, card->GetTop() + kCloseButtonY);
        close->SetDepth(card->GetDepth() + kCardButtonDepth);
        card->AddChild(close, kCardButtonLinks);
    }
    if (ImageButton* buy = CreateSoundButton(*this, "btn_buycharacter", EV_FRAME_BUY_CHARACTER)) {
        buy->SetPosition(card->GetX(), card->GetTop() + kBuyButtonY);
        buy->SetDepth(card->GetDepth() + kCardButtonDepth);
        card->AddChild(buy, kCardButtonLinks);
        // Stored only when the button was created; without it the card still works and
        // GetDetailCardBuyButton returns null.
        buyButton_ = buy->GetId();
    }
    card->BringToTop();  // with its buttons
    card->Hide();
    detailCard_ = card->GetId();
    return card;
}

// Repaints the shared card and records whom it now shows. The recorded ids steer later hiding,
// refreshing, requests and the shop link. Nothing is shown or moved here: that is left to the two
// placing methods through ShowDetailCardAt. With no card the recorded ids stay as they were.
void GameFrameBase::DrawDetailCardContent(const DetailCardContent& content, int32_t userId, int32_t characterId)
{
    CGameAppBase* app = GetApp();
    CanvasObject* card = DetailCard(app != nullptr && app->IsMatch());
    if (card == nullptr)
        return;
    // The canvas is reused from player to player, so the previous drawing has to go first.
    card->Clear();
    card->DrawImage(Image("bit_playerdetail"), 0, 0, -1, -1, 0, 1.0);
    DrawDetailCard(*card, *this, content);
    card->Invalidate();
    detailCardContent_ = content;
    detailCardUserId_ = userId;
    detailCardCharacterId_ = characterId;
}

// The record's status serves as the character id here, both for choosing the picture and for the
// shop link of the buy button.
void GameFrameBase::ShowGameDetailCard(const PlayerRecord& player)
{
    CGameAppBase* app = GetApp();
    const bool silver = app != nullptr && app->IsSilverRoom();
    DrawDetailCardContent(GameDetailCard(player, silver, GetCharacterImageName(player.status, kCharacterCardKind)),
                          player.userId, player.status);
}

void GameFrameBase::ShowMatchDetailCard(const MatchDetailRecord& record)
{
    DrawDetailCardContent(MatchDetailCard(record, GetCharacterImageName(record.characterId, kCharacterCardKind)),
                          record.userId, record.characterId);
}

void GameFrameBase::ShowDetailCardAt(double x, double y)
{
    CanvasObject* card = GetDetailCard();
    if (card == nullptr)
        return;
    card->SetDepth(kCardDepth);
    // An earlier fade may have left the card partly or fully transparent, and Show alone would not
    // bring the alpha back.
    card->SetAlpha(1.0);
    card->SetPosition(x, y);
    card->Show();
    card->Invalidate();
    CGameAppBase* app = GetApp();
    // Settled after the card is shown, because the button is linked to the card's show and would
    // reappear if hidden earlier. A player gets no buy button on his own card.
    if (ImageButton* buy = GetDetailCardBuyButton()) {
        if (app != nullptr && detailCardUserId_ == app->GetUserId())
            buy->Hide();
        else
            buy->Show();
    }
}

// Opens the card from the given point towards the middle of the game area, then keeps it inside.
// For an area of 1000 by 700, a card of 200 by 300, a margin of 20 and the point (900, 100), the
// centre becomes (800, 250), which already meets the left bound of 120 and the vertical bounds of
// 170 and 530.
void GameFrameBase::PlacePlayerDetailAt(int32_t x, int32_t y, int32_t)
{
    CanvasObject* card = GetDetailCard();
    if (card == nullptr)
        return;
    const EngineRect area = GameArea();
    const double w = card->GetWidth();
    const double h = card->GetHeight();
    double cx = x > CentreX(area) ? x - w / 2 : x + w / 2;
    double cy = y > CentreY(area) ? y - h / 2 : y + h / 2;
    const int m = Image("PlayerBoardSmall").height;
    cx = std::max(cx, area.left + w / 2 + m);
    // On an area too small for both bounds the top one wins.
    cy = std::min(cy, area.bottom - h / 2 - m);
    cy = std::max(cy, area.top + h / 2 + m);
    ShowDetailCardAt(cx, cy);
}

// Puts the card at the right edge beside the user list. The lock is stored even when there is no
// card; while it is not zero, hover messages neither fade the card out nor back in.
void GameFrameBase::PlacePlayerDetailByList(int32_t, int lock)
{
    detailCardLock_ = lock;
    CanvasObject* card = GetDetailCard();
    if (card == nullptr)
        return;
    const EngineRect area = GameArea();
    const double w = card->GetWidth();
    const double h = card->GetHeight();
    // This height is used when the list is not found. With a list, the card's top lines up with
    // the list's top unless it would run past the bottom: list top 500, card height 300 and area
    // bottom 700 give min(650, 550) = 550.
    double cy = area.top + (area.bottom - area.top) / 3.0;
    if (EngineObject* list = FindObjectByName("UserListBar"))
        cy = std::min(list->GetTop() + h / 2, area.bottom - h / 2);
    ShowDetailCardAt(area.right - w / 2, cy);
}

// Fades out only if the card still shows this player, so a late hide for the previous player
// leaves the new one's card alone. The lock is not looked at here; OnDetailCardCursor checks it
// first.
void GameFrameBase::HidePlayerDetail(int32_t userId)
{
    CanvasObject* card = GetDetailCard();
    if (card == nullptr || userId != detailCardUserId_)
        return;
    // Pending events go first, so that a fade-in already under way does not work against this one.
    CancelObjectEvents(card->GetId());
    // Full transparency is not the same as hidden: RefreshPlayerDetail and RequestPlayerDetail
    // test IsShown, so the fade carries a hide message. From alpha 1.0 the step of 0.2 needs five
    // steps.
    const EngineMessage hide(card->GetId(), EV_HIDE, 0, 0);
    FadeTo(card, -kFadeStep, 0, kFadeInterval, &hide);
}

void GameFrameBase::OnDetailCardEntered()
{
    CanvasObject* card = GetDetailCard();
    if (card == nullptr || detailCardLock_ != 0)
        return;
    // Cancels a running fade-out together with its hide message, which would otherwise still take
    // the card away under the cursor.
    CancelObjectEvents(card->GetId());
    FadeTo(card, kFadeStep, 1.0, kFadeInterval, nullptr);
}

// Handles the cursor leaving a match card. A point that still hits the card keeps it open, and a
// locked card ignores the cursor.
void GameFrameBase::OnDetailCardCursor(int32_t x, int32_t y)
{
    CanvasObject* card = GetDetailCard();
    if (card == nullptr || detailCardLock_ != 0 || card->HitTest(x, y))
        return;
    HidePlayerDetail(detailCardUserId_);
}

// Hides at once, without a fade, and releases the lock even when no card exists. The user id of -1
// then stops refreshes and requests for the closed card.
void GameFrameBase::CloseDetailCard()
{
    detailCardLock_ = 0;
    CanvasObject* card = GetDetailCard();
    if (card == nullptr)
        return;
    CancelObjectEvents(card->GetId());
    card->Hide();
    card->Invalidate();
    detailCardUserId_ = -1;
}

// Outside a match the work goes to ShowUserDetail. In a match the card is only redrawn from the
// local record, neither shown nor placed; an unknown player hides it and clears both recorded ids.
void GameFrameBase::ShowPlayerDetail(int32_t userId)
{
    CGameAppBase* app = GetApp();
    if (app == nullptr)
        return;
    // In a hidden-data room a seated player sees only his own card.
    if (app->IsRoomConfigBit3() && !app->IsLookOn() && userId != app->GetUserId())
        return;
    if (!app->IsMatch()) {
        ShowUserDetail(userId, true);
        return;
    }
    if (const MatchPlayerRecord* player = app->FindMatchPlayer(userId)) {
        ShowMatchDetailCard(MatchDetailFrom(*player));
        return;
    }
    detailCardUserId_ = -1;
    detailCardCharacterId_ = -1;
    if (CanvasObject* card = GetDetailCard())
        card->Hide();
}

// Offline the player is found locally and the card opens at the cursor, or from (0, 0) without a
// window host. Otherwise the hall is asked. RefreshPlayerDetail passes false for hideFirst so that
// the visible card stays up while the answer is on its way.
void GameFrameBase::ShowUserDetail(int32_t userId, bool hideFirst)
{
    CGameAppBase* app = GetApp();
    if (app == nullptr)
        return;
    if (app->IsOffline()) {
        const PlayerRecord* player = app->FindPlayer(userId);
        if (player == nullptr)
            return;
        ShowGameDetailCard(*player);
        int32_t x = 0;
        int32_t y = 0;
        if (platform::WindowHost* host = app->GetWindowHost())
            host->GetCursorClientPoint(x, y);
        PlacePlayerDetailAt(x, y, userId);
        return;
    }
    if (hideFirst) {
        if (CanvasObject* card = GetDetailCard())
            card->Hide();
        detailCardUserId_ = -1;
    }
    // The hall answers with the user's record, which draws and places the card.
    app->PostToHallWindow(MSG_HALL_PLAYER_DETAIL, static_cast<int32_t>(app->GetMainWindow()), userId);
}

void GameFrameBase::RefreshPlayerDetail()
{
    CanvasObject* card = GetDetailCard();
    if (card != nullptr && card->IsShown() && detailCardUserId_ >= 0)
        ShowUserDetail(detailCardUserId_, false);
}

// Unlike RefreshPlayerDetail, this asks through the game client and not the hall, under the same
// condition of a shown card with a valid user.
void GameFrameBase::RequestPlayerDetail()
{
    CGameAppBase* app = GetApp();
    CGameClient* client = app ? app->GetClient() : nullptr;
    CanvasObject* card = GetDetailCard();
    if (client != nullptr && card != nullptr && card->IsShown() && detailCardUserId_ >= 0)
        client->RequestPlayerDetail(detailCardUserId_);
}

void GameFrameBase::OnNotify211241(const uint8_t* data, size_t length)
{
    if (data == nullptr)
        return;
    MatchDetailRecord record{};
    // Copies no more than the record holds. A shorter message leaves the remaining fields zero,
    // and a longer one is cut.
    std::memcpy(&record, data, std::min(length, sizeof record));
    ShowMatchDetailCard(record);
    // Lock 1 keeps cursor movements from fading this card; CloseDetailCard releases it.
    PlacePlayerDetailByList(record.userId, 1);
}

// A negative id means no character, while 0 is accepted. Without a configured host nothing opens.
// Character 7 gives the host followed by "/?clothesid=7"; offline the page is opened directly,
// otherwise the hall gets the address.
void GameFrameBase::OpenShopLink(int characterId)
{
    CGameAppBase* app = GetApp();
    if (app == nullptr || characterId < 0)
        return;
    const std::string host = platform::IniGetString("zabrik.ini", "Web", "ShopHost", "");
    if (host.empty())
        return;
    const std::string url = host + "/?clothesid=" + std::to_string(characterId);
    if (app->IsOffline())
        app->OpenWebPage(url, false);
    else
        app->SendUrlToHall(url, 1);
}

// The marker is created at the first call, even one that turns it off, and then reused through its
// id.
void GameFrameBase::ShowAutoPlay(bool on)
{
    auto* picture = dynamic_cast<PictureObject*>(Alive(autoPlay_));
    if (picture == nullptr) {
        picture = CreatePicture(Image("animation_autoplaying"));
        if (picture == nullptr)
            return;
        picture->SetDepth(kAutoPlayDepth);
        picture->Hide();
        autoPlay_ = picture->GetId();
    }
    const EngineRect area = GameArea();
    // Centred at each call, since the game area may have changed since the last one.
    picture->SetPosition(CentreX(area), CentreY(area));
    if (on) {
        Animate(picture, 0, -1, 0, 0, nullptr);
        picture->Show();
    } else {
        // Cancelling the picture's events stops its animation, which would otherwise go on behind
        // the hidden marker.
        CancelObjectEvents(picture->GetId());
        picture->Hide();
    }
    picture->Invalidate();
}
