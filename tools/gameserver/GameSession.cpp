/*
 * Serves one client connection from the server's loop. Received bytes go into stream_, which calls
 * back with the greeting and with whole requests; each request is recorded, checked against the
 * request table, then answered by a registered handler or by the scenario's rules. Replies and
 * notifications are encoded into units, pass through Transmit, where a pending fault may alter
 * them, and wait in writes_ until OnWritable sends them. Scenario steps start from the greeting or
 * from an answered request, at once or through timers_. Timers follow the host's clock, while
 * write pacing follows real time.
 */
#include "tools/gameserver/GameSession.h"

#include "tools/gameserver/RequestTable.h"

#include "framework/net/KvlWire.h"
#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace gameserver {

namespace {

// Reply code for a request id that the request table does not know.
constexpr int32_t kUnsupportedRequest = 10000;
// Real milliseconds after a separate write before another separate one may start.
constexpr int kSeparateWriteGapMs = 2;

}  // namespace

// stepDone_ runs parallel to the scenario's steps, one flag per step for this session, so each
// client goes through the steps on its own. The host and its scenario must outlive the session.
GameSession::GameSession(int id, platform::TcpSocket socket, SessionHost& host)
    : id_(id),
      socket_(std::move(socket)),
      host_(host),
      stream_(id, host.CodecParams(), *this),
      stepDone_(host.GetScenario().steps.size(), false)
{
}

void GameSession::Violation(const std::string& what)
{
    host_.RecordViolation(id_, what);
}

// dueMs is a point on the host's clock, not a delay; callers add NowMs themselves.
void GameSession::At(int64_t dueMs, std::function<void()> run)
{
    timers_.At(dueMs, std::move(run));
}

// Drops unsent output and pending timers at once. The object itself lives on until the server's
// loop removes closed sessions.
void GameSession::Close()
{
    socket_.Close();
    writes_.clear();
    timers_.Clear();
}

// Queues an empty item that only marks the place to close: what is queued ahead of it still goes
// out, what is queued behind it is discarded by Close.
void GameSession::CloseAfterWrites()
{
    writes_.push_back({Bytes(), false, true});
}

// ---- Reading.

void GameSession::OnReadable()
{
    uint8_t piece[kKvlReadPiece];
    for (;;) {
        platform::SocketIo io;
        long got = socket_.Receive(piece, sizeof piece, io);
        // Zero means the client closed its side. A negative result without Failed only means there
        // is nothing more to read now, and the loop ends below without closing.
        if (got == 0 || (got < 0 && io == platform::SocketIo::Failed)) {
            // Leaving before the first byte is no violation; leaving after part of the greeting
            // is.
            if (!stream_.Greeted() && stream_.PendingBytes() > 0)
                Violation("connection closed inside the greeting");
            Close();
            return;
        }
        if (got < 0)
            return;
        if (!stream_.Take(piece, static_cast<size_t>(got))) {
            Close();  // a wrong greeting ends the session
            return;
        }
        // A request handler called from inside Take may have closed the session, and then there is
        // nothing left to read from.
        if (Closed())
            return;
    }
}

void GameSession::OnGreeting()
{
    greetedAtMs_ = host_.NowMs();
    host_.RecordGreeting(id_);
    const std::vector<Step>& steps = host_.GetScenario().steps;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].trigger != Step::Trigger::At)
            continue;
        // Marked when scheduled, not when run, so a step is started once per session. The timer
        // keeps a pointer into the scenario's steps, which therefore must not change while
        // sessions exist.
        stepDone_[i] = true;
        const Step* step = &steps[i];
        // At 0: before anything that came behind the greeting is handled.
        if (step->delayMs == 0)
            RunStep(*step);
        else
            At(greetedAtMs_ + step->delayMs, [this, step] { RunStep(*step); });
    }
}

// ---- Requests.

