#pragma once
// A message sink for fuzz targets: everything delivered is freed at once.

#include "framework/net/KvlReassembly.h"

class DroppingSink : public KvlMessageSink {
public:
    void DeliverMessage(KvlPostedMessage) override {}
    void DeliverReply(std::unique_ptr<OriginBlock>, std::unique_ptr<MessageRecord>) override {}
};
