#pragma once
// Utilities for card lists (ids padded with -1) and histograms.

bool IsValidSeat(int seat);
bool IsValidCardId(int id);
// Writes -1 into n entries (none when n <= 0); returns -1.
int FillMinusOne(int* list, int n);
// histogram[CardValue(id)] += 1 for the ids in order until the first negative id
// or n; returns the number counted. The histogram has 16 entries.
int CountCardValues(const int* ids, int n, int* histogram, int context);
// The number of entries that are valid card ids (-1 entries are skipped).
int CountValidIds(const int* ids, int n);
// False for a negative id; true when some entry other than -1 equals id.
bool IsIdInList(const int* ids, int n, int id);
// True when no entry repeats an earlier one.
bool AllDistinct(const int* list, int n);
int SumInts(const int* list, int n);
// True when a[i] >= b[i] for every index 1..n-1 where b[i] is nonzero.
bool HistogramCovers(const int* a, const int* b, int n);
