// The save file: deciphering, then reading the statistics.
//
// The first input byte chooses what the rest is. 0: the file as stored, loaded from disk.
// Anything else: the deciphered bytes, handed to the reader behind the cipher (deciphering
// takes most of the time of a load, and the fuzzer could not steer bytes through it).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "app/game_play_informations.h"
#include "app/save_cipher.h"
#include "fuzz_support.h"

namespace {

// Writes the seeds of this target into `folder`, from saves the game itself writes.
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
    const std::string path = folder + "/written" + std::to_string(number++) + ".sav";
    if (SaveGamePlayInformations(path.c_str(), *statistics) != 0) std::abort();
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    const std::string plain = save_cipher::Decipher(file, save_cipher::DecipherKey());
    std::ofstream(path + ".file", std::ios::binary) << '\0' << file;
    std::ofstream(path + ".plain", std::ios::binary) << '\1' << plain;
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
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  GamePlayInformations statistics;
  const GamePlayInformations before = statistics;
  int result = 0;
  if (data[0] != 0) {
    result = ReadGamePlayInformations(rest, "fuzz.sav", statistics);
  } else {
    const std::string path = fuzz::WriteScratchFile(
        "save_data.sav", reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
    result = LoadGamePlayInformations(path.c_str(), statistics);
  }
  // A refused save leaves the statistics as they were; a loaded one only holds what the game
  // could have written.
  if (result != 0 && statistics.GetHighScore() != before.GetHighScore()) std::abort();
  if (result == 0 && !statistics.IsPlausible()) std::abort();
  return 0;
}
