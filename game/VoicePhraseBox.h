#pragma once
// The speech-balloon list of the spoken calls: a popup list drawn from three pictures
// (top, a stretched middle, bottom) whose entries are phrase items. Unlike the engine's
// menu it takes no focus and stays shown when the focus moves.

#include "engine/widgets/PopupMenu.h"

class VoicePhraseBox : public PopupMenu {
public:
    static constexpr const char* kTop = "语音框_1";
    static constexpr const char* kMiddle = "语音框_2";
    static constexpr const char* kBottom = "语音框_3";
    static constexpr int kBalloonWidth = 200;

    VoicePhraseBox() = default;
    ~VoicePhraseBox() override = default;

    void Create(int width, int itemHeight, int fontSize, uint32_t background) override;
    // The balloon n x h + 62 high around the entries; no entries hide the box.
    void Layout() override;

protected:
    MenuItem* NewItem() override;
};
