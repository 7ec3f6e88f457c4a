#pragma once
// The body of request 201162, sent when a notification handler failed: who and where
// the client is, the failing notification and the dispatcher's record of the one
// before it.

#include "framework/app/CGameNotify.h"

#include <array>
#include <cstddef>
#include <cstdint>

class CGameAppBase;

constexpr int32_t kRequestNotifyError = 201162;
constexpr size_t kNotifyErrorBodyBytes = 128;

// Words: 0 user id, 4 room id, 8 table no, 12 table no again, 16 look-on flag, 20 the
// failing id, 24 its sub-code, 28 its data length, 32 the tick count now, 36..51 the last
// notification record, the rest zero.
std::array<uint8_t, kNotifyErrorBodyBytes> BuildNotifyErrorBody(const CGameAppBase& app,
                                                                const LastNotifyRecord& last, int32_t id,
                                                                int32_t subCode, size_t length, uint32_t tick);
