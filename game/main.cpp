// The client program. Started by the hall (one command-line argument of '|'-separated
// fields) or with a replay file, it runs the game's application: settings, the start-up
// with the server connection, the main window and its loop, the shut-down. Without
// arguments, or with the "--" options below, it deals at a local table of four computer
// seats with the game's own rules and shows the hands, or plays the deal out as text.

#include "engine/host/CCorvaneWnd.h"
#include "framework/app/RunApplication.h"
#include "game/CVamuApp.h"
#include "game/DealTableScene.h"
#include "game/LocalDeal.h"
#include "platform/Process.h"
#include "platform/RandomSource.h"
#include "platform/WindowHost.h"
#include "platform/media/SystemMedia.h"
#include "rules/CVamuRules.h"
#include "rules/CardCombo.h"
#include "rules/CardList.h"
#include "rules/CardModel.h"
#include "rules/ComboTypes.h"
#include "rules/SeatHint.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The value is the index into the names: 1 is "2", 9 is "10", 13 is "A", and 14 and 15 are the
// jokers. Values outside 1 to 15 give "?" instead of reading past the table.
const char* FaceName(int value)
{
    static const char* names[] = {"?", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "SJ", "BJ"};
    return value >= 1 && value <= 15 ? names[value] : "?";
}

std::string CardName(int id)
{
    static const char suits[] = {'a', 'b', 'c', 'd', '?', ' '};
    const int value = CardValue(id, 0);
    std::string name = FaceName(value);
    // Jokers get no suit letter, and neither does an unknown value; the suit is looked up only for
    // the ordinary faces.
    if (value >= 1 && value < kSmallJokerValue)
        name.push_back(suits[CardSuit(id, 0)]);
    return name;
}

// Takes its own copy of the ids, so sorting them for display leaves the caller's hand in its
// order.
std::string CardsText(std::vector<int> ids, int level)
{
    SortForShowing(ids, level);
    std::string text;
    for (int id : ids) {
        if (!text.empty())
            text += ' ';
        text += CardName(id);
    }
    return text;
}

const char* PlayName(int type)
{
    switch (type) {
    case kPlaySingle: return "single";
    case kPlayPair: return "pair";
    case kPlayStraight: return "straight";
    case kPlayPairRun: return "pair run";
    case kPlayComposite: return "composite";
    case kPlayThree: return "three of a kind";
    case kPlayFour: return "four of a kind";
    case kPlay510K: return "510K";
    case kPlayTwoJokers: return "two jokers";
    case kPlayFive: return "five of a kind";
    case kPlaySix: return "six of a kind";
    case kPlayThreeJokers: return "three jokers";
    case kPlaySeven: return "seven of a kind";
    case kPlayEight: return "eight of a kind";
    case kPlayFourJokers: return "four jokers";
    default: return "play";
    }
}

void PrintUsage()
{
    std::printf("usage: zabrik HALL-COMMAND-LINE | REPLAY-FILE.qvrep\n"
                "       zabrik [--seed N] [--text] [--frames N]\n"
                "The first form runs the game client as the hall starts it, or plays a replay.\n"
                "The second deals at a local table of four computer seats and shows the hands.\n"
                "--text plays the deal out instead, each seat taking the cheapest play that\n"
                "answers the table (or passing), and prints it with the result. --seed N makes\n"
                "the shuffle repeatable; --frames N closes the window after N engine frames.\n");
}

// The engine frames left before the window closes itself; 0: it stays open.
uint32_t g_framesLeft = 0;
constexpr uint32_t kFrameCountTimer = 1;

// Timer callback, one call a tick. The test for zero comes before the decrement because the
// counter is unsigned and would wrap round to its largest value; a count of 3 quits on the third
// tick.
void CountFrame(void* window, uint32_t)
{
    if (g_framesLeft > 0 && --g_framesLeft == 0)
        if (CCorvaneWnd* engineWindow = CCorvaneWnd::FromHandle(window))
            engineWindow->GetHost().Quit(0);
}

