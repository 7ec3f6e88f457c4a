#pragma once
// The game's fixed phrase tables, in their order (index = position from 0): the quick-chat
// phrases of the input bar, the voiced phrases of the voice popup, the short calls of the
// table board and the emote tags ("#" and the emote's code). GBK at run time.

#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 9> QuickChatPhrases = {
    "你走天就亮",
    "完了，打错了！",
    "等困了，睡着了",
    "这牌打得太熊了",
    "你们蹦跶的还挺欢",
    "牌打的细碎，滋滋臭",
    "不要走，决战到天亮",
    "快点，出个牌墨墨唧唧的",
    "真不好意思，我要离开一下",
};

inline constexpr std::array<std::string_view, 20> VoicedPhrases = {
    "霸道！",
    "你有分吗，上分",
    "板无马无！炮火不足！",
    "板成巨在马小六无数！",
    "吃单吃双？",
    "单",
    "双",
    "放他",
    "削他",
    "加分",
    "龙",
    "我来",
    "单双不惧，横竖都吃",
    "单双不吃，仨俩不回",
    "单双不过龙打死",
    "这牌你管的了吗？",
    "这牌我管不了，你上",
    "我管这牌，你别上",
    "能不能管上，管不上我来",
    "你顺不顺，不顺我管上了",
};

inline constexpr std::array<std::string_view, 9> ShortCalls = {
    "霸道！", "单", "放他", "削他", "加分", "龙", "双", "我来", "",
};

inline constexpr std::array<std::string_view, 77> EmoteTags = {
    "#嗯哈", "#白眼", "#坏笑", "#抽烟", "#呲牙", "#大哭", "#调皮", "#发怒", "#飞吻", "#流汗",
    "#惊吓", "#囧囧", "#耍酷", "#犯困", "#鼻血", "#拍砖", "#爱钱", "#好色", "#好衰", "#呕吐",
    "#微笑", "#委屈", "#疑问", "#头晕", "#再见", "#安静", "#鄙视", "#害羞", "#魂魄", "#加油",
    "#抠鼻", "#佩服", "#睡觉", "#捂耳", "#邪恶", "#不行", "#好的", "#爱心", "#安慰", "#抱歉",
    "#闭嘴", "#便便", "#财神", "#打牌", "#大兵", "#呆住", "#电话", "#凋谢", "#恭喜", "#鼓掌",
    "#胡牌", "#饥饿", "#惊愕", "#礼物", "#没钱", "#玫瑰", "#敲打", "#庆祝", "#弱小", "#生病",
    "#生气", "#胜利", "#时间", "#太阳", "#偷笑", "#投降", "#握手", "#无聊", "#无奈", "#羡慕",
    "#心碎", "#摇头", "#有钱", "#月亮", "#炸弹", "#咒骂", "#猪头",
};

// Every entry is given (a short initialiser would leave empty texts at the end).
static_assert(!QuickChatPhrases.back().empty() && !VoicedPhrases.back().empty() && ShortCalls.back().empty() &&
              !ShortCalls[7].empty() && !EmoteTags.back().empty());
