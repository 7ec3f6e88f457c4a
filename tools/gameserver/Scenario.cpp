/*
 * Turns scenario text into a Scenario, one line at a time. LoadScenario reads the file and derives
 * the folder for relative paths, ParseScenario cuts the text into lines and tokens, and ParseLine
 * picks a parser by the first word. The directive parsers share one LineCursor, each taking its
 * words from where the last one stopped, so the order of the Take calls is the grammar. A parser
 * that fails returns false with a reason, and ParseScenario puts file and line in front of it and
 * stops. The caller's Scenario is replaced only after the last line has parsed.
 */
#include "tools/gameserver/Scenario.h"

#include "tools/gameserver/ScenarioLine.h"

#include "platform/Files.h"

namespace gameserver {

namespace {

// Expects the cursor just behind the word fault and reads the target, the kind and, for some
// kinds, a number. It must use up the whole line, since ParseLine makes no end check for steps.
bool ParseFault(LineCursor& c, Fault& fault, std::string& error)
{
    if (c.TakeWord("next-reply"))
        fault.replyOnly = true;
    else if (!c.TakeWord("next-unit")) {
        error = "fault needs next-unit or next-reply";
        return false;
    }
    struct Name {
        const char* word;
        FaultKind kind;
        bool takesValue;
    };
    // The words a scenario may use for each kind. A new FaultKind needs a row here, or its word is
    // reported as unknown; takesValue decides whether a number is read after the word.
    static const Name kNames[] = {
        {"crc", FaultKind::WrongCrc, false},        {"no-crc", FaultKind::NoCrc, false},
        {"length", FaultKind::Length, true},        {"body-length", FaultKind::BodyLength, false},
        {"kind", FaultKind::Kind, true},            {"serial-zero", FaultKind::SerialZero, false},
        {"skip-chunk", FaultKind::SkipChunk, false}, {"repeat-chunk", FaultKind::RepeatChunk, false},
        {"serial-above", FaultKind::SerialAbove, false}, {"split", FaultKind::Split, false},
        {"trickle", FaultKind::Trickle, false},     {"coalesce", FaultKind::Coalesce, false},
        {"late", FaultKind::Late, true},            {"no-reply", FaultKind::NoReply, false},
        {"close-inside", FaultKind::CloseInside, false}, {"short", FaultKind::ShortData, true},
    };
    std::string word;
    if (!c.TakeAnyWord(word)) {
        error = "fault needs a kind";
        return false;
    }
    for (const Name& name : kNames) {
        if (word != name.word)
            continue;
        fault.kind = name.kind;
        // Kinds without a value leave it at 0, and a number behind them is caught by the end
        // check: "fault next-unit crc 5" fails with unexpected text.
        if (name.takesValue && !c.TakeInt(fault.value)) {
            error = "fault " + word + " needs a number";
            return false;
        }
        // Just late and short limit their number; length and kind accept any int32, negative ones
        // too, so a scenario can send values that fit no unit.
        if (fault.kind == FaultKind::Late && fault.value < 0) {
            error = "fault late needs a delay of 0 ms or more";
            return false;
        }
        if (fault.kind == FaultKind::ShortData && fault.value < 0) {
            error = "fault short needs a byte count of 0 or more";
            return false;
        }
        if (!c.AtEnd()) {
            error = "unexpected text after the fault";
            return false;
        }
        return true;
    }
    error = "unknown fault '" + word + "'";
    return false;
}

bool ParseNotify(LineCursor& c, const std::string& base, NotifySpec& notify, std::string& error)
{
    if (!c.TakeInt(notify.id)) {
        error = "notify needs an id";
        return false;
    }
    // The word all counts only directly after the id; whatever follows is handed to ParseData as
    // data pieces.
    notify.toAll = c.TakeWord("all");
    return ParseData(c, base, notify.data, error);
}

bool ParseAction(LineCursor& c, const std::string& base, Step& step, std::string& error)
{
    if (c.TakeWord("notify")) {
        step.action = Step::Action::Notify;
        return ParseNotify(c, base, step.notify, error);
    }
    if (c.TakeWord("close")) {
        step.action = Step::Action::Close;
        // Checked here because ParseLine returns right after a step, before its own check for
        // leftover text.
        if (!c.AtEnd()) {
            error = "unexpected text after close";
            return false;
        }
        return true;
    }
    if (c.TakeWord("fault")) {
        step.action = Step::Action::Fault;
        return ParseFault(c, step.fault, error);
    }
    error = "a step needs notify, close or fault";
    return false;
}

// Zero is a valid delay. Used by at, by wait after a request id, and by the delay of a rule.
bool TakeDelay(LineCursor& c, int32_t& out, std::string& error)
{
    if (!c.TakeInt(out) || out < 0) {
        error = "a delay needs 0 ms or more";
        return false;
    }
    return true;
}

// After the id come silent, notify, or an optional delay with an optional reply. The rule is built
// in a local and stored only once the whole line has been accepted.
bool ParseRule(LineCursor& c, const std::string& base, Scenario& out, std::string& error)
{
    int32_t id = 0;
    if (!c.TakeInt(id)) {
        error = "on needs a request id";
        return false;
    }
    RequestRule rule;
    if (c.TakeWord("silent")) {
        rule.action = RequestRule::Action::Silent;
    } else if (c.TakeWord("notify")) {
        rule.action = RequestRule::Action::Notify;
        if (!ParseNotify(c, base, rule.notify, error))
            return false;
    } else {
        // A delay may stand alone: "on 201130 delay 500" keeps the action DefaultReply with
        // delayMs 500, while "on 201130 delay 500 reply 10" goes on to set a code and data.
        if (c.TakeWord("delay") && !TakeDelay(c, rule.delayMs, error))
            return false;
        if (c.TakeWord("reply")) {
            rule.action = RequestRule::Action::Reply;
            if (!c.TakeInt(rule.code)) {
                error = "reply needs a code";
                return false;
            }
            if (!ParseData(c, base, rule.data, error))
                return false;
        } else if (rule.delayMs == 0 || !c.AtEnd()) {
            error = "on ID needs reply, silent, delay or notify";
            return false;
        }
    }
    if (!c.AtEnd()) {
        error = "unexpected text after the rule";
        return false;
    }
    // A later rule for the same id replaces the earlier one, so one request id has at most one
    // rule.
    out.rules[id] = std::move(rule);
    return true;
}

bool ParseOnOff(LineCursor& c, bool& out, std::string& error)
{
    if (c.TakeWord("on"))
        out = true;
    else if (c.TakeWord("off"))
        out = false;
    else {
        error = "compress needs on or off";
        return false;
    }
    return true;
}

// The name serves only the error message; any int32 is accepted, and a narrower range is up to the
// caller, as for key.
bool ParseSetting(LineCursor& c, const char* name, int32_t& value, std::string& error)
{
    if (!c.TakeInt(value)) {
        error = std::string(name) + " needs a number";
        return false;
    }
    return true;
}

// Reads the count first, then the action: "after-plays 3 short 8" gives afterPlays 3, ShortPlay
// and shortBytes 8. Leftover text is caught by ParseLine. A scenario has one such hook, so a later
// line overrides an earlier one.
bool ParseTableFault(LineCursor& c, TableFaultOptions& out, std::string& error)
{
    using Action = TableFaultOptions::Action;
    if (!c.TakeInt(out.afterPlays) || out.afterPlays < 1) {
        error = "after-plays needs a count of 1 or more";
        return false;
    }
    if (c.TakeWord("stop"))
        out.action = Action::Stop;
    else if (c.TakeWord("drop"))
        out.action = Action::Drop;
    else if (c.TakeWord("crc"))
        out.action = Action::WrongCrc;
    else if (c.TakeWord("short")) {
        out.action = Action::ShortPlay;
        if (!c.TakeInt(out.shortBytes) || out.shortBytes < 0) {
            error = "short needs a byte count of 0 or more";
            return false;
        }
    } else {
        error = "after-plays N needs stop, drop, crc or short";
        return false;
    }
    return true;
}

// Handles one line by its first word. Settings are written straight into out, so the last line for
// a setting wins, and on failure out may be half changed; ParseScenario therefore passes its local
// Scenario.
bool ParseLine(LineCursor& c, const std::string& base, int line, Scenario& out, std::string& error)
{
    // Blank lines and lines holding just a comment have no tokens and are accepted.
    if (c.AtEnd())
        return true;
    std::string word;
    if (!c.TakeAnyWord(word)) {
        error = "a line must start with a directive";
        return false;
    }
    bool ok;
    if (word == "version")
        ok = ParseSetting(c, "version", out.versionMajor, error) &&
             ParseSetting(c, "version", out.versionMinor, error);
    else if (word == "room-options")
        ok = ParseSetting(c, "room-options", out.roomOptions, error);
    else if (word == "amount")
        ok = ParseSetting(c, "amount", out.amount, error);
    else if (word == "compress")
        ok = ParseOnOff(c, out.compress, error);
    else if (word == "key") {
        int32_t index = 0;
        ok = ParseSetting(c, "key", index, error);
        if (ok && (index < 0 || index > 255)) {
            error = "key needs an index from 0 to 255";
            ok = false;
        }
        // Also runs for a refused index, which does no harm because ParseScenario drops the whole
        // scenario when a line fails.
        out.keyIndex = index;
    } else if (word == "refuse")
        ok = (out.refuseConnections = true);
    else if (word == "connect") {
        ok = c.TakeWord("close");
        if (!ok)
            error = "connect needs close";
        out.closeBeforeGreeting = true;
    } else if (word == "on")
        ok = ParseRule(c, base, out, error);
    else if (word == "after-plays")
        ok = ParseTableFault(c, out.tableFaults, error);
    else if (word == "at" || word == "after") {
        // Steps are appended in file order and carry their line number. Unlike rules, several
        // steps may name the same request id.
        Step step;
        step.line = line;
        if (word == "at") {
            step.trigger = Step::Trigger::At;
            ok = TakeDelay(c, step.delayMs, error);
        } else {
            step.trigger = Step::Trigger::After;
            ok = c.TakeInt(step.afterId);
            if (!ok)
                error = "after needs a request id";
            // Without wait, delayMs keeps its default of 0.
            if (ok && c.TakeWord("wait"))
                ok = TakeDelay(c, step.delayMs, error);
        }
        ok = ok && ParseAction(c, base, step, error);
        if (ok)
            out.steps.push_back(std::move(step));
        // Leaves before the common end check: each action parser has already dealt with the rest
        // of the line.
        return ok;
    } else {
        error = "unknown directive '" + word + "'";
        return false;
    }
    // Catches leftovers for the directives that read a fixed number of words, such as "amount 5
    // 6".
    if (ok && !c.AtEnd()) {
        error = "unexpected text after " + word;
        return false;
    }
    return ok;
}

}  // namespace

bool ParseScenario(const std::string& text, const std::string& fileName, const std::string& baseFolder,
                   Scenario& out, std::string& error)
{
    Scenario scenario;
    size_t start = 0;
    int line = 0;
    // The comparison includes text.size(), so a last line without a newline is read, and empty
    // text counts as one blank line. For "a\nb" the starts are 0 and 2; the next, 4, is past the
    // size of 3 and ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // Raised before parsing, so the first line is 1 in messages and in Step::line.
        ++line;
        std::vector<Token> tokens;
        std::string reason;
        bool ok = Tokenize(text.substr(start, end - start), tokens, reason);
        if (ok) {
            LineCursor cursor(std::move(tokens));
            ok = ParseLine(cursor, baseFolder, line, scenario, reason);
        }
        if (!ok) {
            error = fileName + ":" + std::to_string(line) + ": " + reason;
            return false;
        }
        start = end + 1;
    }
    // Reached only when each line was accepted; after a failure the caller's Scenario is as it
    // was.
    out = std::move(scenario);
    return true;
}

// Passes the path on as the file name too, so parse errors begin with the path given here.
bool LoadScenario(const std::string& diskPath, Scenario& out, std::string& error)
{
    std::string text;
    if (!platform::ReadWholeFile(diskPath, text)) {
        error = diskPath + ": cannot be read";
        return false;
    }
    size_t slash = diskPath.rfind('/');
    // "tests/a.txt" gives the base folder "tests"; a bare "a.txt" gives ".", the current folder.
    std::string base = slash == std::string::npos ? std::string(".") : diskPath.substr(0, slash);
    return ParseScenario(text, diskPath, base, out, error);
}

}  // namespace gameserver
