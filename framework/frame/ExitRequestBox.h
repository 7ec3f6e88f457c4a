#pragma once
// Another player asks to leave the running game: his name in the title line, his reason
// below it, his picture on its avatar background, "同意" and "拒绝", and a countdown that
// shows no number and refuses when it runs out.

#include "framework/frame/RequestBox.h"

#include <string>

class ExitRequestBox : public RequestBox {
public:
    using RequestBox::RequestBox;

    virtual void ShowRequest(const std::string& name, const std::string& reason, const char* icon,
                             const EngineMessage& ok, const EngineMessage& cancel, int seconds);

    int MeasureText(CanvasObject* canvas, const char* text, int fontSize) override;
    void DrawText(CanvasObject* canvas, const char* text) override;

    const std::string& GetReason() const { return reason_; }

protected:
    bool ShowsCountdownNumber() override { return false; }

private:
    std::string reason_;
};
