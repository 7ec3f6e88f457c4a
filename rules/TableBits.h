#pragma once
// The bits of the table's status word, of each seat's state word, property word and
// second word. A bit whose purpose the table logic does not know (the server sets it
// and the logic only passes it on or tests it) is named by its value.

// Status word of the table; every change stamps its tick.
constexpr int kStatusDealRunning = 0x1;
constexpr int kStatusWaiting = 0x2; // the table is open and waiting for a deal
constexpr int kStatusBidding = 0x10;
constexpr int kStatusThrowPhase = 0x100;
constexpr int kStatusExtra = 0x1000; // an extra state the server sets and clears
// A deal in its throw phase: plays and passes are taken.
constexpr int kStatusThrowing = kStatusDealRunning | kStatusThrowPhase;

// Seat state word.
constexpr int kSeatStateBit1 = 0x1; // every seat needs it for the seating to be collected
constexpr int kSeatStateReady = 0x2;
constexpr int kSeatStateTimedOut = 0x8; // the seat counts as timed out whatever its clock says
constexpr int kSeatStateBit10 = 0x10;
constexpr int kSeatStateBit20 = 0x20;
// A marked seat; plays made under any of the flagged bits are counted in the seat block.
constexpr int kSeatStateMarked = kSeatStateTimedOut | kSeatStateBit20;
constexpr int kSeatStateFlagged = kSeatStateTimedOut | kSeatStateBit10 | kSeatStateBit20;

// Seat property word, from the player.
constexpr int kPropertyShowPartner = 0x1;   // seat 0 only: the show-partner option
constexpr int kPropertyNoTableFactor = 0x2; // all seated: the base silver leaves out the table number
constexpr int kPropertySilverPlay = 0x4;    // all playing: the deal settles silver
constexpr int kPropertyBit200 = 0x200;
constexpr int kPropertyBit400 = 0x400;
constexpr int kPropertyBit4000 = 0x4000;
constexpr int kPropertyBit80000 = 0x80000;
constexpr int kPropertyBit100000 = 0x100000;

// Seat second word.
constexpr int kSecondNoLevelTitles = 0x1; // any seat: results carry no level titles
// With seat copies and no seat with this bit, only the ready seats play the bout.
constexpr int kSecondBit2 = 0x2;
constexpr int kSecondBit40 = 0x40;
constexpr int kSecondSeatCopies = 0x1000; // any seat: the seat copies stand for the players
