/*
 * Passes text and phrases on to the framework's bars and, once a text was accepted, updates the
 * board's cards.
 */
#include "game/VamuSystemBars.h"

#include "framework/frame/InputBar.h"
#include "game/PhraseTables.h"
#include "game/VamuCardSprite.h"
#include "game/VamuTableBoard.h"

bool VamuSystemBars::RouteText(const std::string& text, uintptr_t data, int force)
{
    if (!SystemBarContainer::RouteText(text, data, force))
        return false;
    // Without a board the answer is still true, because the text has already been routed.
    if (auto* board = dynamic_cast<VamuTableBoard*>(FindObjectByName("MainGame")))
        for (VamuCardSprite* card : board->cards)
            if (card != nullptr)
                card->Update();
    return true;
}

void VamuSystemBars::AddQuickPhrases()
{
    // Without an input bar the phrases are dropped.
    InputBar* bar = FindInputBar();
    if (bar == nullptr)
        return;
    for (std::string_view phrase : QuickChatPhrases)
        bar->AddQuickPhrase(std::string(phrase));
}
