// The wave file: every wave's timetable as the generator reads it.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "script/enemy_generator.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpQuietHeadless();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ServeResource(EnemyGenerator::kDataFile, data, size);
  EnemyGenerator generator;
  generator.Init();
  // No character can be made here, so preparing a wave walks its copies and nothing more.
  for (const auto& wave : generator.table()) {
    generator.GetGenerateEnemyCount(wave.first);
    generator.SetEnemyGeneration(wave.first);
  }
  return 0;
}
