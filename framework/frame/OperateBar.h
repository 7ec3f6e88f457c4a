#pragma once
// A plain skin strip that may sit above the side bars: the picture "SystemOperateBar" as
// its body and up to three children spread across it at equal gaps.

#include "engine/objects/Widget.h"

#include <array>

class OperateBar : public Widget {
public:
    static constexpr const char* kName = "OpereateBar";
    static constexpr const char* kSkin = "SystemOperateBar";
    static constexpr uint32_t kBodyLinks = 0x1BC0EB;

    OperateBar() = default;
    ~OperateBar() override = default;

    // The skin becomes the body; without it the engine's fault notice goes out and
    // creation stops.
    int OnCreate() override;
    // With all three children present they are spread at equal gaps, vertically centred.
    virtual void Layout();
    virtual void SetChild(int index, EngineObject* child);

private:
    std::array<EngineObject*, 3> children_{};
};

// Sends the engine's fault notice for a missing skin picture.
void ReportMissingSkin(ServiceObject& sender, const char* name);
// Makes the skin picture the widget's body with the links; without the picture, sends the
// fault notice and answers false. `skin` receives the picture's record either way.
bool AttachSkinBody(Widget& widget, const char* name, uint32_t links, ImageFrameInfo& skin);
