/*
 * Creates picture buttons that report clicks to their owner by message. CreateSoundButton builds
 * on CreatePictureButton and adds two sounds.
 */
#include "framework/frame/SoundButton.h"

#include "engine/widgets/ImageButton.h"

ImageButton* CreatePictureButton(ServiceObject& owner, const char* image, uint32_t code, uint32_t pictureFlags)
{
    ImageFrameInfo info{};
    owner.GetImage(&info, image, 0);
    auto* button = new ImageButton();
    owner.AddObject(button);
    // A button that was not attached still belongs to this function, so it is deleted here, before
    // Create is called on it.
    if (!button->IsAttached()) {
        delete button;
        return nullptr;
    }
    const EngineMessage click(owner.GetId(), code, 0, 0);
    button->Create(info, &click, 0, pictureFlags);
    return button;
}

ImageButton* CreateSoundButton(ServiceObject& owner, const char* image, uint32_t code, uint32_t pictureFlags)
{
    ImageButton* button = CreatePictureButton(owner, image, code, pictureFlags);
    // Passes the failure on; callers must expect null.
    if (button == nullptr)
        return nullptr;
    button->SetSound(IMAGE_BUTTON_SOUND_ENTER, "SndTouchButton");
    button->SetSound(IMAGE_BUTTON_SOUND_PRESS, "SndHitButton");
    return button;
}
