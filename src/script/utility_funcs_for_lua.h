// The free functions scripts reach through "GameSound" and "GameSystem": thin wrappers over
// the sound manager that log what failed, and printing to the log and the screen.
#pragma once

#include <string>

namespace UtilityFuncsForLua {

int PlayMusic(const std::string& name);
int PlayNoLoopMusic(const std::string& name);
int StopMusic();
// Whether a music is set, not whether the device still plays it: a finished music counts
// until it is stopped or replaced.
bool IsMusicPlaying();
bool IsAssignedMusicPlaying(const std::string& name);
int PlaySoundEffect(const std::string& name);
int CreateSoundPlayHandle(const std::string& name);
int DeleteSoundPlayHandle(int handle);
int PlaySoundByHandle(int handle, bool loop);
int StopSoundByHandle(int handle);
bool CheckSoundPlayHandle(int handle);

// The text goes out as it is (a "%" stays a "%").
void PrintToConsole(const char* text);
void PrintToScreen(const char* text);
void PrintToConsoleAndScreen(const char* text);

}  // namespace UtilityFuncsForLua
