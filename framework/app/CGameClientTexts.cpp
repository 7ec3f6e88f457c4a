// The client's three tables of reply codes and their texts.
#include "framework/app/CGameClient.h"

#include <cstddef>

namespace {

// text points to a string literal, so an entry owns nothing and Find can hand out the pointer for
// good.
struct CodeText {
    int32_t code;
    const char* text;
};

const CodeText kReplyTexts[] = {
    {1000, "对象不存在。"},
    {1001, "对象已存在。"},
    {1010, "请求处理失败。"},
    {10000, "不支持的请求。"},
    {210008, "用户认证失败。"},
    {210010, "游戏还没有准备好,请稍候再旁观。"},
    {210020, "没有空余的旁观位置。"},
    {210060, "进入游戏失败，请重新开始。"},
    {210070, "进入游戏失败，请重新开始。"},
    {210078, "进入游戏失败，请重新开始。"},
    {210535, "进入游戏失败，请重新开始。"},
};

// The tables are kept apart because one code can need different words: 60023 asks for a new login
// to the hall here, but reports a lost connection in the account table.
const CodeText kHallReplyTexts[] = {
    {60017, "该功能暂不支持。"},
    {60019, "非常抱歉，系统正在维护中，请稍候再操作。"},
    {60023, "请求失败，请您重新登录大厅进行身份验证。"},
    {60027, "请求失败，请您重新登录大厅进行身份验证。"},
    {60038, "密码位数不正确。"},
    {60039, "请先登录游戏大厅。"},
    {60040, "对不起，此房间已关闭，请到别的房间。"},
    {60050, "该房间暂时关闭，请换一个房间。"},
    {60078, "房间未开放。"},
    {60087, "服务器繁忙！"},
    {60101, "帐户已被禁用，请与管理员联系。"},
};

const CodeText kAccountReplyTexts[] = {
    {1000, "对象不存在。"},
    {1001, "对象已存在。"},
    {1010, "请求处理失败。"},
    {1011, "无效的参数。"},
    {1020, "密码错误。"},
    {10000, "不支持的请求。"},
    {60017, "该功能暂不支持。"},
    {60019, "非常抱歉，系统正在维护中，请稍候再操作。"},
    {60021, "密码太简单，容易被盗号，请换一个密码。"},
    {60023, "与服务器连接已经断开。"},
    {60027, "请求失败，请您重新登录大厅进行身份验证。"},
    {60035, "没有许可！"},
    {60038, "密码位数不正确。"},
    {60039, "请先登录游戏大厅。"},
    {60040, "对不起，此房间已关闭，请到别的房间。"},
    {60043, "用户名位数不正确。"},
    {60050, "该房间暂时关闭，请换一个房间。"},
    {60060, "身份证号码无效，请准确输入您本人的身份证号码。"},
    {60061, "真实姓名无效，请准确输入您本人的真实姓名。"},
    {60078, "房间未开放。"},
    {60087, "服务器繁忙！"},
    {60101, "帐户已被禁用，请与管理员联系。"},
};

// Searches from the top and returns the first match, or null if the code is not listed. The tables
// need no sorting.
template <size_t N>
const char* Find(const CodeText (&table)[N], int32_t code)
{
    for (const CodeText& entry : table)
        if (entry.code == code)
            return entry.text;
    return nullptr;
}

}  // namespace

// An unlisted code leaves text unchanged, so a caller can put its own default there first.
void CGameClient::GetReplyText(std::string& text, int32_t code)
{
    if (const char* found = Find(kReplyTexts, code))
        text = found;
}

// Unlike the other two lookups this one sets text for every code, which makes it fit as the last
// fallback.
void CGameClient::GetHallReplyText(std::string& text, int32_t code)
{
    const char* found = Find(kHallReplyTexts, code);
    text = found ? found : "操作失败！";
}

void CGameClient::GetAccountReplyText(std::string& text, int32_t code)
{
    if (const char* found = Find(kAccountReplyTexts, code))
        text = found;
}
