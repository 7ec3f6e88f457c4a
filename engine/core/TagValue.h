#pragma once
// One value of a markup attribute list: its text, a kind byte and a flag byte.

#include <cstdint>
#include <string>

class TagValue {
public:
    static constexpr uint8_t kSplitKind = 5;  // the kind of values made by SplitTagValues

    TagValue() = default;
    explicit TagValue(std::string text, uint8_t kind = kSplitKind, uint8_t flag = 0)
        : text_(std::move(text)), kind_(kind), flag_(flag)
    {
    }

    std::string GetText() const { return text_; }
    const std::string& Text() const { return text_; }
    // The text's decimal value, as TextToInt.
    int ToInt() const;
    // 1 for "TRUE", 0 for "FALSE" (exact case), else the decimal value.
    int ToBool() const;
    void SetKind(uint8_t kind, uint8_t flag)
    {
        kind_ = kind;
        flag_ = flag;
    }
    uint8_t GetKind() const { return kind_; }
    uint8_t GetFlag() const { return flag_; }

private:
    std::string text_;
    uint8_t kind_ = kSplitKind;
    uint8_t flag_ = 0;
};
