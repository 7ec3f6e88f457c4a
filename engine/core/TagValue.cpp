/*
 * Reads a value's text as a number or a truth value through TextToInt.
 */
#include "engine/core/TagValue.h"

#include "engine/core/EngineText.h"

int TagValue::ToInt() const
{
    return TextToInt(text_);
}

int TagValue::ToBool() const
{
    if (text_ == "TRUE")
        return 1;
    if (text_ == "FALSE")
        return 0;
    return TextToInt(text_);
}
