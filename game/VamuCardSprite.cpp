/*
 * Draws one card as a picture that follows its state: pile, hand, trick or shown point card.
 * Changes to fields such as state, view, position and groupCount take effect at the next Update,
 * which chooses the image, the place and the depth from them. The layout uses card sizes measured
 * from the images by OnCreate and SelectImageSize, so one of them has to run first. Mouse events
 * are routed to the board, with the sprite's address attached.
 */
#include "game/VamuCardSprite.h"

#include "engine/objects/AreaObject.h"
#include "engine/objects/PictureObject.h"
#include "game/CVamuApp.h"

namespace {

constexpr const char* kBoardName = "MainGame";

// Own-hand sizes by size index (index 4 uses the largest).
const char* const kOwnSizes[5] = {"71x96", "71x96", "82x110", "98x132", "98x132"};
// Face-up cards of other seats, one size below the own hand.
const char* const kOtherSizes[5] = {"50x68", "50x68", "71x96", "82x110", "82x110"};
// Pile cards and the face-down cards of other seats keep this size at every size index.
constexpr const char* kSmallSize = "50x68";

// Pixels between neighbouring cards of a row, by size index.
constexpr int kNormalSteps[5] = {13, 13, 20, 23, 23};
constexpr int kAlternativeSteps[5] = {20, 20, 23, 26, 26};
// How far a shown point card stands above its trick place, by size index.
constexpr int kPointCardRise[5] = {30, 30, 32, 40, 0};

// Table lookups go through this, so entry 0 is not reached: an index of 0 acts as 1.
int ClampIndex(int sizeIndex)
{
    return sizeIndex < 1 ? 1 : (sizeIndex > 4 ? 4 : sizeIndex);
}

}  // namespace

// Chooses by width first, then by aspect ratio: 1024x768 (1.33) gives 3, 1920x1080 (1.78) gives 4
// and 1600x800 (2.0) gives 3. A height of 0 or less keeps the current index, which also avoids the
// division.
int VamuCardSprite::ImageSizeFor(int w, int h, int current)
{
    if (w <= 800)
        return 1;
    if (h <= 0)
        return current;
    const double r = static_cast<double>(w) / h;
    if (w <= 1200)
        return r > 1.75 ? 2 : 3;
    if (r > 2.38)
        return 2;
    return r > 1.94 ? 3 : 4;
}

// Joins face or back, a dash for the alternative style, and the size. An alternative own face at
// index 3 is "牌正面-98x132". The result must match the image's registered name exactly.
std::string VamuCardSprite::ImageName(CardImage kind, int sizeIndex, bool alternative)
{
    const int index = ClampIndex(sizeIndex);
    const char* face = "牌正面";
    const char* back = "牌背面";
    std::string name;
    const char* size = kSmallSize;
    switch (kind) {
    case CardImage::OwnFace:
    case CardImage::TrickFace:
        name = face;
        size = kOwnSizes[index];
        break;
    case CardImage::OwnBack:
        name = back;
        size = kOwnSizes[index];
        break;
    case CardImage::OtherFace:
        name = face;
        size = kOtherSizes[index];
        break;
    case CardImage::PileFace:
        name = face;
        break;
    case CardImage::OtherBack:
    case CardImage::PileBack:
        name = back;
        break;
    }
    if (alternative)
        name += "-";
    return name + size;
}

bool VamuCardSprite::AlternativeStyle() const
{
    const CVamuApp* app = GetVamuApp();
    return app != nullptr && app->GetHuanPai() == 1;
}

int VamuCardSprite::HandStep()
{
    const int index = ClampIndex(sizeIndex);
    return AlternativeStyle() ? kAlternativeSteps[index] : kNormalSteps[index];
}

// The listener carries this sprite's raw address, so the sprite has to outlive it. Without a
// picture or a board nothing is registered.
void VamuCardSprite::Listen(uint32_t event, uint32_t message)
{
    EngineObject* board = FindObjectByName(kBoardName);
    if (picture != nullptr && board != nullptr)
        picture->Listen(event, board->GetId(), message, 0, reinterpret_cast<uintptr_t>(this));
}

int VamuCardSprite::OnCreate()
{
    const bool alternative = AlternativeStyle();
    ImageFrameInfo small{};
    // Measured at index 1 until SelectImageSize learns the real screen size.
    GetImage(&small, ImageName(CardImage::OtherBack, 1, alternative).c_str(), 0);
    smallWidth = small.width;
    smallHeight = small.height;
    ImageFrameInfo own{};
    GetImage(&own, ImageName(CardImage::OwnBack, 1, alternative).c_str(), 0);
    imageWidth = own.width;
    imageHeight = own.height;
    picture = CreatePicture(own);
    if (picture == nullptr)
        return 0;
    picture->SetPosition(EngineObject::GetX(), EngineObject::GetY());
    picture->SetDepth(EngineObject::GetDepth());
    AttachBody(picture, LINK_FULL);
    // The drag listener is set once here; BindInput does not list it, so Reset leaves it in place.
    Listen(EV_LDRAG, MSG_CARD_DRAG);
    BindInput(1);
    return 0;
}

