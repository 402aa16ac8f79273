// Saves that decipher but whose archive is damaged: refused with a log line naming the file,
// without the reader asking for absurd amounts of memory, and with the statistics untouched.
#include <gtest/gtest.h>

#include <string>

#include "app/save/game_play_informations.h"
#include "app/save/save_cipher.h"
#include "base/log.h"
#include "support/scratch_dir.h"

namespace {

TEST(SaveDamage, DamagedArchiveStartIsRefused) {
  ScratchDir dir;
  GamePlayInformations written;
  written.SetHighScore(4321);
  ASSERT_EQ(SaveGamePlayInformations("good.sav", written), 0);
  const std::string plain = save_cipher::Decipher(dir.Read("good.sav"), save_cipher::DecipherKey());
  ASSERT_EQ(plain.compare(0, 8, std::string("\x16\0\0\0\0\0\0\0", 8)), 0);

  struct Case {
    const char* what;
    std::string plain;
  };
  const Case cases[] = {
      // Found by fuzzing: the archive reader made room for the claimed signature length
      // (about 2^58 bytes) before reading it.
      {"huge signature length", std::string("\x17\0\0\0\x65\x12\0\x04", 8) + plain.substr(8)},
      {"other signature", plain.substr(0, 8) + "serialization::archivf" + plain.substr(30)},
      {"signature only", plain.substr(0, 30)},
  };
  for (const Case& c : cases) {
    dir.Write("save_data.sav", save_cipher::Encipher(c.plain, save_cipher::EncipherKey()));
    GamePlayInformations statistics;
    statistics.SetHighScore(500);
    logging::Capture log;
    EXPECT_EQ(LoadGamePlayInformations("save_data.sav", statistics), -1) << c.what;
    EXPECT_EQ(statistics.GetHighScore(), 500) << c.what;
    EXPECT_TRUE(log.Contains("セーブデータ\"save_data.sav\"は壊れ")) << c.what << "\n"
                                                                     << log.Text();
  }
}

}  // namespace
