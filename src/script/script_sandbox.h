// The fence around the stage's scripts. Stage packs are written by strangers and run on the
// player's machine, so every Lua state of the game is made here:
//
// - it opens only what stage scripts need: the base library (without the file loaders, and
//   with load and loadstring taking source text only), coroutines, strings, tables, maths,
//   the clock and calendar functions of os and debug.traceback. Everything else (io, the
//   shell and the rest of os, package and require, native modules, debug) answers with a Lua
//   error naming what was asked for;
// - a watchdog counts the instructions of each call from the game into the state (coroutines
//   included) and stops a call that runs past its budget with a Lua error, so an endless loop
//   costs a moment instead of the game. The script may catch that error once (a coroutine
//   manager reporting a failed mover); a call that runs on past a grace fails at every
//   further instruction;
// - the state's allocator refuses memory past a cap, so a runaway script gets Lua's
//   "not enough memory" instead of the machine's memory;
// - the pattern functions refuse patterns that would recurse deep enough to overflow the C
//   stack; string.rep and table.insert refuse work they would do for ever in C, where the
//   watchdog cannot count.
//
// Each refusal writes a line to the log naming the state.
#pragma once

#include <lua.h>

#include <cstddef>
#include <string>

namespace script_sandbox {

// Instructions one call from the game may run, coroutines it resumes included. The shipped
// stage's busiest call runs about 200 and its busiest frame about 1 100, all calls together
// (the soak's count, see the README): this leaves a stage author room for a hundred thousand
// times that, and still stops an endless loop in a few hundredths of a second.
constexpr long long kInstructionBudget = 20'000'000;
// What a stopped call may still run (once) for its own error handling before every further
// instruction of it fails too.
constexpr long long kInstructionGrace = kInstructionBudget / 20;
// The watchdog looks every this many instructions of a thread.
constexpr int kWatchPeriod = 1000;
// Bytes a state may hold. The shipped stage's largest state peaks at about 225 KB.
constexpr size_t kMemoryLimit = size_t{64} << 20;
// Room a state gets past the cap once it has been refused, so that the script's own error
// handling (a message, a log line) can still run; closed again when the call returns.
constexpr size_t kMemoryReserve = size_t{4} << 20;
// Repetitions and captures a pattern may hold: each is a level of the matcher's recursion.
constexpr int kMostPatternItems = 256;
// Slots table.insert may shift for one value (it shifts them in C, unwatched).
constexpr long long kMostInsertShift = 1 << 24;

// For tools that measure the scripts: the watchdog looks at every `period`-th instruction of
// the states made from now on (1 counts them exactly, at a cost in speed).
void SetWatchPeriod(int period);

// A new state with the libraries above, the watchdog and the cap; `name` ("mover", "event",
// ...) names it in the log. Close it with lua_close as any state.
lua_State* NewState(const char* name);

// Whether the value at `index` is one of the stand-ins that refuse what stage scripts may not
// use (dofile, require, ...), so that a list of what a state offers can leave them out.
bool IsRefusal(lua_State* state, int index);

// What a state of ours has used so far (zeros for a state not made here).
struct Usage {
  size_t bytes = 0;
  size_t peak_bytes = 0;
  long long instructions = 0;  // in all calls from the game, to the watchdog's period
  long long busiest_call = 0;  // the most one call ran
  std::string busiest_entry;   // the function the game called then
};
Usage GetUsage(lua_State* state);

// Marks a call from the game into the state: the watchdog's count starts afresh at the
// outermost one, and the cap applies only inside (the game's own pushes between calls are
// never refused, so they never raise a Lua error where none can be caught). `entry` names the
// called function in the watchdog's message. Nothing for a state not made here.
class Entry {
 public:
  Entry(lua_State* state, const char* entry);
  ~Entry();
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;

 private:
  lua_State* state_;
};

// True while the watchdog's error is on its way out of the running call, or the call has been
// stopped for good: Lua code must not run then (Lua runs error handlers with hooks off, where
// nothing could stop them).
bool Stopped(lua_State* state);

// A line for the error value at `index`: its text, the text its __tostring gives (run under
// the watchdog, failing quietly), or "(error object is a TYPE value)".
std::string DescribeError(lua_State* state, int index);

// Whether `data` would be taken by Lua for a precompiled chunk (Lua looks at the first byte).
bool IsBinaryChunk(const char* data, size_t size);

}  // namespace script_sandbox
