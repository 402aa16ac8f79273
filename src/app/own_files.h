// The files the game itself reads or writes. What a command line asks the game to write (a
// recording, a screenshot) never goes onto one of them.
#pragma once

#include <string>

#include "app/win_main.h"

// Empty when every output of `options` is a file of its own; otherwise the first refused one
// as "FILE: why".
std::string RefusedOutput(const RunOptions& options);
