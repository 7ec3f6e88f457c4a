#pragma once
// The chat's text view: a rich text box that reads the chat markup (style tags, links,
// colour letters, escapes and emote codes shown as animated pictures), draws its
// background from skin pieces and opens links: web pages through the application, local
// files only from the client's own folders.

#include "engine/widgets/RichTextBox.h"
#include "framework/frame/ChatMarkup.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CGameAppBase;

class ChatTextView : public RichTextBox {
public:
    static constexpr const char* kEmotePicturePrefix = "zqf";
    static constexpr int kBarGap = 5;

    explicit ChatTextView(CGameAppBase* app = nullptr);
    ~ChatTextView() override;

    // The box's size; a shown scroll bar stands kBarGap pixels right of (or below) the text.
    void SetSize(int width, int height) override;
    using RichTextBox::SetSize;
    // The picture at (x, y) over width x height: whole when it is wide enough, else its
    // halves at both ends with its two middle columns stretched between them.
    virtual void DrawBackgroundPiece(const ImageFrameInfo& picture, int x, int y, int width, int height);
    // A style tag of the chat; `following` is the text after it. 1 when taken.
    virtual int ParseTagAttributes(const std::string& tag, const char* following, size_t* followingUsed);
    int ParseStyleTag(const std::string& tag) override;
    // A tag with '#' names an emote: its animation when the picture exists; other tags are
    // the engine's object tags.
    int ParseObjectTag(const std::string& tag) override;
    virtual void ParseText(const char* text);
    void ParseMarkup(const char* text) override { ParseText(text); }
    int OpenUrl(const char* target) override;
    void OnFocusLost() override;
    // Colour 0, and size 12, weight 400, upright, not underlined in the default face.
    virtual void ResetStyle();

    // The on-disk folders a local link may open from: the program folder's "temp/" and
    // the hall folder's "replays/".
    std::vector<std::string> LinkFolders() const;

private:
    class Writer;

    CGameAppBase* app_;
    std::unique_ptr<Writer> writer_;
    int32_t reserved_ = 0;
};

// True for a target that names a local path: a drive form ("?:\") or an absolute path.
bool IsLocalLinkTarget(std::string_view target);
// The on-disk path a local link target opens: made canonical, existing, and inside one
// of the (on-disk) folders; empty otherwise.
std::string CheckedLocalLinkPath(std::string_view gbkTarget, const std::vector<std::string>& diskFolders);
