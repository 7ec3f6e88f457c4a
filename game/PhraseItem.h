#pragma once
// An entry of the voice phrase popup: a menu item whose caption is drawn faintly until
// the mouse is over it.

#include "engine/widgets/TextButton.h"

class PhraseItem : public MenuItem {
public:
    static constexpr double kNormalAlpha = 0.6;
    static constexpr double kDisabledAlpha = 0.3;

    PhraseItem() = default;
    ~PhraseItem() override = default;

    // Normal: faint; hover: opaque, bold, tinted and framed; pressed: inverted;
    // disabled: fainter still.
    void SetState(int state) override;
};
