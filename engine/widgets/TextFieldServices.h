#pragma once
// The desktop services of the engine's text widgets: clipboard, web-page opener and text
// input. The window host installs the system ones once at start-up, tests their recording
// stand-ins; a service left null makes its feature do nothing. GUI thread only.

namespace platform {
class Clipboard;
class Shell;
class TextInput;
}  // namespace platform

struct TextFieldServices {
    platform::Clipboard* clipboard = nullptr;
    platform::Shell* shell = nullptr;
    platform::TextInput* textInput = nullptr;
};

TextFieldServices& GetTextFieldServices();
