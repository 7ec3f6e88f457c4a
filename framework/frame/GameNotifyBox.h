#pragma once
// A question with a multi-line edit whose text is the answer: OK sends the OK message
// with a copy of the edit's text as its param, a TextParamBlock that the receiver frees;
// Cancel sends no text.

#include "framework/frame/GameMessageBox.h"

class EditBox;

class GameNotifyBox : public GameMessageBox {
public:
    static constexpr int kDefaultLines = 3;

    using GameMessageBox::GameMessageBox;

    virtual void ShowNotify(const char* text, const EngineMessage& ok, const EngineMessage& cancel,
                            int lines = kDefaultLines);
    // For the edit, after ShowNotify.
    virtual void SetMaxLength(int bytes);

    int MeasureText(CanvasObject* canvas, const char* text, int fontSize) override;
    void DrawText(CanvasObject* canvas, const char* text) override;
    void OnOk() override;

    EditBox* GetEdit() const { return edit_; }
    int GetLines() const { return lines_; }

private:
    void CreateEdit(CanvasObject& canvas);

    EditBox* edit_ = nullptr;
    int lines_ = kDefaultLines;
};
