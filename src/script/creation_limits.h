// How much of the world the scripts may make. A mover that makes two enemies, each making two
// more, or one that fires every frame without end, would otherwise grow the world until the
// game stalls: past these counts the script's request answers as a failed one (-1) and the log
// says why, now and then rather than on every refused request.
#pragma once

namespace creation_limits {

// Far above any stage: the shipped one never has more than about 110 characters alive, and
// the frame bench plays 300 enemies.
constexpr int kMostCharacters = 2048;
constexpr int kMostLasers = 256;
// The first refusal is logged, then every this many.
constexpr long kLogEvery = 1000;

// Whether a script may make one more character (enemy, bullet, event character); `method`
// names the request in the log line of a refusal.
bool MayCreateCharacter(const char* method);
bool MayCreateLaser(const char* method);

}  // namespace creation_limits
