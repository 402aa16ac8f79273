// The save file as stored: deciphering, then reading the statistics.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/save/game_play_informations.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpQuietHeadless();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteScratchFile("save_data.sav", data, size);
  GamePlayInformations statistics;
  // A mark to check by: a load that reports failure must leave this 500 in place, and one that
  // succeeds may put any score there.
  statistics.SetHighScore(500);
  if (LoadGamePlayInformations(path.c_str(), statistics) != 0 && statistics.GetHighScore() != 500) {
    std::abort();
  }
  return 0;
}
