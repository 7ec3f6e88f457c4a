/*
 * Registers the game's resources, paints the fixed table background and creates the two large
 * children. The loose file is registered before the packages. Decoration takes its logo and corner
 * positions from the board that CreateChildren sets, so without a board it paints only the pattern
 * and the frame pieces.
 */
#include "game/VamuFrameRoot.h"

#include "engine/core/EngineFiles.h"
#include "engine/core/EngineLog.h"
#include "framework/app/CGameAppBase.h"
#include "game/VamuSystemBars.h"
#include "game/VamuTableBoard.h"

namespace {

// The logo's centre lies this far down the table (numerator over denominator).
constexpr int kLogoHeightNumerator = 3;
constexpr int kLogoHeightDenominator = 7;

}  // namespace

void VamuFrameRoot::LoadPackages()
{
    const std::string loose = GetProgramFilePath(kLooseFile);
    AddResourceFile(loose.c_str());
    for (const char* package : kPackages)
        AddResourcePackage(GetProgramFilePath(package).c_str());
}

void VamuFrameRoot::CreateTableDecoration()
{
    TileTablePattern();
    if (AreaObject* board = GetMainGame()) {
        const EngineRect a = board->GetArea();
        const ImageFrameInfo logo = Image("logo");
        // The height is multiplied before it is divided, because 3 / 7 alone would be 0 in
        // integers: an area 700 high puts the logo's centre 300 below its top.
        if (logo.record)
            DrawScreenImage(logo, a.left + (a.right - a.left) / 2 - logo.width / 2,
                            a.top + (a.bottom - a.top) * kLogoHeightNumerator / kLogoHeightDenominator -
                                logo.height / 2,
                            logo.width, logo.height);
        DrawTableCorners(a);
    }
    DrawFramePieces();
}

void VamuFrameRoot::CreateChildren()
{
    const int width = GetSideBarWidth();
    SetSideBarFullWidth(width);
    SetSideBarWidth(width);
    if (CGameAppBase* app = GetApp())
        SetSubSystem(new VamuSystemBars(*app));
    SetMainGame(new VamuTableBoard());
}

void VamuFrameRoot::ShowFirstEliminationRound()
{
    ShowGlyphText(eliminationText_, FormatText("定局淘汰第%d轮", 1));
}