void VamuCardSprite::BindInput(int bind)
{
    static constexpr uint32_t kEvents[5][2] = {{EV_LBUTTON_DOWN, MSG_CARD_LEFT_DOWN},
                                               {EV_LBUTTON_UP, MSG_CARD_LEFT_UP},
                                               {EV_RBUTTON_DOWN, MSG_CARD_RIGHT_DOWN},
                                               {EV_MOUSE_ENTER, MSG_CARD_ENTER},
                                               {EV_MOUSE_LEAVE, MSG_CARD_LEAVE}};
    for (const auto& [event, message] : kEvents) {
        if (bind)
            Listen(event, message);
        else if (picture != nullptr)
            picture->RemoveListener(event);
    }
}

void VamuCardSprite::SelectImageSize(int w, int h)
{
    // Must come first, since the image name below depends on the new index.
    sizeIndex = ImageSizeFor(w, h, sizeIndex);
    const bool alternative = AlternativeStyle();
    ImageFrameInfo own{};
    GetImage(&own, ImageName(CardImage::OwnBack, sizeIndex, alternative).c_str(), 0);
    imageWidth = own.width;
    imageHeight = own.height;
    ImageFrameInfo small{};
    GetImage(&small, ImageName(CardImage::OtherBack, 1, alternative).c_str(), 0);
    smallWidth = small.width;
    smallHeight = small.height;
    // The picture shows the own back until the next Update picks the proper image. A lookup
    // without a record keeps the old picture.
    if (picture != nullptr && own.record != nullptr)
        picture->SetImage(own, 1);
}

// Returns the card to a face-down, ownerless pile card and stops its button and hover events. The
// size index and measured sizes stay, and the screen is unchanged until Update. A later use needs
// BindInput(1) to get those events back.
void VamuCardSprite::Reset()
{
    owner = -1;
    view = -1;
    position = -1;
    cardId = -1;
    state = CARD_IN_PILE;
    groupCount = 0;
    selected = 0;
    dragMarked = 0;
    faceUp = 0;
    hovered = 0;
    selectTime = 0;
    groupMark = 0;
    shown = 0;
    BindInput(0);
}

void VamuCardSprite::ShowImage(CardImage kind, int frame)
{
    if (picture == nullptr)
        return;
    ImageFrameInfo info{};
    GetImage(&info, ImageName(kind, sizeIndex, AlternativeStyle()).c_str(), frame);
    picture->SetImage(info, 1);
    SetSize(info.width, info.height);
}

void VamuCardSprite::Place(const CardPoint& at, double depth)
{
    x = at.x;
    y = at.y;
    SetPosition(at.x, at.y);
    SetDepth(depth);
    Show();
    Invalidate();
}

// Alpha, angle and colour key go back to their defaults first, so a mark or rotation of the
// previous state does not linger. In each visible state ShowImage precedes Place, because
// HandPosition reads the picture's height.
void VamuCardSprite::Update()
{
    if (picture == nullptr)
        return;
    SetAlpha(1.0);
    SetAngle(0);
    picture->SetColourKey(kTransparentKey);
    const bool face = faceUp != 0 && HasFace(cardId);
    const int frame = face ? FaceFrame(cardId) : 0;
    // Ignores faceUp: played and point cards show their face whenever the id has one.
    const int playedFrame = HasFace(cardId) ? FaceFrame(cardId) : 0;
    if (state == CARD_IN_PILE) {
        ShowImage(face ? CardImage::PileFace : CardImage::PileBack, frame);
        Place(DealPilePosition(), -position);
    } else if (state == CARD_IN_HAND && view == 0) {
        ShowImage(face ? CardImage::OwnFace : CardImage::OwnBack, frame);
        // A drag mark outranks hovering, giving alpha 0.7 instead of 0.9.
        if (dragMarked || hovered) {
            SetAlpha(dragMarked ? 0.7 : 0.9);
            picture->SetColourKey(kMarkColour);
        }
        SetSize(imageWidth, imageHeight);
        Place(HandPosition(), 1000 + 10 * position);
    } else if (state == CARD_IN_HAND) {
        SetAngle(view == 1 ? 270 : (view == 3 ? 90 : 0));
        ShowImage(face ? CardImage::OtherFace : CardImage::OtherBack, frame);
        Place(HandPosition(), 1000 - 10 * position);
    } else if (state == CARD_IN_TRICK) {
        // Played cards show their face; an id that is no card shows the back.
        ShowImage(HasFace(cardId) ? CardImage::TrickFace : CardImage::OwnBack, playedFrame);
        // Gives each view its own depth band 324 apart: position 0 has 5240 in view 0 and 4268 in
        // view 3.
        Place(TrickPosition(), position - 324 * view + 5240);
    } else if (state == CARD_POINT && shown) {
        ShowImage(HasFace(cardId) ? CardImage::OwnFace : CardImage::OwnBack, playedFrame);
        SetAlpha(0.7);
        picture->SetColourKey(kPointCardColour);
        CardPoint at = TrickPosition();
        at.y -= kPointCardRise[ClampIndex(sizeIndex)];
        Place(at, (4 - view) * 27 + position + 1500);
    } else {
        Hide();
        Invalidate();
    }
}

