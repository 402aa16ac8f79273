// Message boxes, display facts, random numbers and other services of the desktop.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "kit/kit.h"

namespace kit::sys {

enum BoxIcon : int { kIconError = 1, kIconInfo = 2 };
enum BoxButtons : int { kOk = 1, kOkCancel = 2 };
enum BoxAnswer : int { kAnswerOk = 1, kAnswerCancel = 2 };

// Shows a modal message box and returns the answer. Headless, or when no box can be shown,
// the text goes to the diagnostic sink and the box answers OK (Cancel for an OK/Cancel
// question) unless a test has set another answer.
int MessageBox(void* owner, const char* text, const char* caption, int icon, int buttons);

// Results of OpenDocument, in the manner of the desktop's "open" command: above 32 is success.
constexpr int kDocumentOpened = 42;
constexpr int kDocumentNotFound = 2;
constexpr int kDocumentNotOpened = 5;

// Opens the document at `path` (relative paths are taken from `dir`, or from the working
// directory when `dir` is null or empty) with the desktop's default application for it. The
// document goes to the desktop as a file:// URL of its absolute path, handed over as one
// argument and never through a shell, so no character of the path can become a command.
// Headless, the document is logged and not opened. kDocumentNotFound when there is no such
// file, kDocumentNotOpened when the desktop could not open it.
int OpenDocument(const char* path, const char* dir);
// The file:// URL OpenDocument hands over for an absolute path: every byte other than letters,
// digits, "-._~" and "/" is percent-escaped.
std::string FileUrl(const std::string& absolute_path);

// Runs part(first, last) over [0, count) cut into parts of at least `min_count` items, at once
// on the drawing threads (kit::draw::SetDrawThreads) and the calling thread, and returns when
// every part is done. Each part must touch only its own items and nothing the others read, so
// that the result is the same with any number of threads; a part must not throw.
void RunInParts(int count, int min_count, const std::function<void(int, int)>& part);

// Vertical refresh rate of the primary display in Hz; 0 when unknown (the dummy driver).
int RefreshRate();

// Random integers from 0 to `max`, both included (0 when max < 0), from two generators that
// each start from a seed of their own unless fixed. Rand decides everything that changes play,
// so a run from the same seed with the same input plays out the same; CosmeticRand serves what
// is only drawn (effects, background, camera shake), so that a change in drawing never makes a
// recorded run play back differently.
int Rand(int max);
void SeedRand(uint32_t seed);
// Numbers Rand has given since it was last seeded: two runs that drew differently have parted.
uint64_t RandDraws();
// The whole state of Rand's generator (with its count of draws) as words of text, and back: a
// recorded stretch of play can start from where the generator stood. SetRandState is false,
// and leaves the generator alone, for text it did not write.
std::string RandState();
bool SetRandState(const std::string& state);
int CosmeticRand(int max);
void SeedCosmeticRand(uint32_t seed);

// Adds text to the on-screen debug log (shown over the game, newest lines at the bottom).
// The text is taken as it is: no format characters are read.
void DebugPrint(const char* text);
// The lines the debug log holds now, oldest first.
const std::deque<std::string>& DebugLines();

}  // namespace kit::sys
