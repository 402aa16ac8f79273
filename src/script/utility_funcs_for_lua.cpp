/*
 * Passes script calls on music and sound to the single SoundManager, and script text to the log or
 * the screen. Calls that start music, play an effect or create a handle also log a failed result,
 * yet return the code unchanged, so a script can still test it. No state is kept here: the script
 * holds the handle it got from CreateSoundPlayHandle and gives it back to play, stop, check or
 * delete the sound.
 */
#include "script/utility_funcs_for_lua.h"

#include "base/log.h"
#include "kit/system.h"
#include "resources/sound_manager.h"

namespace UtilityFuncsForLua {

namespace {

// Played as the sound manager's own unchanged frequency.
constexpr int kKeepFrequency = -1;

SoundManager& Sounds() { return SoundManager::GetInstance(); }

}  // namespace

int PlayMusic(const std::string& name) {
  const int result = Sounds().PlayMusic(name, true);
  if (result == -1) {
    Log("UtilityFuncsForLua::PlayMusic 音楽の再生に失敗しました。(%s,%d)\n", name.c_str(), result);
  }
  return result;
}

int PlayNoLoopMusic(const std::string& name) {
  const int result = Sounds().PlayMusic(name, false);
  if (result == -1) {
    Log("UtilityFuncsForLua::PlayNoLoopMusic 音楽の再生に失敗しました。(%s,%d)\n", name.c_str(),
        result);
  }
  return result;
}

// The script gets 0 whether or not a music was set.
int StopMusic() {
  Sounds().StopMusic();
  return 0;
}

bool IsMusicPlaying() { return Sounds().IsMusicSet(); }

bool IsAssignedMusicPlaying(const std::string& name) { return Sounds().IsCurrentMusic(name); }

int PlaySoundEffect(const std::string& name) {
  const int result = Sounds().PlaySound(name);
  if (result == -1) {
    Log("UtilityFuncsForLua::PlaySoundEffect 効果の再生に失敗しました。(%s,%d)\n", name.c_str(),
        result);
  }
  return result;
}

int CreateSoundPlayHandle(const std::string& name) {
  const int result = Sounds().CreateSoundPlayHandle(name);
  // Here a result below zero counts as failure, while the play calls above test for -1 alone.
  if (result < 0) {
    Log("UtilityFuncsForLua::CreateSoundPlayHandle "
        "効果音再生ハンドルの作成に失敗しました。(%s,%d)\n",
        name.c_str(), result);
  }
  return result;
}

int DeleteSoundPlayHandle(int handle) { return Sounds().DeleteSoundPlayHandle(handle); }

int PlaySoundByHandle(int handle, bool loop) {
  return Sounds().PlaySoundByHandle(handle, loop, kKeepFrequency);
}

int StopSoundByHandle(int handle) { return Sounds().StopSoundByHandle(handle); }

bool CheckSoundPlayHandle(int handle) { return Sounds().CheckSoundByHandle(handle); }

// The fixed "%s" keeps a percent sign in the script's text from being read as a format directive.
void PrintToConsole(const char* text) { Log("%s", text); }

void PrintToScreen(const char* text) { kit::sys::DebugPrint(text); }

void PrintToConsoleAndScreen(const char* text) {
  PrintToConsole(text);
  PrintToScreen(text);
}

}  // namespace UtilityFuncsForLua
