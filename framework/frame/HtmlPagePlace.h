#pragma once
// The place of a web page on the scene: a plain panel with the page's host name and the
// caption that offers to open it in the browser. A click calls the click handler.

#include "engine/objects/Widget.h"

#include <functional>
#include <string>

class CanvasObject;

class HtmlPagePlace : public Widget {
public:
    int OnMessage(EngineMessage& message) override;

    // Makes (or resizes) the canvas body and paints it; false without an object module.
    bool Paint(int width, int height, const std::string& hostName);
    // The panel, the host name and the caption over the whole canvas.
    static void DrawFace(CanvasObject& canvas, const std::string& hostName);
    void SetClickHandler(std::function<void()> onClick) { onClick_ = std::move(onClick); }
    CanvasObject* GetCanvas() { return canvas_; }

private:
    CanvasObject* canvas_ = nullptr;
    std::function<void()> onClick_;
};
