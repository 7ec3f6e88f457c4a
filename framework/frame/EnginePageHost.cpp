/*
 * Stands in for a web page with one engine object that is painted with the page's host name and
 * reports clicks. Address, bounds and visibility are stored and applied through Repaint, which
 * creates the object once the bounds have an area.
 */
#include "framework/frame/EnginePageHost.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/ObjectModule.h"
#include "framework/frame/HtmlPagePlace.h"
#include "framework/frame/HtmlUrlPolicy.h"

#include <memory>

EnginePageHost::EnginePageHost(ObjectModule* objects) : objects_(objects) {}

EnginePageHost::~EnginePageHost()
{
    if (objects_ == nullptr || place_ == nullptr)
        return;
    if (CanvasObject* canvas = place_->GetCanvas())
        objects_->RemoveObject(canvas->GetId());
    objects_->RemoveObject(place_->GetId());
}

void EnginePageHost::Navigate(const std::string& url)
{
    // An address without a readable host leaves the name empty.
    hostName_ = ReadWebHost(url).value_or(std::string());
    Repaint();
    // Nothing is loaded, so completion is reported at once, inside the Navigate call.
    if (events_)
        events_->OnDocumentComplete(url);
}

void EnginePageHost::SetBounds(const EngineRect& bounds)
{
    bounds_ = bounds;
    Repaint();
}

void EnginePageHost::SetVisible(bool visible)
{
    visible_ = visible;
    Repaint();
}

void EnginePageHost::Repaint()
{
    const int width = bounds_.right - bounds_.left;
    const int height = bounds_.bottom - bounds_.top;
    if (objects_ == nullptr || width < 1 || height < 1)
        return;
    if (place_ == nullptr) {
        auto place = std::make_unique<HtmlPagePlace>();
        objects_->AddObject(place.get(), nullptr);
        // If attaching failed, the unique_ptr frees the object and a later repaint tries again.
        if (!place->IsAttached())
            return;
        place_ = place.release();  // the object module owns it now
        place_->SetClickHandler([this] {
            if (events_)
                events_->OnPageClicked();
        });
    }
    if (!place_->Paint(width, height, hostName_))
        return;
    // The position is a centre: left 10 and width 201 give 110.5.
    place_->SetPosition(bounds_.left + width / 2.0, bounds_.top + height / 2.0);
    if (visible_)
        place_->Show();
    else
        place_->Hide();
}