// Deals before it opens anything, so a failed deal shows no window. Each failure is reported on
// stderr and returns 1; otherwise the result is that of the window's loop.
int ShowDeal(CVamuRules& rules, uint32_t frames)
{
    std::string error;
    if (!StartLocalDeal(rules, error)) {
        std::fprintf(stderr, "zabrik: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<platform::WindowHost> host = platform::CreateDesktopWindowHost();
    // The screen less two caption heights, as the client's frame window takes it.
    const platform::WindowRect screen = host->GetUsableScreen();
    platform::WindowRect rectangle = screen;
    rectangle.bottom -= 2 * host->GetCaptionHeight();
    // The window refers to the host, so it is declared after it and destroyed before it.
    CCorvaneWnd window(*host);
    if (!window.CreateEngineWindow("Zabrik - 本地一局", ENGINE_WS_THICKFRAME, 0, rectangle, nullptr)) {
        std::fprintf(stderr, "zabrik: no window could be opened (is there a display?); --text plays without one\n");
        return 1;
    }
    // The scene is built from the hands already dealt, which is why StartLocalDeal has to come
    // first. A result of 0 means the engine did not start.
    if (window.StartEngine(std::make_unique<DealTableScene>(TakeDealtHands(rules)), nullptr) == 0) {
        std::fprintf(stderr, "zabrik: the engine did not start\n");
        return 1;
    }
    // Set before the timer starts, since CountFrame reads it. With 0 frames no timer is set and
    // the window stays until it is closed.
    g_framesLeft = frames;
    if (frames > 0)
        host->SetTimer(kFrameCountTimer, kEngineTimerInterval, CountFrame);
    return host->RunLoop();
}

// Plays the whole deal by asking the rules whose turn it is, finding that seat a play, and
// applying either the play or a pass. Returns 0 once the result is printed and 1 on any failure.
int PlayDeal(CVamuRules& rules)
{
    std::string error;
    if (!StartLocalDeal(rules, error)) {
        std::fprintf(stderr, "zabrik: %s\n", error.c_str());
        return 1;
    }
    const int level = rules.GetLevelFace();

    std::printf("Zabrik - one deal at a local table (sides: seats 0 and 2, seats 1 and 3)\n\n");
    for (int seat = 0; seat < kSeats; ++seat) {
        std::vector<int> hand = HandOf(rules, seat);
        int points = 0;
        for (int id : hand)
            points += CardPoints(id, 0);
        std::printf("seat %d (%3d points): %s\n", seat, points, CardsText(hand, level).c_str());
    }
    // A negative id means there is no turned card to report.
    if (rules.TurnedCard() >= 0)
        std::printf("\nTurned card %s went to seat %d, who leads.\n", CardName(rules.TurnedCard()).c_str(),
                    rules.TurnedCardSeat());
    std::printf("\n");

    // Holds the rules' last answer: 0 goes on, 1 is the normal end, and any other value counts as
    // a failure after the loop.
    int over = 0;
    // The step limit keeps a deal that never finishes from looping for ever; it then leaves with
    // over still 0 and is reported below. An invalid turn seat ends the same way.
    for (int step = 0; step < 4000 && over == 0; ++step) {
        const int seat = rules.TurnSeat();
        if (!IsValidSeat(seat))
            break;
        // A lastPlaySeat of -1 means there is no play to answer, so the seat has to lead. Passing
        // is allowed only when answering, and a leader without a play ends the run with an error.
        const bool answering = rules.OwnRecord()->lastPlaySeat != -1;
        CardCombo play;
        if (SeatHintPlay(rules, seat, play)) {
            PlayRecord record{};
            record.seat = seat;
            record.play = play;
            // The play is checked before ApplyPlay changes the deal, so a refused one is never
            // applied.
            if (!rules.ValidatePlay(record)) {
                std::fprintf(stderr, "zabrik: seat %d's play was refused\n", seat);
                return 1;
            }
            rules.ApplyPlay(record);
            over = rules.AfterPlay(record);
            // The clamp keeps the copy inside play.cards: a negative count copies nothing, and one
            // above kComboMaxCards stops at the array's end.
            std::vector<int> cards(play.cards, play.cards + std::clamp(play.count, 0, kComboMaxCards));
            // The hand is counted after ApplyPlay, so 0 here means that this play used the seat's
            // last cards.
            std::printf("seat %d plays %-16s %s%s\n", seat, PlayName(play.type), CardsText(cards, level).c_str(),
                        rules.CardsInHand(seat) == 0 ? "   (out)" : "");
        } else if (answering) {
            PassRecord pass{};
            pass.seat = seat;
            // Pass also fills in the trick fields of the record, which are read only after a
            // negative answer has been ruled out.
            over = rules.Pass(pass);
            if (over < 0) {
                std::fprintf(stderr, "zabrik: seat %d's pass was refused\n", seat);
                return 1;
            }
            if (pass.newTrick)
                std::printf("           seat %d takes the trick (%d points)\n", pass.trickWinner, pass.trickPoints);
        } else {
            std::fprintf(stderr, "zabrik: seat %d found no play to lead\n", seat);
            return 1;
        }
    }
    if (over != 1) {
        std::fprintf(stderr, "zabrik: the deal did not end\n");
        return 1;
    }

    // FinishDeal writes into this record through the pointer and size, so nothing is printed from
    // it unless the call succeeds.
    DealResultRecord result;
    if (!rules.FinishDeal(&result, sizeof result, false)) {
        std::fprintf(stderr, "zabrik: the deal's result could not be built\n");
        return 1;
    }
    std::printf("\nDeal over. Points won: seats 0+2 %d, seats 1+3 %d.\n", result.sideTotals[0],
                result.sideTotals[1]);
    for (int seat = 0; seat < kSeats; ++seat)
        std::printf("seat %d: finished %d, result %+d, score %+d\n", seat, result.finishPositions[seat],
                    result.base.results[seat], result.base.scoreChange[seat]);
    return 0;
}

// The whole text must be used up: "12" is taken, while "12x" and an empty string are refused. On a
// refusal, out may already have been overwritten.
bool ReadNumber(const char* text, unsigned long long& out)
{
    char* end = nullptr;
    out = std::strtoull(text, &end, 10);
    return end && end != text && *end == '\0';
}

}  // namespace

// The game's application over the desktop's window host.
int RunGame(int argc, char** argv)
{
    platform::SetProgramArguments(argc, argv);
    // Declared before the application, which gets only a bare pointer to it, so the host is still
    // there while the application is destroyed.
    std::unique_ptr<platform::WindowHost> host = platform::CreateDesktopWindowHost();
    CVamuApp app;
    app.SetWindowHost(host.get());
    return RunApplication(app);
}

// Exit codes: 2 for a bad argument, 1 for a local deal that failed, and otherwise what the chosen
// mode returns.
int main(int argc, char** argv)
{
    // The real image, glyph, audio and MIDI backends, before any engine object exists.
    platform::InstallSystemMedia();
    if (argc > 1 && std::strncmp(argv[1], "--", 2) != 0)
        return RunGame(argc, argv);
    // Optional, so that --seed 0 is a real seed and differs from giving none.
    std::optional<unsigned long long> seed;
    bool text = false;
    unsigned long long frames = 0;
    for (int i = 1; i < argc; ++i) {
        unsigned long long number = 0;
        // The ++i below consumes the value as well. With no value after it, --seed fails this test
        // and falls through to the unknown argument message, and so does --frames.
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            if (!ReadNumber(argv[++i], number)) {
                std::fprintf(stderr, "zabrik: --seed needs a decimal number\n");
                return 2;
            }
            seed = number;
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            // The upper limit is that of uint32_t, so the cast at the end of main loses nothing.
            if (!ReadNumber(argv[++i], frames) || frames > 0xFFFFFFFFull) {
                std::fprintf(stderr, "zabrik: --frames needs a decimal number\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--text") == 0) {
            text = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage();
            return 0;
        } else {
            std::fprintf(stderr, "zabrik: unknown argument '%s'\n", argv[i]);
            PrintUsage();
            return 2;
        }
    }

    CVamuRules rules;
    // Two sources, so that shuffling and the other random choices do not draw from one series.
    // --seed 7 seeds them with 7 and 8; without a seed each is default constructed.
    platform::RandomSource shuffle = seed ? platform::RandomSource(*seed) : platform::RandomSource();
    platform::RandomSource seats = seed ? platform::RandomSource(*seed + 1) : platform::RandomSource();
    rules.SetShuffleSource(shuffle);
    rules.SetRandomSource(seats);
    // Set before either mode deals; PlayDeal reads the level back to sort the cards it prints.
    rules.SetLevelFace(1);
    return text ? PlayDeal(rules) : ShowDeal(rules, static_cast<uint32_t>(frames));
}
