/*
 * Connects the chat's markup reading to a rich text box and decides what a clicked link may open.
 * Text goes from ParseText through ReadChatMarkup to the nested Writer, which passes characters,
 * objects, links and style changes back into the view that owns it. The current style therefore
 * lives in the view's own colour, flag and format fields, which ResetStyle also changes. Link
 * targets take a separate path: OpenUrl sends local ones through a folder check to the shell and
 * web addresses to the application.
 */
#include "framework/frame/ChatTextView.h"

#include "engine/objects/CanvasObject.h"
#include "engine/widgets/RichInlineObject.h"
#include "engine/widgets/ScrollBar.h"
#include "engine/widgets/TextFieldServices.h"
#include "framework/app/CGameAppBase.h"
#include "framework/app/HallSettings.h"
#include "framework/frame/HtmlUrlPolicy.h"
#include "framework/frame/SkinDrawing.h"
#include "platform/Files.h"
#include "platform/Shell.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kChatSize = 12;
constexpr int32_t kChatWeight = 400;
constexpr const char* kChatFace = "宋体";

bool InsideFolder(const std::string& path, const std::string& folder)
{
    // A bare prefix is not enough: "/a/temp2/x" begins with "/a/temp" but has '2' where the
    // separator must stand. A path equal to the folder gives false here; the caller tests that
    // case itself.
    if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    return folder.back() == '/' || path[folder.size()] == '/';
}

}  // namespace

// The chat reading's sink: the view's own markup sink and style.
class ChatTextView::Writer final : public ChatMarkupSink {
public:
    explicit Writer(ChatTextView& view) : view_(view) {}

    void BeginScan() override { view_.BeginScan(); }
    int AppendCharacter(const char* text) override { return view_.AppendChar(text); }
    bool TakeObjectTag(const std::string& tag) override { return view_.ParseObjectTag(tag) != 0; }
    void RestoreFormat() override { view_.RestoreFormat(); }
    void EndScan() override { view_.EndScan(); }

    bool LinksEnabled() const override { return (view_.style_ & RTB_LINKS) != 0; }
    int32_t MaxFontSize() const override { return view_.maxFontSize_; }
    ChatStyle CurrentStyle() const override
    {
        ChatStyle style;
        style.colour = view_.colour_;
        style.flags = view_.charFlags_;
        style.size = view_.format_.size;
        // The face is a fixed array, so the length is bounded by its size in case no NUL is found
        // in it.
        style.face = std::string(view_.format_.face, strnlen(view_.format_.face, sizeof view_.format_.face));
        return style;
    }
    void ApplyStyle(const ChatStyle& style) override
    {
        view_.colour_ = style.colour;
        view_.charFlags_ = style.flags;
        view_.format_.size = style.size;
        // Zeroing the whole array first, then copying at most its size less one, keeps the face
        // NUL-terminated and leaves no tail of a longer earlier name.
        std::memset(view_.format_.face, 0, sizeof view_.format_.face);
        std::memcpy(view_.format_.face, style.face.data(), std::min(style.face.size(), sizeof view_.format_.face - 1));
    }
    void AppendLink(const std::string& target, const std::string& shown, const std::string& preview) override
    {
        view_.RichTextBox::AppendLink(target, shown, preview);
    }

    using ChatMarkupSink::TakeStyleTagBefore;

private:
    ChatTextView& view_;
};

// The Writer keeps a reference to this view, so it must not outlive it; owning it through a member
// ensures that.
ChatTextView::ChatTextView(CGameAppBase* app) : app_(app), writer_(std::make_unique<Writer>(*this)) {}

// Defined here, after Writer, because the unique_ptr needs the complete type to delete it and the
// header only declares it.
ChatTextView::~ChatTextView() = default;

void ChatTextView::SetSize(int width, int height)
{
    // The base resizes first; the gap is then added to the position the bar has after that. One
    // bar is moved per call, the vertical one when both are shown.
    RichTextBox::SetSize(width, height);
    if (width < 1 || height < 1 || !(style_ & RTB_SCROLLBARS))
        return;
    if (verticalBar_ != nullptr && verticalBarShown_) {
        verticalBar_->SetPosition(verticalBar_->GetX() + kBarGap, verticalBar_->GetY());
        verticalBar_->Invalidate();
    } else if (horizontalBar_ != nullptr && horizontalBarShown_) {
        horizontalBar_->SetPosition(horizontalBar_->GetX(), horizontalBar_->GetY() + kBarGap);
        horizontalBar_->Invalidate();
    }
}

void ChatTextView::DrawBackgroundPiece(const ImageFrameInfo& picture, int x, int y, int width, int height)
{
    if (backgroundCanvas_ != nullptr)
        DrawThreeSliceH(*backgroundCanvas_, picture, x, y, width, height);
}

