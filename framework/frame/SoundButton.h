#pragma once
// The picture button of the game's panels: made by its owner, clicking sends the code to
// the owner, with the touch sound on hover and the hit sound on press.

#include <cstdint>

class ImageButton;
class ServiceObject;

// The same button without sounds.
ImageButton* CreatePictureButton(ServiceObject& owner, const char* image, uint32_t code, uint32_t pictureFlags = 0);
// Attached beside the owner; null when the object module takes no object.
ImageButton* CreateSoundButton(ServiceObject& owner, const char* image, uint32_t code, uint32_t pictureFlags = 0);
