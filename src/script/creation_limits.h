// How much of the world the scripts may make. A mover that makes two enemies, each making two
// more, or one that fires every frame without end, would otherwise grow the world until the
// game stalls: past these counts the script's request answers as a failed one (-1) and the log
// says why, at the 1st, 10th, 100th... refusal rather than at every one.
#pragma once

namespace creation_limits {

// Far above any stage: the shipped one never has more than about 110 characters alive, and
// the frame bench plays 300 enemies.
constexpr int kMostCharacters = 2048;
constexpr int kMostLasers = 256;

// Whether a script may make one more character (enemy, bullet, event character); `method`
// names the request in the log line of a refusal.
bool MayCreateCharacter(const char* method);
bool MayCreateLaser(const char* method);

}  // namespace creation_limits