void GameSession::OnRequest(RequestEntry entry)
{
    // The stream leaves timeMs at 0. Recording comes before the checks, so a malformed request is
    // in the transcript too, and a violation does not stop it from being answered.
    entry.timeMs = host_.NowMs();
    host_.RecordRequest(entry);
    const RequestSpec* spec = FindRequest(entry.id);
    if (!spec) {
        Violation("unknown request id " + std::to_string(entry.id));
    } else {
        if (!BodySizeMatches(*spec, entry.body.data(), entry.body.size()))
            Violation("request " + std::to_string(entry.id) + " with a body of " + std::to_string(entry.bodyBytes) +
                      " bytes, expected " + std::to_string(ExpectedBodyBytes(*spec, entry.body.data(),
                                                                             entry.body.size())));
        // A negative wait in the table means that either flag is accepted.
        if (spec->wait >= 0 && entry.wait != spec->wait)
            Violation("request " + std::to_string(entry.id) + " with wait flag " + std::to_string(entry.wait) +
                      ", expected " + std::to_string(spec->wait));
    }
    if (const RequestHandler* handler = host_.HandlerFor(entry.id)) {
        (*handler)(*this, entry);
        // Starts the follow-up steps even if the handler sent nothing. If it answered through
        // Reply, this may be the second call for the request, and stepDone_ keeps a step from
        // starting twice.
        AfterAnswered(entry.id);
        return;
    }
    HandleByDefault(entry);
}

void GameSession::HandleByDefault(const RequestEntry& request)
{
    const Scenario& scenario = host_.GetScenario();
    auto rule = scenario.rules.find(request.id);
    if (rule == scenario.rules.end()) {
        DefaultReply(request, 0);
        return;
    }
    const RequestRule& r = rule->second;
    switch (r.action) {
    case RequestRule::Action::Silent:
        // Silence counts as an answer here, so steps waiting for this request still start.
        AfterAnswered(request.id);
        return;
    case RequestRule::Action::Notify: {
        Bytes data = Resolve(r.notify.data, &request);
        if (r.notify.toAll)
            host_.NotifyAll(r.notify.id, data);
        else
            Notify(r.notify.id, data);
        AfterAnswered(request.id);
        return;
    }
    case RequestRule::Action::Reply:
        Reply(request, r.code, Resolve(r.data, &request), r.delayMs);
        return;
    case RequestRule::Action::DefaultReply:
        DefaultReply(request, r.delayMs);
        return;
    }
}

void GameSession::DefaultReply(const RequestEntry& request, int32_t delayMs)
{
    // Builds the reply data from the kind named in the request table, with scenario values where
    // they apply. An id missing from the table gets the unsupported code and no data.
    const Scenario& scenario = host_.GetScenario();
    const RequestSpec* spec = FindRequest(request.id);
    if (!spec) {
        Reply(request, kUnsupportedRequest, Bytes(), delayMs);
        return;
    }
    Bytes data;
    switch (spec->data) {
    case DefaultData::None:
        break;
    case DefaultData::VersionPair:
        data.resize(8);
        PutI32(data.data(), scenario.versionMajor);
        PutI32(data.data() + 4, scenario.versionMinor);
        break;
    case DefaultData::TableInfo:
        data = BuildTableInfo();
        break;
    case DefaultData::MatchSeat:
        // Only the first four bytes are filled, and a body shorter than that leaves them zero like
        // the rest.
        data.resize(kMatchSeatBytes);
        if (request.body.size() >= 4)
            std::memcpy(data.data(), request.body.data(), 4);  // the user id
        break;
    case DefaultData::RoomOptions:
        data.resize(4);
        PutI32(data.data(), scenario.roomOptions);
        break;
    case DefaultData::TableSnapshot:
        data = BuildTableSnapshot();
        break;
    case DefaultData::Zeros:
        data.resize(static_cast<size_t>(spec->dataBytes));
        break;
    case DefaultData::Amount:
        data.resize(4);
        PutI32(data.data(), scenario.amount);
        break;
    }
    if (spec->wait == 0) {
        // Nothing answers a request that expects no reply.
        AfterAnswered(request.id);
        return;
    }
    Reply(request, spec->replyCode, data, delayMs);
}

