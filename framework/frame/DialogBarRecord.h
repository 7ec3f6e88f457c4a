#pragma once
// The record a main window keeps of its dialog bar: a strip along the window's top made
// from a dialog template, with one small button. Nothing of it is shown on this desktop.

#include <cstdint>
#include <string>

struct DialogBarRecord {
    int templateId = 0;
    uint32_t style = 0;
    int controlId = 0;
    int buttonId = 0;
    std::string buttonText;
};
