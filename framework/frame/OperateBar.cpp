/*
 * Builds a widget from a skin picture and spaces three child objects across it. OnCreate attaches
 * the skin before it calls Layout, which does nothing until all three slots are filled.
 * AttachSkinBody and ReportMissingSkin take their widget or sender as a parameter, so other
 * widgets can use them.
 */
#include "framework/frame/OperateBar.h"

#include "engine/core/GameCore.h"
#include "engine/core/ModuleMessage.h"
#include "engine/objects/PictureObject.h"

void ReportMissingSkin(ServiceObject& sender, const char* name)
{
    if (GameCore* core = sender.GetCore())
        core->SendEngineMessage(CORVANE_MODULE_NOTICE, CORVANE_NOTICE_MODULE_FAULT, MessageData(name), 0);
}

bool AttachSkinBody(Widget& widget, const char* name, uint32_t links, ImageFrameInfo& skin)
{
    // Resetting the record first keeps a value left by the caller from passing for a found
    // picture.
    skin = ImageFrameInfo{};
    widget.GetImage(&skin, name, 0);
    PictureObject* body = skin.record != nullptr ? widget.CreatePicture(skin) : nullptr;
    if (body == nullptr) {
        ReportMissingSkin(widget, name);
        return false;
    }
    widget.AttachBody(body, links);
    return true;
}

int OperateBar::OnCreate()
{
    SetName(kName);
    ImageFrameInfo skin{};
    if (!AttachSkinBody(*this, kSkin, kBodyLinks, skin))
        return 0;
    Show();
    Layout();
    return 0;
}

void OperateBar::SetChild(int index, EngineObject* child)
{
    // Storing a child does not move it; Layout has to be called afterwards. Null empties the slot.
    if (index >= 0 && index < static_cast<int>(children_.size()))
        children_[static_cast<size_t>(index)] = child;
}

void OperateBar::Layout()
{
    for (EngineObject* child : children_)
        if (child == nullptr)
            return;
    const double left = GetLeft();
    const double width = GetWidth();
    const double childWidth = children_[0]->GetWidth();
    // The first child's width stands for all three. With width 500 and children of 100 the gap is
    // 50, and the centres lie at 100, 250 and 400 from the left edge.
    const double gap = (width - 3 * childWidth) / 4;
    for (int k = 1; k <= 3; ++k)
        children_[static_cast<size_t>(k - 1)]->SetPosition(left + k * gap + (k - 0.5) * childWidth, GetY());
}