void GameSession::Reply(const RequestEntry& request, int32_t code, const Bytes& data, int32_t delayMs)
{
    // Sends only if this request carried wait flag 1. Otherwise the data is dropped without a
    // record, and the follow-up steps start at once, whatever delayMs says.
    if (request.wait != 1) {
        AfterAnswered(request.id);
        return;
    }
    if (delayMs > 0) {
        // The request and data are copied because the caller's objects are gone when the timer
        // fires. Follow-up steps count from the sending: a request at 1000 with a reply delay of
        // 200 and a step delay of 50 runs the step at 1250.
        At(host_.NowMs() + delayMs, [this, request, code, data] { SendReply(request, code, data); });
        return;
    }
    SendReply(request, code, data);
}

void GameSession::SendReply(const RequestEntry& request, int32_t code, const Bytes& data)
{
    // Shortening comes before encoding, so the units are built around the cut data instead of
    // being damaged afterwards. The reply carries the request's own serial, while outChunkSerial_
    // is shared with notifications.
    const Bytes sent = ShortenedByFault(data, true);
    std::vector<Bytes> units =
        BuildOutgoingUnits(kKvlUnitKindReply, request.serial, code, sent, host_.CodecParams(), outChunkSerial_);
    Transmit(std::move(units), true, code, request.serial, sent);
    AfterAnswered(request.id);
}

void GameSession::Notify(int32_t id, const Bytes& data)
{
    if (Closed())
        return;
    // Notifications are numbered by their own counter, separate from the request serials that
    // replies carry.
    int32_t serial = ++notifySerial_;
    const Bytes sent = ShortenedByFault(data, false);
    std::vector<Bytes> units =
        BuildOutgoingUnits(kKvlUnitKindMessage, serial, id, sent, host_.CodecParams(), outChunkSerial_);
    Transmit(std::move(units), false, id, serial, sent);
}

void GameSession::AfterAnswered(int32_t id)
{
    const std::vector<Step>& steps = host_.GetScenario().steps;
    for (size_t i = 0; i < steps.size(); ++i) {
        // A step already started is skipped, so a later request with the same id does not trigger
        // it again.
        if (stepDone_[i] || steps[i].trigger != Step::Trigger::After || steps[i].afterId != id)
            continue;
        stepDone_[i] = true;
        const Step* step = &steps[i];
        if (step->delayMs == 0)
            RunStep(*step);
        else
            At(host_.NowMs() + step->delayMs, [this, step] { RunStep(*step); });
    }
}

void GameSession::RunStep(const Step& step)
{
    switch (step.action) {
    case Step::Action::Notify: {
        // There is no request behind a step, so an echo setting has no effect and only the step's
        // own bytes are sent.
        Bytes data = Resolve(step.notify.data, nullptr);
        if (step.notify.toAll)
            host_.NotifyAll(step.notify.id, data);
        else
            Notify(step.notify.id, data);
        return;
    }
    case Step::Action::Close:
        CloseAfterWrites();
        return;
    case Step::Action::Fault:
        // Replaces a fault that is still waiting; the session holds one at a time.
        fault_ = step.fault;
        return;
    }
}

Bytes GameSession::Resolve(const DataSpec& spec, const RequestEntry* request) const
{
    // With echo the request's body comes first and the configured bytes follow it.
    if (!spec.echo || !request)
        return spec.bytes;
    Bytes out = request->body;
    out.insert(out.end(), spec.bytes.begin(), spec.bytes.end());
    return out;
}

// ---- Writing.

Bytes GameSession::ShortenedByFault(const Bytes& data, bool isReply)
{
    if (!fault_ || fault_->kind != FaultKind::ShortData || (fault_->replyOnly && !isReply))
        return data;
    // Keeps at most value bytes: 12 bytes with value 5 become 5, with value 40 they stay 12. The
    // fault is used up either way, so Transmit will not see it.
    Bytes cut(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(
                                              std::min(data.size(), static_cast<size_t>(fault_->value))));
    fault_.reset();
    return cut;
}