int ChatTextView::ParseTagAttributes(const std::string& tag, const char* following, size_t* followingUsed)
{
    // Enters the tag reading directly, without a scan, and so changes the view's style through the
    // same Writer that a scan uses.
    return writer_->TakeStyleTagBefore(tag, following, followingUsed) ? 1 : 0;
}

int ChatTextView::ParseStyleTag(const std::string& tag)
{
    size_t unused = 0;
    return ParseTagAttributes(tag, "", &unused);
}

int ChatTextView::ParseObjectTag(const std::string& tag)
{
    const std::optional<std::string> code = EmoteCodeOf(tag);
    if (!code)
        return RichTextBox::ParseObjectTag(tag);
    // For the tag "#1234" the code is "1234" and the picture "zqf1234". The picture is looked up
    // before an object is made, so an unknown code returns 0 with nothing to undo.
    const std::string picture = kEmotePicturePrefix + *code;
    ImageFrameInfo image{};
    GetImage(&image, picture.c_str(), 0);
    if (image.record == nullptr)
        return 0;
    auto* object = new RichInlineObject();
    AddObject(object);
    // Until it is attached the object belongs to this method and is deleted here. After that it is
    // withdrawn through RemoveObject instead, as in the failed animation below.
    if (!object->IsAttached()) {
        delete object;
        return 0;
    }
    if (object->CreateAnimation(picture.c_str(), 0, 0) == 0) {
        RemoveObject(object, 0);
        return 0;
    }
    // Gives the emote its typed form, such as "#1234", as its plain text.
    object->SetPlainText(("#" + *code).c_str());
    AppendNode(AppendInlineObject(object));
    return 1;
}

void ChatTextView::ParseText(const char* text)
{
    ReadChatMarkup(text, *writer_);
}

void ChatTextView::ResetStyle()
{
    SetTextColour(0);
    // The colour is set on each call, but the format fields are rewritten only when one of them
    // differs from the default.
    const bool plain = format_.size == kChatSize && format_.weight == kChatWeight && format_.underline == 0 &&
                       format_.italic == 0 && std::strcmp(format_.face, kChatFace) == 0;
    if (plain)
        return;
    format_.size = kChatSize;
    format_.weight = kChatWeight;
    format_.underline = 0;
    format_.italic = 0;
    std::memset(format_.face, 0, sizeof format_.face);
    std::memcpy(format_.face, kChatFace, std::strlen(kChatFace));
}

void ChatTextView::OnFocusLost()
{
    selecting_ = 0;
    HideCaret();
    ClearSelection();
    if (style_ & RTB_HIDE_ON_BLUR) {
        Hide();
        Invalidate();
    }
}

std::vector<std::string> ChatTextView::LinkFolders() const
{
    std::vector<std::string> folders;
    if (app_ != nullptr)
        folders.push_back(platform::ResolvePath(app_->GetTempDir()));
    const std::string hall = GetHallDir();
    // The folder name is appended without a separator, so the hall directory has to end in one.
    if (!hall.empty())
        folders.push_back(platform::ResolvePath(hall + "replays/"));
    return folders;
}

int ChatTextView::OpenUrl(const char* target)
{
    if (target == nullptr || target[0] == '\0')
        return 0;
    const std::string_view text(target);
    // Local targets are settled here and never fall through to the web branch: a refused path or a
    // null shell returns 0.
    if (IsLocalLinkTarget(text)) {
        platform::Shell* shell = GetTextFieldServices().shell;
        const std::string path = CheckedLocalLinkPath(text, LinkFolders());
        // Opens the canonical path that the check returned, not the target as written, so the path
        // compared is the path opened.
        return shell != nullptr && !path.empty() && shell->OpenLocalPath(path) ? 1 : 0;
    }
    if (app_ == nullptr || !platform::Shell::IsWebAddress(text))
        return 0;
    // The application adds the sign only for the hosts it trusts.
    app_->OpenWebPage(std::string(text), true);
    return 1;
}

bool IsLocalLinkTarget(std::string_view target)
{
    if (target.size() > 2 && target[1] == ':' && target[2] == '\\')
        return true;
    return !target.empty() && target[0] == '/';
}

std::string CheckedLocalLinkPath(std::string_view gbkTarget, const std::vector<std::string>& diskFolders)
{
    if (!IsLocalLinkTarget(gbkTarget))
        return {};
    // Both sides are made canonical before they are compared; otherwise "/p/temp/../x" would pass
    // as lying inside "/p/temp".
    const std::string path = platform::CanonicalPath(platform::ResolvePath(gbkTarget));
    if (path.empty())
        return {};
    for (const std::string& folder : diskFolders) {
        const std::string canonical = platform::CanonicalPath(folder);
        // The folder itself is accepted too. As path is not empty here, a folder whose canonical
        // form is empty matches nothing.
        if (path == canonical || InsideFolder(path, canonical))
            return path;
    }
    return {};
}
