// Bringing the program up before the first frame and taking it down after the last one.
#pragma once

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
};

int Initialize(const StartOptions& options = {});
int Finalize(int end_kind);
int InitDxLib();
// Loads every animation set of "animation_list.csv"; 0, or -1 when the list cannot be read.
int LoadAnimationData();

}  // namespace InitFuncs
