#pragma once
// The framework's table base: the server-side state of one table under the rules
// classes.

class CGameTableBase {
public:
    CGameTableBase() = default;
    virtual ~CGameTableBase() = default;
    CGameTableBase(const CGameTableBase&) = delete;
    CGameTableBase& operator=(const CGameTableBase&) = delete;

    // ---- Table state and timing; players and seats; bout start; settlement.
};