void GameSession::Transmit(std::vector<Bytes> units, bool isReply, int32_t word1, int32_t serial, const Bytes& data)
{
    // No units means that encoding failed; that is recorded as a violation and nothing is sent.
    if (units.empty()) {
        Violation("a message of " + std::to_string(data.size()) + " data bytes could not be encoded");
        return;
    }
    const Fault* fault = nullptr;
    Fault taken;
    // A fault serves one message. One limited to replies stays pending while notifications pass.
    // It is moved into a local copy first, so fault_ is free again and the pointer still has
    // something to point at.
    if (fault_ && (!fault_->replyOnly || isReply)) {
        taken = *fault_;
        fault_.reset();
        fault = &taken;
    }
    WritePlan plan = PlanWrites(std::move(units), fault);
    SentEntry sent;
    sent.session = id_;
    sent.kind = isReply ? kKvlUnitKindReply : kKvlUnitKindMessage;
    sent.word1 = word1;
    sent.serial = serial;
    sent.dataBytes = static_cast<int32_t>(data.size());
    sent.timeMs = host_.NowMs();
    sent.data = data;
    // A dropped message returns before RecordSent, so it never shows up among the sent entries.
    if (plan.drop)
        return;
    if (plan.hold) {
        // Held bytes count as sent now but stay back until Enqueue puts them in front of the next
        // message.
        for (const WriteItem& item : plan.items)
            held_.insert(held_.end(), item.bytes.begin(), item.bytes.end());
        host_.RecordSent(sent);
        return;
    }
    if (plan.delayMs > 0) {
        std::vector<WriteItem> items = std::move(plan.items);
        // Items and entry are copied into the timer, and the time is taken again so the record
        // shows the real queueing moment. Messages sent during the delay overtake this one.
        At(host_.NowMs() + plan.delayMs, [this, items, sent]() mutable {
            sent.timeMs = host_.NowMs();
            Enqueue(std::move(items));
            host_.RecordSent(sent);
        });
        return;
    }
    Enqueue(std::move(plan.items));
    host_.RecordSent(sent);
}

void GameSession::Enqueue(std::vector<WriteItem> items)
{
    if (!held_.empty() && !items.empty()) {
        // Joined to the first item rather than queued on their own: 30 held bytes and an item of
        // 50 become one item of 80. A closing marker does not pass through here, so it does not
        // release held bytes.
        items.front().bytes.insert(items.front().bytes.begin(), held_.begin(), held_.end());
        held_.clear();
    }
    for (WriteItem& item : items)
        writes_.push_back(std::move(item));
}

bool GameSession::WantsWrite(int64_t realMs) const
{
    // Only the front item decides, which keeps the order: a separate item that must wait also
    // holds back those behind it.
    return !Closed() && !writes_.empty() && (!writes_.front().separate || realMs >= nextSeparateWriteMs_);
}

void GameSession::OnWritable(int64_t realMs)
{
    while (WantsWrite(realMs)) {
        WriteItem& item = writes_.front();
        // Resumes a partly sent item: if 60 of 100 bytes went out, writtenOfFront_ is 60 and the
        // next call sends the last 40. An empty closing marker skips the send altogether.
        if (writtenOfFront_ < item.bytes.size()) {
            platform::SocketIo io;
            long sent = socket_.Send(item.bytes.data() + writtenOfFront_, item.bytes.size() - writtenOfFront_, io);
            if (sent < 0) {
                // A send that merely could not proceed keeps the item for a later call. After
                // Close the queue is empty and item refers to nothing, so the function must
                // return.
                if (io == platform::SocketIo::Failed)
                    Close();
                return;
            }
            writtenOfFront_ += static_cast<size_t>(sent);
            if (writtenOfFront_ < item.bytes.size())
                return;
        }
        // Copied out because pop_front destroys the item.
        bool separate = item.separate;
        bool close = item.closeAfter;
        writes_.pop_front();
        writtenOfFront_ = 0;
        if (close) {
            Close();
            return;
        }
        if (separate) {
            // Finished at real time 1000, the next separate item may go at 1002. Returning here
            // also keeps the following item out of this call.
            nextSeparateWriteMs_ = realMs + kSeparateWriteGapMs;
            return;
        }
    }
}

int64_t GameSession::NextTimerMs() const
{
    return timers_.NextDueMs();
}

void GameSession::RunDueTimers(int64_t nowMs)
{
    // Callbacks may schedule new timers, which are left for a later call.
    for (std::function<void()>& run : timers_.TakeDue(nowMs)) {
        // Close empties timers_ but cannot recall callbacks already taken out, so an earlier one
        // that closes the session must end the loop here.
        if (Closed())
            return;
        run();
    }
}

}  // namespace gameserver
