// The save file's statistics, from the deciphered bytes (deciphering takes most of the time of
// a load, and the fuzzer could not steer bytes through it; save_file_fuzz covers the cipher).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "app/save/game_play_informations.h"
#include "app/save/save_cipher.h"
#include "fuzz_support.h"

namespace {

// Writes the seeds of both save targets into `folder` (".plain" for this one, ".sav" for the
// other), from saves the game itself writes.
void WriteSeeds(const std::string& folder) {
  GamePlayInformations fresh;
  GamePlayInformations played;
  played.AddGamePoints(1234);
  played.SetHighScore(98765);
  played.AddRunTime(5'000'000'000LL, 83'000);
  played.CountStart();
  played.SetFirstStart(2026, 12, 15, 4, 31, 59);
  played.AddEnemiesDefeated(7);
  played.AddClonesMade(3);
  played.CountContinue();
  int number = 0;
  for (const GamePlayInformations* statistics : {&fresh, &played}) {
    const std::string path = folder + "/written" + std::to_string(number++);
    if (SaveGamePlayInformations((path + ".sav").c_str(), *statistics) != 0) std::abort();
    std::ifstream in(path + ".sav", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(path + ".plain", std::ios::binary)
        << save_cipher::Decipher(file, save_cipher::DecipherKey());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpQuietHeadless();
  if (const char* folder = std::getenv("VELMORA_FUZZ_WRITE_SEEDS")) {
    WriteSeeds(folder);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GamePlayInformations statistics;
  statistics.SetHighScore(500);
  const int result = ReadGamePlayInformations(
      std::string(reinterpret_cast<const char*>(data), size), "fuzz.sav", statistics);
  // A refused save leaves the statistics as they were; a loaded one only holds what the game
  // could have written.
  if (result != 0 && statistics.GetHighScore() != 500) std::abort();
  if (result == 0 && !statistics.IsPlausible()) std::abort();
  return 0;
}
