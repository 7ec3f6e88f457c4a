#pragma once
// What the two request boxes share: the title line under their text and the avatar
// background behind the requesting player's picture.

#include <string>

class CanvasObject;
class GameMessageBox;
class PictureObject;

// The skin of the request and notify boxes, and the avatar background's picture.
constexpr const char* kNotifyBoxSkin = "系统通知框模板";
constexpr const char* kAvatarBackground = "系统通知框_头像背景";
constexpr const char* kAgreePicture = "同意";
constexpr const char* kRefusePicture = "拒绝";

// The text in weight 700 at (0, 0), then two lines across the width below it.
void DrawRequestTitle(CanvasObject& canvas, const char* text, int fontSize, int width);
// The request box's width for a name of `nameBytes` bytes.
int RequestBoxWidth(int fontSize, size_t nameBytes);
// The avatar background centred on the icon, just below it, attached to it.
void AddAvatarBackground(GameMessageBox& box, PictureObject& icon);
