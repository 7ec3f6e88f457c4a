#pragma once
// The game's side bars ("SubSystem"): the framework's container with the game's nine
// quick-chat phrases, and a text routed into the input bar's edit redraws the table
// board's cards.

#include "framework/frame/SystemBarContainer.h"

class VamuSystemBars : public SystemBarContainer {
public:
    static constexpr int kCardSprites = 108;

    explicit VamuSystemBars(CGameAppBase& app) : SystemBarContainer(app) {}
    ~VamuSystemBars() override = default;

    bool RouteText(const std::string& text, uintptr_t data, int force) override;
    void AddQuickPhrases() override;
};
