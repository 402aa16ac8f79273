// Worker threads for the software renderer's heavy passes: a pass over rows is cut into bands
// that the workers and the calling thread draw at once. Each band touches only its own rows,
// so the result is the same whatever the number of threads.
#pragma once

#include <functional>

namespace kit::detail {

// The threads a pass may use, the caller included: `count` when above 0, else from the cores
// this process may run on (1 on a single core), at most kMaxDrawThreads.
constexpr int kMaxDrawThreads = 8;
void SetDrawThreads(int count);
int DrawThreads();

// Runs band(first, last) over [0, rows) cut into bands of at least `min_rows` rows, a few per
// thread, and returns once every band is drawn. Calls from the bands themselves, or
// from another thread while a pass runs, draw their rows on the calling thread alone.
void RunInBands(int rows, int min_rows, const std::function<void(int, int)>& band);

}  // namespace kit::detail
