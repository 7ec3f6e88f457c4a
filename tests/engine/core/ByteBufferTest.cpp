/*
 * Pins how the buffer's size, capacity and cursor move together as data is appended, sought and
 * cleared. Append writes at the cursor and returns the new size, or -1 for a null source with a
 * length or for a negative length. The tests depend on a zero byte being kept behind the data.
 */
#include "engine/core/ByteBuffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ByteBuffer, GrowthKeepsOneByteSpare)
{
    const std::string bytes(100, 'x');
    ByteBuffer a;
    EXPECT_EQ(a.GetCapacity(), 32);
    EXPECT_EQ(a.Append(bytes.data(), 31), 31);
    EXPECT_EQ(a.GetCapacity(), 32);
    EXPECT_EQ(a.GetData()[31], 0);

    ByteBuffer b;
    EXPECT_EQ(b.Append(bytes.data(), 32), 32);
    EXPECT_EQ(b.GetCapacity(), 64);
    // 132 bytes and the spare one need 133, more than 128, so the capacity goes from 64 to 256.
    EXPECT_EQ(b.Append(bytes.data(), 100), 132);
    EXPECT_EQ(b.GetCapacity(), 256);
    EXPECT_EQ(b.GetCursor(), b.GetData() + 132);
    // Building the string from a bare pointer stops at the first zero, so this also proves the
    // terminator at offset 132.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b.GetData())), std::string(132, 'x'));
    EXPECT_EQ(b.Append(nullptr, 0), 132);
    EXPECT_EQ(b.Append(nullptr, 5), -1);
    EXPECT_EQ(b.Append(bytes.data(), -1), -1);
}

TEST(ByteBuffer, CursorPositions)
{
    ByteBuffer buf;
    buf.Append("abcdef", 6);
    EXPECT_EQ(buf.GetAt(6), buf.GetData() + 6);
    EXPECT_EQ(buf.GetAt(7), nullptr);
    EXPECT_EQ(buf.GetAt(-1), nullptr);

    buf.Seek(2);
    EXPECT_EQ(*buf.GetCursor(), 'c');
    buf.Seek(100);
    EXPECT_EQ(buf.GetCursor(), buf.GetData() + 6);
    buf.Seek(1);
    buf.Advance(3);
    EXPECT_EQ(*buf.GetCursor(), 'e');
    buf.Advance(1000);  // never past the data written
    EXPECT_EQ(buf.GetCursor(), buf.GetData() + 6);
    buf.Advance(-1000);
    EXPECT_EQ(buf.GetCursor(), buf.GetData());

    // Writing before the end overwrites there; the size grows by the length anyway.
    buf.Seek(0);
    EXPECT_EQ(buf.Append("XY", 2), 8);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.GetData()), 6), "XYcdef");

    buf.Clear();
    EXPECT_EQ(buf.GetSize(), 0);
    EXPECT_EQ(buf.GetCursor(), buf.GetData());
    EXPECT_EQ(buf.GetData()[0], 0);
    EXPECT_EQ(buf.GetCapacity(), 32);
}

}  // namespace