// Two stacks side by side: positions 0 to 53 on the left, later ones on the right. Four cards
// share a height and each further four sit 2 pixels lower, so position 10 is 4 pixels down and
// position 60, the seventh on the right, is 2 down. A negative position counts as 0.
CardPoint VamuCardSprite::DealPilePosition()
{
    int left = 0, top = 0, width = 0, height = 0;
    GameArea(left, top, width, height);
    const int k = position < 0 ? 0 : position;
    const int dx = k < 54 ? -(smallWidth / 2) - 4 : smallWidth / 2 + 4;
    return {left + width / 2 + dx, top + height / 2 + 2 * ((k % 54) / 4) - smallHeight / 2};
}

// Centres the hand along its edge of the game area; a selected card moves 10 pixels towards the
// middle of the table, whichever the view. For view 0 with step 13, card width 71, 27 cards and an
// area 800 wide from 0, the row is 409 wide, so card 0 is centred at 231 and card 26 at 569.
CardPoint VamuCardSprite::HandPosition()
{
    int left = 0, top = 0, width = 0, height = 0;
    GameArea(left, top, width, height);
    const int s = HandStep();
    const int n = groupCount;
    const int k = position;
    const int ch = picture != nullptr ? static_cast<int>(picture->GetHeight()) : imageHeight;
    const int lift = selected ? 10 : 0;
    // Face-down hands use their own step, except in view 0, whose formula uses s throughout.
    const int d = faceUp ? s : BackStep();
    switch (view) {
    case 0:
        return {left + s * k + imageWidth / 2 + width / 2 - (groupMark ? s : 0) - (imageWidth + s * (n - 1)) / 2,
                top + height - ch / 2 - 40 - lift};
    case 1:
        return {left + ch / 2 + 40 + lift, top + d * n / 2 + height / 2 - d * k + 4};
    case 2:
        return {left + d * n / 2 + width / 2 - d * k, top + ch / 2 + 40 + lift};
    case 3:
        return {left + width - (ch / 2 + 40) - lift, top + d * k + height / 2 - d * n / 2};
    default:
        return {left, top};
    }
}

// Lays a played combination out in front of its seat, n cards at the hand's step. Without an app
// it assumes four seats and a large screen; a seat count other than 3 or 4 puts cards at the
// area's corner.
CardPoint VamuCardSprite::TrickPosition()
{
    int left = 0, top = 0, width = 0, height = 0;
    GameArea(left, top, width, height);
    CGameAppBase* app = GetApp();
    const int a = app != nullptr && app->IsSmallScreen() ? 1 : 0;
    const int seats = app != nullptr ? app->GetSeatCount() : 4;
    const int s = HandStep();
    const int n = groupCount;
    const int k = position;
    // Integer n / 2 puts the middle card of an odd row on the centre line; an even row sits half a
    // step to the left.
    const int centredX = left + s * k + width / 2 - s * (n / 2);
    if (seats == 4) {
        // Rows of nine or more cards get a smaller side margin, leaving them more room.
        const int m = a ? (n < 9 ? 40 : 20) : (n < 9 ? 70 : 40);
        switch (view) {
        case 1:
            // Clears the side hand by smallHeight, not width, because those cards are rotated. The
            // extra step s makes this row mirror view 3, whose last card stands one step short of
            // its margin.
            return {left + s * k + s + imageWidth / 2 + smallHeight + m, top + height / 2};
        case 2:
            return {centredX, top + smallHeight + imageHeight / 2 - 15 * a + 93};
        case 3:
            return {left + s * k + width - s * n - smallHeight - imageWidth / 2 - m, top + height / 2};
        case 0:
            return {centredX, top + height - imageHeight - (a ? imageHeight / 2 + 30 : imageHeight / 2 + 45) - 40};
        default:
            return {left, top};
        }
    }
    // Here view 2 is the right-hand seat, so it takes a side row rather than the top one.
    if (seats == 3) {
        switch (view) {
        case 1:
            return {left + s * k + imageWidth / 2 + imageHeight + 85, top + height / 2};
        case 2:
            return {left + s * k + width - s * n - imageWidth / 2 - imageHeight - 85, top + height / 2};
        case 0:
            return {centredX, top + height - imageHeight / 2 - imageHeight - 100};
        default:
            return {left, top};
        }
    }
    return {left, top};
}
