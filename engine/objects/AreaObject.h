#pragma once
// An object that lays itself out in an area rectangle: setting the area calls the
// layout hook.

#include "engine/objects/ServiceObject.h"

// The host's copy-data record: a number, a length and the bytes.
struct CopyDataRecord {
    uintptr_t number;
    uint32_t length;
    const void* data;
};

class AreaObject : public ServiceObject {
public:
    AreaObject() = default;
    ~AreaObject() override = default;

    int GetKind() override { return OBJECT_KIND_OBJECT; }

    virtual int Layout() { return 0; }
    virtual void OnGameStart() {}
    virtual void OnCopyData(const CopyDataRecord&) {}
    // Stores the area, then lays out; answers the layout's result.
    virtual int SetArea(const EngineRect& area)
    {
        area_ = area;
        return Layout();
    }
    virtual EngineRect GetArea() { return area_; }

private:
    EngineRect area_{};
};
