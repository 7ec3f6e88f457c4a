/*
 * Words a request, a sent message or a violation as one line of text, with the server time last.
 */
#include "tools/gameserver/Transcript.h"

#include "tools/gameserver/RequestTable.h"

namespace gameserver {

std::string Describe(const RequestEntry& e)
{
    const RequestSpec* spec = FindRequest(e.id);
    // An id that FindRequest does not know is still logged, named "unknown". The body figure is
    // the bodyBytes field, not the size of the stored body.
    return "request session=" + std::to_string(e.session) + " id=" + std::to_string(e.id) + " (" +
           (spec ? spec->name : "unknown") + ") serial=" + std::to_string(e.serial) +
           " body=" + std::to_string(e.bodyBytes) + " wait=" + std::to_string(e.wait) +
           " t=" + std::to_string(e.timeMs);
}

std::string Describe(const SentEntry& e)
{
    // A kind other than 2 is worded as a notification, and the label of word1 follows the same
    // test: a reply with word1 of 10 shows "code=10", a notification "id=10".
    return std::string(e.kind == 2 ? "reply" : "notify") + " session=" + std::to_string(e.session) +
           (e.kind == 2 ? " code=" : " id=") + std::to_string(e.word1) + " serial=" + std::to_string(e.serial) +
           " data=" + std::to_string(e.dataBytes) + " t=" + std::to_string(e.timeMs);
}

std::string Describe(const ViolationEntry& e)
{
    return "violation session=" + std::to_string(e.session) + ": " + e.what + " t=" + std::to_string(e.timeMs);
}

}  // namespace gameserver
