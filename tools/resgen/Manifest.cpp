/*
 * Builds the list of resources that the generator turns into packages and loose files. The section
 * functions append entries to one Builder, whose package field says where the following entries
 * go, so the order of assignments and additions matters. Manifest runs the sections once and keeps
 * the result for the life of the program. Pictures carry size, frame count, colour and caption;
 * sounds carry a recipe, or a caption to speak. Within a package, names of the same kind must be
 * unique, or generation stops with an error.
 */
#include "tools/resgen/Manifest.h"

#include "game/PhraseTables.h"

#include <algorithm>
#include <string_view>

namespace resgen {

namespace {

// Collects entries and supplies the defaults for the common shapes of picture. The helpers copy
// the current package into the entry, so changing package later does not move entries already
// added.
struct Builder {
    std::vector<Entry> entries;
    std::string package = "common";

    // The returned reference points into the vector and is good until the next entry is added,
    // which may move the storage. Finish with it before calling another helper. The kind is left
    // at the default of Entry.
    Entry& Add(std::string name, Art art, int w, int h, int frames = 1, uint32_t colour = 0x3A6EA5,
               std::string caption = {})
    {
        Entry e;
        e.package = package;
        e.name = std::move(name);
        e.art = art;
        e.width = w;
        e.height = h;
        e.frames = frames;
        e.colour = colour;
        e.caption = std::move(caption);
        entries.push_back(std::move(e));
        return entries.back();
    }
    // Buttons have four frames, one above the other, so a 72 x 36 button is drawn as 72 x 144.
    void Button(std::string name, int w, int h, std::string caption, uint32_t colour = 0x2F7D32)
    {
        Add(std::move(name), Art::Button, w, h, 4, colour, std::move(caption));
    }
    // Puts 0 to 9 first, so digit n is frame n, and the extras follow from frame 10. With "+" and
    // "-" there are 12 frames, plus at 10 and minus at 11.
    void Digits(std::string name, int w, int h, std::vector<std::string> extras = {})
    {
        std::vector<std::string> glyphs;
        for (char c = '0'; c <= '9'; ++c)
            glyphs.push_back(std::string(1, c));
        glyphs.insert(glyphs.end(), extras.begin(), extras.end());
        // The count is taken here, before the next line moves the list away; swapping the two
        // would give zero frames.
        Entry& e = Add(std::move(name), Art::Digits, w, h, int(glyphs.size()), 0xFFD54F);
        e.glyphs = std::move(glyphs);
    }
    // One frame per character, in the order given.
    void Glyphs(std::string name, int w, int h, std::vector<std::string> glyphs)
    {
        // Shares the drawing of Digits but adds no 0 to 9 in front, so frame numbers follow the
        // list from 0.
        Entry& e = Add(std::move(name), Art::Digits, w, h, int(glyphs.size()), 0xFFD54F);
        e.glyphs = std::move(glyphs);
    }
    // The caption comes before frames and colour, so a plain panel in its own colour has to pass
    // {} and a frame count.
    void Panel(std::string name, int w, int h, std::string caption = {}, int frames = 1, uint32_t colour = 0x5D4037)
    {
        Add(std::move(name), Art::Panel, w, h, frames, colour, std::move(caption));
    }
    // Unlike panels of several frames, these get a frame delay when the generator encodes them.
    void Animation(std::string name, int w, int h, int frames, std::string caption, uint32_t colour = 0xF57C00)
    {
        Add(std::move(name), Art::Animation, w, h, frames, colour, std::move(caption));
    }
    // For synthesised sounds. Spoken ones are built in Voices, since they need the voice, woman
    // and caption fields.
    void Sound(std::string name, SoundRecipe recipe)
    {
        Entry e;
        e.package = package;
        e.name = std::move(name);
        e.kind = EntryKind::Sound;
        e.recipe = recipe;
        entries.push_back(std::move(e));
    }
};

// Fills most of the table's package: cards, buttons, digits, boxes, sounds and the music.
// PlatformScreens adds to the same package later, so a new name here must not clash with one
// there.
void CommonEntries(Builder& b)
{
    b.package = "common";
    // Cards: frame = card id mod 54.
    for (const char* size : {"71x96", "50x68", "82x110", "98x132"}) {
        const std::string s = size;
        // stoi stops at the "x", so "71x96" gives 71, and the part after the "x" gives 96. The
        // size text is also the end of the name, which ties the name to the real dimensions.
        const int w = std::stoi(s), h = std::stoi(s.substr(s.find('x') + 1));
        // Faces have a frame for each of the 54 cards, so the 71 x 96 set is a picture 5184 rows
        // high; a back is a single frame.
        b.Add("牌正面" + s, Art::CardFace, w, h, 54);
        b.Add("牌背面" + s, Art::CardBack, w, h, 1, 0x1E4E8C);
        // The dash in the name is all that separates this second set from the first, "牌正面-71x96"
        // from "牌正面71x96".
        b.Add("牌正面-" + s, Art::CardFaceAlt, w, h, 54);
        b.Add("牌背面-" + s, Art::CardBackAlt, w, h, 1, 0x8C1E2E);
    }
    // Indexed like the faces, by card id mod 54, so the frame count has to stay 54.
    b.Add("牌角", Art::CardCorner, 14, 18, 54);

    // Play buttons.
    b.Button("btn_StartGame", 120, 44, "开始");
    b.Button("btnThrow", 72, 36, "出牌");
    b.Button("btnPass", 72, 36, "不出");
    b.Button("btnRemaind", 72, 36, "提示");
    const char* sorts[][2] = {{"btn_Sort1", "1"}, {"btn_Sort2", "2"},    {"btn_5TK", "5"},   {"btn_SortBomb", "炸"},
                              {"btn_SortBig", "大"}, {"btn_SortSmall", "小"}, {"btn_SortType", "型"}};
    // The pairs are resource name and caption; a further sort button needs just another pair.
    for (const auto& s : sorts)
        b.Button(s[0], 26, 26, s[1], 0x455A64);
    b.Button("btn_AutoPlay", 56, 22, "托管");
    b.Button("btn_CancelAutoPlay", 56, 22, "取消");
    b.Button("btn_KanFen", 56, 22, "看分");
    // Name and caption are the same text here, so changing the wording also renames the resource.
    for (const char* s : {"理牌", "恢复", "语音"})
        b.Button(s, 50, 22, s);
    b.Button("btn_huanpai", 50, 22, "换牌");
    b.Button("btn_AskCardView", 80, 28, "看牌");

    // Composite choice.
    b.Panel("select_top", 200, 50, "选择");
    // The pieces share a width of 200 and differ in height; change the width of one and the edges
    // no longer line up with the others.
    b.Panel("select_mid", 200, 20);
    b.Panel("select_bottom", 200, 30);
    b.Button("bt_35", 80, 30, "三五");
    b.Button("bt_44", 80, 30, "四四");
    b.Button("bt_x", 20, 20, "X", 0x8E2424);

    // Table pictures.
    b.Add("bit_BkgPattern", Art::Outline, 1024, 640, 1, 0xC8E6C9);
    // Width and height are those of one frame: 300 x 60 with 8 frames is drawn as a 300 x 480
    // stack.
    b.Animation("过牌提示", 300, 60, 8, "过牌");
    b.Panel("slogan", 200, 40, "牌桌");
    b.Animation("中炸", 160, 160, 10, "炸", 0xE53935);
    b.Animation("大炸", 200, 200, 12, "大炸", 0xB71C1C);
    b.Animation("waitsolo", 240, 60, 8, "等待");
    b.Panel("不出", 64, 32, "不出");

    // Digit fonts.
    b.Digits("digiti_Clock", 16, 24);
    // The signs come after the digits, plus at frame 10 and minus at frame 11.
    b.Digits("digit_Pen", 10, 16, {"+", "-"});
    b.Digits("digit_Pen2", 10, 16);
    // The unit is frame 10 of the font itself, while other fonts here have theirs as a separate
    // panel.
    b.Digits("分数", 14, 20, {"分"});
    b.Digits("digit_basescore", 12, 18);
    b.Panel("str_分", 16, 20, "分");
    b.Digits("digitScore", 14, 20);
    b.Panel("digitPlus", 14, 20, "+");
    b.Digits("digit_restcard", 10, 14);
    b.Panel("word_zhang", 14, 14, "张");
    b.Digits("ScoreDigit", 10, 14);
    b.Digits("ScoreDigitMatch", 10, 14);
    b.Panel("ScoreUnite", 14, 14, "分");
    b.Panel("ScoreUniteMatch", 14, 14, "分");
    b.Digits("digit_ticket", 14, 20);
    b.Digits("Sign_数字_2", 12, 18);
    b.Digits("Sign_数字_3", 12, 18);

    // Result box.
    b.Panel("结算框", 560, 300, "结算");
    b.Button("结果框关闭按钮", 24, 24, "X", 0x8E2424);
    b.Button("结果框确定", 90, 32, "确定");
    b.Button("分享按钮", 70, 28, "分享");
    // Frames share one caption and colour, so whatever sets the four apart comes from the drawing
    // code.
    b.Panel("结果框名次", 28, 28, "名", 4);
    b.Panel("签", 20, 20, "签");
    b.Panel("图标_胜败", 64, 40, "胜", 2);
    b.Panel("win_te", 200, 60, "特胜");
    b.Panel("win_dabai", 200, 60, "大败");
    b.Panel("win_xiaobai", 200, 60, "小败");
    b.Panel("下局基础银", 96, 20, "下局基础银");
    b.Panel("下局基础分", 96, 20, "下局基础分");
    b.Panel("比赛信息框", 260, 100, "比赛信息");
    b.Panel("str_基础分", 70, 24, "基础分");

    // Plates.
    b.Panel("PlayerBoardSmall", 300, 40, {}, 4, 0x37474F);
    b.Add("chat", Art::Bubble, 187, 140, 5, 0xFFFDE7);
    b.Animation("animation_AutoPlay", 32, 32, 4, "托");
    b.Animation("animation_Offline", 32, 32, 4, "断");
    b.Animation("animation_Ready", 64, 32, 4, "准备");
    // Twenty frames of 32 rows, a stack 640 rows high.
    b.Panel("bit_Duan", 32, 32, "段", 20);
    b.Panel("名次", 64, 64, "名次", 4);

    // Settings.
    b.Panel("bit_gamesetboard", 260, 220, "设置");
    b.Add("复选框", Art::Check, 16, 16, 2, 0x1565C0);
    b.Button("btn_gameset_ok", 70, 28, "确定");
    b.Button("btn_gameset_cancel", 70, 28, "取消", 0x616161);

    // QR panel.
    b.Button("手机二维码_按钮", 56, 56, "手机");
    b.Panel("手机二维码_右上角1", 190, 284, "二维码");
    b.Button("手机二维码_关闭", 24, 24, "X", 0x8E2424);
    b.Button("手机二维码_前去官网", 90, 28, "官网");

    // Voice popup.
    b.Panel("语音框_1", 200, 53, "语音");
    b.Panel("语音框_2", 200, 10);
    b.Panel("语音框_3", 200, 19);
    b.Button("X", 20, 20, "X", 0x8E2424);

    // Sounds.
    const std::pair<const char*, SoundRecipe> sounds[] = {
        {"SndTouchButton", SoundRecipe::Click}, {"SndHitButton", SoundRecipe::Knock},
        {"SndHi", SoundRecipe::Chime},          {"Snd_DealCard", SoundRecipe::Click},
        {"Snd_Start", SoundRecipe::Chime},      {"Snd_HitCard", SoundRecipe::Knock},
        {"snd_sort", SoundRecipe::Sweep},       {"Snd_Throw", SoundRecipe::Knock},
        {"Snd_Bomb4", SoundRecipe::Sweep},      {"Snd_Bomb6", SoundRecipe::Sweep},
        {"Snd_Pass", SoundRecipe::Click},       {"Snd_WinScore", SoundRecipe::Chime},
        {"Snd_clap", SoundRecipe::Applause},    {"Snd_lose", SoundRecipe::Sweep},
        {"snd_ArrageTable", SoundRecipe::Chime}, {"Snd_msg", SoundRecipe::Chime},
        {"snd_score", SoundRecipe::Chime},
    };
    // Several names share a recipe. The generator seeds the synthesis from the name, so they are
    // given different seeds, and those stay the same from run to run.
    for (const auto& [name, recipe] : sounds)
        b.Sound(name, recipe);
    // Carries no size, art or recipe: for this kind the generator calls MusicLoop and stores the
    // result as "default.mid".
    Entry music;
    music.package = "common";
    music.name = "default";
    music.kind = EntryKind::Music;
    b.entries.push_back(music);
}

// Serves two packages. The assignment in the middle redirects what follows, so a sign-in picture
// must be added above it and an exchange picture below it.
void SignInAndExchange(Builder& b)
{
    b.package = "checkin";
    b.Button("Sign_签到按钮", 60, 60, "签到", 0xC62828);
    // No caption, so there is no text to draw on the shine.
    b.Animation("Sign_Shine", 80, 80, 8, {}, 0xFFEB3B);
    b.Panel("Sign_卷轴", 620, 320, "签到", 1, 0x8D6E63);
    b.Button("Sign_领取", 80, 30, "领取");
    b.Button("Sign_关闭", 30, 30, "X", 0x8E2424);
    b.Panel("Sign_底框", 94, 110, {}, 2);
    b.Panel("Sign_积分", 60, 30, "积分", 2);
    b.Panel("Sign_天", 58, 20, "天", 5);
    b.Panel("已领取", 62, 30, "已领取");

    b.package = "exchact";
    b.Button("btn_ExchAct", 90, 36, "兑换");
    // The names differ while size, frames, caption and colour are the same, so changes to these
    // apply to the three alike.
    for (const char* s : {"aniGetTickets01", "aniGetTickets02", "aniGetTickets03"})
        b.Animation(s, 160, 120, 8, "奖券", 0xAB47BC);
}

// Pictures for the window frame, in a package of their own. Top and bottom are 1024 wide and the
// sides 700 high at a thickness of 5, with the top bar 30 high.
void FrameEntries(Builder& b)
{
    b.package = "frame";
    b.Add("TablePatten", Art::Tile, 64, 64, 1, 0x2E7D32);
    b.Panel("logo", 320, 120, "牌桌", 1, 0x1B5E20);
    // The corners are described alike but for the name; nothing else in the entry says which
    // corner is meant.
    for (const char* s : {"TableCornerLT", "TableCornerRT", "TableCornerLB", "TableCornerRB"})
        b.Add(s, Art::Outline, 48, 48, 1, 0xD4AF37);
    // The frame's pieces and buttons.
    b.Panel("Frame_Top", 1024, 30, {}, 1, 0x263238);
    b.Panel("Frame_Left", 5, 700, {}, 1, 0x263238);
    b.Panel("Frame_Right", 5, 700, {}, 1, 0x263238);
    b.Panel("Frame_Bottom", 1024, 5, {}, 1, 0x263238);
    b.Panel("FramePatternLeft", 200, 30, {}, 1, 0x37474F);
    b.Panel("FramePatternMiddle", 64, 30, {}, 1, 0x37474F);
    b.Panel("FramePatternRight", 200, 30, {}, 1, 0x37474F);
    b.Add("TableHalo", Art::Outline, 256, 256, 1, 0xFFF59D);
    b.Panel("GameIcon", 24, 24, "牌", 1, 0xC62828);
    const char* frameButtons[][2] = {{"btnFrameClose", "X"}, {"btnFrameFit", "口"}, {"btnFrameMax", "大"},
                                     {"btnFrameMin", "-"},   {"btnSet2", "设"},     {"btnHelp2", "?"},
                                     {"btnShop2", "商"}};
    for (const auto& s : frameButtons)
        b.Button(s[0], 24, 20, s[1], 0x455A64);
    b.Panel("左右分隔条_bg", 6, 600, {}, 1, 0x455A64);
    // The splitter's arrows: normal and hover.
    b.Panel("箭头右", 6, 85, {}, 2, 0x78909C);
    b.Panel("箭头左", 6, 85, {}, 2, 0x78909C);
}

// Spreads its entries over three packages: badges and the emote index in the chat package, moving
// faces with the page buttons in the second, still faces in the third.
void ChatAndEmotes(Builder& b)
{
    b.package = "聊天框资源包";
    b.Add("qv系统通知", Art::Badge, 56, 16, 1, 0xD32F2F, "系统");
    b.Add("qv会员", Art::Badge, 40, 16, 1, 0xF9A825, "会员");
    // Holds no content of its own. The generator fills it from EmoteTags, the table that the loop
    // below walks too, so index numbers and faces stay in step.
    Entry index;
    index.package = b.package;
    index.name = "表情索引";
    index.kind = EntryKind::Text;
    b.entries.push_back(index);

    // Adds two pictures for a tag: a moving one of four 40 x 40 frames and a still one of 32 x 32.
    // The two package names differ by a single "s", and the picture names by "zqf" and "zqfs".
    for (size_t i = 0; i < EmoteTags.size(); ++i) {
        // Drops the first character of the tag, the same cut that EmoteIndex makes, so picture
        // names match the keys of the index.
        const std::string code(EmoteTags[i].substr(1));
        b.package = "zqfaces_pipopipo";
        Entry& face = b.Add("zqf" + code, Art::Emote, 40, 40, 4, 0xFFCA28, code);
        // Set before the next Add, which may invalidate the reference. On a picture the generator
        // does not synthesise from this field; it travels with the entry to DrawEntry. The value
        // repeats every five tags: emote 7 gets 2.
        face.recipe = SoundRecipe(i % 5);
        b.package = "zqface_pipopipo";
        b.Add("zqfs" + code, Art::Emote, 32, 32, 1, 0xFFCA28, code);
    }
    // The loop leaves the still faces' package current, so it has to be set back before the page
    // buttons are added.
    b.package = "zqfaces_pipopipo";
    b.Button("zqf向前翻页", 24, 24, "<");
    b.Button("zqf向后翻页", 24, 24, ">");
}

// Adds the whole call list twice, first for the woman's voice, then for the man's. The prefix
// keeps the names apart within the package: the call "2" becomes "woman_jw_2" and "man_jw_2".
void Voices(Builder& b)
{
    b.package = "jw_sound";
    for (bool woman : {true, false})
        for (const std::string& call : VoiceCalls()) {
            Entry e;
            e.package = b.package;
            e.name = std::string(woman ? "woman_jw_" : "man_jw_") + call;
            e.kind = EntryKind::Sound;
            e.voice = true;
            e.woman = woman;
            // This is the text handed to SpeakCall, so it stays the bare call without the prefix.
            e.caption = call;
            b.entries.push_back(std::move(e));
        }
}

// The platform's screens around the table.
void PlatformScreens(Builder& b)
{
    // Voices ran before this and left its own package current. These names join those of
    // CommonEntries, and a picture name used in both places makes GenerateResources fail.
    b.package = "common";
    // Side bars, chat and input bar.
    b.Panel("bit_SystemBar", 260, 40, {}, 3, 0x37474F);
    b.Panel("SystemDivide", 2, 20, {}, 1, 0x90A4AE);
    b.Panel("SystemChatBox1", 260, 40, {}, 1, 0xECEFF1);
    b.Panel("SystemChatBox2", 260, 20, {}, 1, 0xECEFF1);
    // The tool row above the input box.
    b.Panel("SystemInputBar", 260, 60, {}, 1, 0x455A64);
    b.Panel("InputBoxBkg", 170, 22, {}, 1, 0xFFFFFF);
    b.Button("btnSendChat", 44, 22, "发送");
    b.Button("btnQuickChat", 22, 22, "快", 0x546E7A);
    b.Button("btnFace", 22, 22, "表", 0x546E7A);
    b.Button("qv清屏按钮", 22, 22, "清", 0x546E7A);
    b.Button("qv截屏按钮", 22, 22, "截", 0x546E7A);
    b.Button("qv投诉按钮", 22, 22, "诉", 0x546E7A);
    b.Button("系统栏表情按钮", 22, 22, "表", 0x546E7A);
    b.Button("系统栏划银按钮", 22, 22, "银", 0x546E7A);
    b.Button("快速设银", 60, 22, "设银", 0x546E7A);
    b.Panel("快速设银图标", 16, 16, "银", 1, 0xF9A825);
    b.Button("btnAdvertTab", 80, 24, "广告", 0x546E7A);
    b.Button("btnDepositTab", 80, 24, "存款", 0x546E7A);
    b.Button("btnScoreTab", 80, 24, "积分", 0x546E7A);
    b.Panel("SystemOperateBar", 260, 30, {}, 1, 0x455A64);
    b.Panel("SystemMatchListBar", 260, 22, "比赛", 1, 0x455A64);
    // Five frames of 22 rows, one block to a frame, in a 260 x 110 picture.
    b.Panel("MatchListBlock", 260, 22, {}, 5, 0xCFD8DC);
    b.Panel("SystemUserListBar", 260, 22, "玩家", 1, 0x455A64);
    b.Panel("UserListBlock", 260, 20, {}, 3, 0xCFD8DC);
    b.Digits("digitUserRank", 8, 12);
    b.Digits("digitUserRest", 8, 12);
    const char* scroll[][2] = {{"ScrollBar_VertBack", "1"}, {"ScrollBar_VertBtn", "4"},     {"ScrollBar_VertPattern", "1"},
                               {"ScrollBar_VertUpBtn", "4"}, {"ScrollBar_VertDownBtn", "4"}, {"ScrollBar_HorzBack", "1"},
                               {"ScrollBar_HorzBtn", "4"},  {"ScrollBar_HorzPattern", "1"}, {"ScrollBar_HorzLeftBtn", "4"},
                               {"ScrollBar_HorzRightBtn", "4"}};
    // The second string is not a caption but the frame count as text: "4" makes a button, "1" a
    // panel.
    for (const auto& s : scroll) {
        // The direction is read from the name, so a part without "Vert" counts as horizontal. Its
        // panel is then 40 x 14 instead of 14 x 40; buttons are 14 x 14 either way.
        const bool vertical = std::string_view(s[0]).find("Vert") != std::string_view::npos;
        if (s[1][0] == '4')
            b.Button(s[0], 14, 14, {}, 0x78909C);
        else
            b.Panel(s[0], vertical ? 14 : 40, vertical ? 40 : 14, {}, 1, 0xB0BEC5);
    }
    // Boxes.
    b.Panel("系统信息框模板", 320, 180, "提示", 2, 0x37474F);
    b.Button("系统信息框_确定", 70, 26, "确定");
    b.Button("系统信息框_取消", 70, 26, "取消", 0x616161);
    b.Button("系统信息框_关闭", 20, 20, "X", 0x8E2424);
    b.Panel("系统通知框模板", 300, 160, "通知", 2, 0x37474F);
    b.Button("系统通知框_按钮", 70, 26, "确定");
    b.Panel("系统通知框_头像背景", 56, 56, {}, 1, 0x90A4AE);
    // Match screens.
    const char* states[][2] = {{"bit_Washout", "淘汰"},        {"bit_MatchEnd", "比赛结束"},   {"bit_MatchLate", "迟到"},
                               {"bit_MatchStarted", "已开始"}, {"bit_SelfCancel", "已退赛"},   {"bit_SystemCancel", "取消"},
                               {"bit_SystemRejected", "被拒"}, {"bit_WaitSignUpCheck", "审核"}};
    // One size and colour for the match states; just the name and the caption vary.
    for (const auto& s : states)
        b.Panel(s[0], 240, 80, s[1], 1, 0x4E342E);
    b.Animation("animation_NoSignUp", 200, 60, 4, "报名");
    b.Animation("animation_MatchBegin", 200, 60, 4, "开赛");
    b.Animation("animation_MatchEnd", 200, 60, 4, "结束");
    b.Animation("animation_WaitArrangeTable", 200, 60, 4, "配桌");
    b.Animation("animation_autoplaying", 64, 32, 4, "托管");
    b.Digits("digit_MatchRank", 16, 24);
    b.Digits("digit_waitmatchstart", 16, 24);
    // Frames go by position, and "时" stands at 4 and again at 7, so removing the repeat or
    // inserting a character would shift the frames after it.
    b.Glyphs("word_waitmatchstart", 24, 24,
             {"比", "赛", "倒", "计", "时", ":", "天", "时", "分", "秒", "小", "报", "名", "费", "银", "两", "通", "宝"});
    // Eleven frames, with the full-width comma last at frame 10. A new character belongs at the
    // end, to leave the earlier numbers alone.
    b.Glyphs("word_resttable", 24, 24, {"还", "有", "桌", "游", "戏", "中", "前", "名", "晋", "级", "，"});
    b.Glyphs("word_washturn", 24, 24, {"定", "局", "淘", "汰", "第", "轮"});
    b.Panel("char_第", 20, 24, "第");
    b.Panel("char_名", 20, 24, "名");
    b.Button("btn_signup", 80, 30, "报名");
    b.Button("btn_giveup", 80, 30, "退赛", 0x616161);
    b.Button("btn_Award", 80, 30, "奖励");
    b.Button("btn_ExChange", 80, 30, "兑换");
    b.Panel("MatchResultDlg", 400, 260, "比赛结果", 1, 0x37474F);
    // Detail card and boxes.
    b.Panel("bit_playerdetail", 320, 320, "玩家", 1, 0x37474F);
    b.Panel("bit_SureQuit", 200, 40, "确定退出？", 1, 0x4E342E);
    b.Panel("bit_systemboard", 260, 190, {}, 1, 0x37474F);
    b.Panel("bit_LookOn", 16, 16, "观", 1, 0x1565C0);
    b.Button("btn_buycharacter", 80, 26, "购买");
    b.Button("btn_redcrossEx", 20, 20, "X", 0x8E2424);
    b.Panel("bitHistoryTitle", 240, 24, "战绩", 1, 0x455A64);
    b.Panel("bitDivision", 240, 2, {}, 1, 0x90A4AE);
    b.Panel("jf_line", 2, 16, {}, 1, 0x90A4AE);
    // Replay board.
    b.Panel("Rep_bitBoard", 460, 60, {}, 1, 0x263238);
    // Three frames of 160 x 12 on top of each other, 36 rows in the picture.
    b.Add("Rep_Rrogressbar", Art::Slider, 160, 12, 3, 0x1E88E5);
    const char* replay[][2] = {{"Rep_btnPlay", "放"},     {"Rep_btnStop", "停"},  {"Rep_btnPreStep", "退"},
                               {"Rep_btnNextStep", "进"}, {"Rep_btnReset", "重"}, {"Rep_btnOpenFile", "开"}};
    for (const auto& s : replay)
        b.Button(s[0], 32, 32, s[1], 0x455A64);
    // Safe box.
    b.Panel("保险箱框线", 300, 180, {}, 1, 0x5D4037);
    // Drawn without text, as the caption is empty.
    b.Button("保险箱按钮", 90, 28, {});
    b.Panel("保险箱广告", 120, 180, "保险箱", 1, 0x6D4C41);
    b.Button("qv保险箱按钮", 22, 22, "箱", 0x546E7A);
    // Their sounds (keys keep the case: "snd_msg" is not "Snd_msg").
    for (const char* s : {"snd_msg", "SndSelectBlock", "Snd_GameStart", "Snd_GameWin", "snd_dang", "SndFa", "SndAhoo"})
        b.Sound(s, std::string_view(s).find("Win") != std::string_view::npos ? SoundRecipe::Applause
                                                                               : SoundRecipe::Chime);
}

// These entries have a file path, so the generator writes them straight to disk and puts them in
// no package. That is why the current package is not set or copied here.
void LooseAndHall(Builder& b)
{
    // The hall flag decides two things at once: the art, portrait or panel, and the folder the
    // path is taken from, hall or program.
    auto loose = [&](std::string name, std::string file, int w, int h, uint32_t colour, bool hall) {
        Entry e;
        e.name = std::move(name);
        e.art = hall ? Art::Portrait : Art::Panel;
        e.width = w;
        e.height = h;
        e.colour = colour;
        e.file = std::move(file);
        e.hall = hall;
        b.entries.push_back(std::move(e));
    };
    loose("advertback", "skins/advertback.bmp", 200, 120, 0x455A64, false);
    // The skin ini written by the generator refers to this picture as "waitbar.bmp", so the file
    // name has to change in both places.
    loose("CommDlgBK", "skins/waitbar.bmp", 207, 45, 0xE3EEE6, false);
    loose("ExchAct_Top", "skins/skin1/ExchAct_Top.bmp", 580, 30, 0x6A1B9A, false);
    // The pieces surround an area: top and bottom share a width of 580, left and right a height of
    // 480.
    loose("ExchAct_Bottom", "skins/skin1/ExchAct_Bottom.bmp", 580, 4, 0x6A1B9A, false);
    loose("ExchAct_Left", "skins/skin1/ExchAct_Left.bmp", 5, 480, 0x6A1B9A, false);
    loose("ExchAct_Right", "skins/skin1/ExchAct_Right.bmp", 5, 480, 0x6A1B9A, false);
    // One colour for each id from 2 to 9, looked up as id - 2, so id 9 uses the last, index 7.
    // Widening the range of ids needs more colours first.
    static const uint32_t kFigureColours[] = {0xE53935, 0x8E24AA, 0x3949AB, 0x039BE5,
                                              0x00897B, 0x7CB342, 0xFDD835, 0xF4511E};
    // Makes three pictures for an id. Size and path both come from the size text: id 2 with
    // "135x270" is 135 wide, 270 high and goes to "Share/Image/Character/2/135x270.png".
    for (int id = 2; id <= 9; ++id)
        for (const char* size : {"32x32", "48x48", "135x270"}) {
            const std::string s = size;
            loose("character" + std::to_string(id) + "_" + s,
                  "Share/Image/Character/" + std::to_string(id) + "/" + s + ".png", std::stoi(s),
                  std::stoi(s.substr(s.find('x') + 1)), kFigureColours[id - 2], true);
        }
    // The ".ico" ending selects the icon encoder, and 32 x 32 fits its one-byte sides. Being a
    // hall file, it is drawn with the portrait art.
    loose("replayico", "Share/Image/common/replayico.ico", 32, 32, 0x1E88E5, true);
}

}  // namespace

// Lists the calls to be spoken: single ranks, pairs, the named calls, then the phrases not yet
// present. The check for repeats matters because a call becomes an entry name in Voices, and the
// same name twice would stop the generation.
std::vector<std::string> VoiceCalls()
{
    std::vector<std::string> calls;
    // 2 to 16 gives 15 calls, and the pairs below give another 15, such as "对_2".
    for (int i = 2; i <= 16; ++i)
        calls.push_back(std::to_string(i));
    for (int i = 2; i <= 16; ++i)
        calls.push_back("对_" + std::to_string(i));
    for (const char* c : {"龙", "双龙", "两套", "炮", "四匹", "510k", "正510k", "板成", "巨", "炸0", "炸1", "炸2",
                          "过0", "过1", "过2", "大皇", "二皇"})
        calls.push_back(c);
    // A voiced phrase that is also a call ("龙") is one call.
    for (std::string_view phrase : VoicedPhrases)
        if (std::find(calls.begin(), calls.end(), phrase) == calls.end())
            calls.push_back(std::string(phrase));
    return calls;
}

// The packages that get written, in this order. A package name used by the sections above has to
// be listed here, spelled the same, or its entries do not reach the disk.
std::vector<std::string> PackageNames()
{
    return {"frame", "common", "checkin", "jw_sound", "聊天框资源包", "zqface_pipopipo", "zqfaces_pipopipo", "exchact"};
}

// Built on the first call and then shared, so the reference stays valid and repeated calls cost
// nothing. Callers see entries in section order, which also sets the order of cells on the contact
// sheet.
const std::vector<Entry>& Manifest()
{
    static const std::vector<Entry> entries = [] {
        Builder b;
        CommonEntries(b);
        SignInAndExchange(b);
        FrameEntries(b);
        ChatAndEmotes(b);
        Voices(b);
        PlatformScreens(b);
        LooseAndHall(b);
        // The list is a member of a local object, so a plain return would copy it; the move hands
        // over its storage.
        return std::move(b.entries);
    }();
    return entries;
}

}  // namespace resgen
