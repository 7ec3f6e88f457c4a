#pragma once
// The game's root frame object: the game's resource packages, the table decoration
// painted straight into the back buffer (the table pattern, the logo and the four table
// corners), and the game's two big children, the system bars and the table board.

#include "framework/frame/GameFrameBase.h"

#include <array>

class VamuFrameRoot : public GameFrameBase {
public:
    // The loose file, then the packages, in the order they are registered (program folder).
    static constexpr const char* kLooseFile = "skins\\advertback.bmp";
    static constexpr std::array<const char*, 8> kPackages = {
        "skins\\frame.zqr",          "skins\\common.zqr",          "skins\\checkin.zqr",
        "skins\\jw_sound.zqr",       "skins\\聊天框资源包.zqr",    "skins\\zqface_pipopipo.zqr",
        "skins\\zqfaces_pipopipo.zqr", "skins\\exchact.zqr",
    };

    VamuFrameRoot() = default;
    ~VamuFrameRoot() override = default;

    void LoadPackages() override;
    // The pattern over the whole screen; with a table board its logo and corners; then
    // the frame pieces. A missing or empty pattern tiles nothing.
    void CreateTableDecoration() override;
    // The system bars, then the table board, the side bars at their full width.
    void CreateChildren() override;
    // The elimination text of the first round, shown (match rooms only).
    virtual void ShowFirstEliminationRound();
};
