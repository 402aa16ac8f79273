// Bringing the program up before the first frame and taking it down after the last one.
#pragma once

#include <string>

namespace InitFuncs {

// Start-up result codes.
enum : int {
  kStartOk = 0,
  kStartSettingsOrKit = -1,
  kStartFileSystem = -2,
  kStartManagers = -3,
  kStartPrepare = -4,
  kStartSaveData = -5,
};

// How the run ended.
enum EndKind : int { kEndNormal = 0, kEndError = 1, kEndTamper = 2 };

struct StartOptions {
  bool unpaced = false;  // no vsync and no pacing: frames run as fast as they can
  std::string pack;      // --pack: the stage pack's folder, empty for none
  bool dev = false;      // --dev (or Dev = 1 in the settings): the stage authors' tools
};

// Finalize's result when it found statistics changed from outside; the changed ones were put
// back to the save file's values before saving.
constexpr int kTamperFoundAtShutdown = 1;

int Initialize(const StartOptions& options = {});
// A run that only watches a recorded one is no play: Finalize then leaves the save file as it
// was (the statistics this run gathered are the recording's, not the player's).
void LeaveSaveUntouched();
// Records the run, ends the layer and saves: the save's result (0, negative on failure), or
// kTamperFoundAtShutdown.
int Finalize(int end_kind);
// Reads the start-up settings and starts the platform layer (the kit) with them: the window,
// the sound and the input; 0, or -1 when the window or the kit cannot start.
int InitKit();
// Opens the resource files (0: the folders, 1: the archive) and loads sounds, music,
// pictures, actions and animations; 0 or a negative step code.
int InitFileSystem(int file_mode, int music_load_mode);
// Loads every animation set of "animation_list.csv"; 0, or -1 when the list cannot be read.
int LoadAnimationData();

// The managers and factories in their fixed order; 0, or the code of the first step that
// failed (the later managers are left as they were).
int InitManagers();
// Readies the screens for play (two screen buffers); 0.
int PrepareManagers();
// Empties what a finished game left in the managers; 0.
int ClearManagers();

}  // namespace InitFuncs
