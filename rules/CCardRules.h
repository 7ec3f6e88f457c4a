#pragma once
// The card-game rules layer over the table base.

#include "rules/CGameTableBase.h"
#include "rules/CardModel.h"

class CCardRules : public CGameTableBase {
public:
    // Installs the six card callbacks behind the forwarding functions.
    explicit CCardRules(const CardCallbacks& callbacks);
    ~CCardRules() override = default;

    // ---- Generic combination family of the card-rules layer.

    // ---- Operations of the card-rules layer (slot order).
};
