#include "game/CVamuNotify.h"

#include "framework/app/CGameAppBase.h"
#include "framework/app/CTableStateSink.h"
#include "framework/util/BoundedBytes.h"
#include "rules/TableRecords.h"

#include <algorithm>

void CVamuNotify::Dispatch(int32_t id, const uint8_t* data, size_t length)
{
    switch (id) {
    case 211040: HandleDealStart(data, length); break;
    case 211080: HandleDealResult(data, length); break;
    case 211160: HandleTableSnapshot(data, length); break;
    case 400001: HandleCoupon(data, length); break;
    case 400002: HandleExchangeCoupon(data, length); break;
    default: CCardGameNotify::Dispatch(id, data, length); break;
    }
}

void CVamuNotify::OnTablePlayersExtra(const uint8_t* data, size_t length)
{
    if (length > 0)
        HandleDealStart(data, length);
}

void CVamuNotify::HandleDealStart(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    app->SetPlaying();
    if (CTableStateSink* state = app->GetTableState())
        state->StoreDealStart(data, length);
}

void CVamuNotify::HandleDealResult(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    app->ClearPlaying();
    if (CTableStateSink* state = app->GetTableState())
        state->StoreDealResult(data, length);
    app->OnGameResult(data, length);
}

void CVamuNotify::HandleTableSnapshot(const uint8_t* data, size_t length)
{
    CGameAppBase* app = GetApp();
    if (!app)
        return;
    // What arrived, at most the record's size; the rest of the record zero.
    std::span<uint8_t> record = app->GetTableRecord();
    BoundedBytes(data, length).Copy(0, record.data(), record.size());
}
