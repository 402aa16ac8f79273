// Movers from a hostile stage pack driving a real enemy: each ends with a Lua error or a log
// line, and the world goes on.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "base/log.h"
#include "mover_world.h"
#include "script/creation_limits.h"
#include "world/laser_manager.h"

namespace {

using mover_test::MoverWorld;

class HostileMovers : public MoverWorld {
 protected:
  // "Stander" runs the mover "Nobody": here a fork bomb, two more of itself every frame.
  std::string ExtraMovers() const override {
    return R"(
function Movers.Nobody(e)
  while true do
    e:CreateCharacter("Stander")
    e:CreateCharacter("Stander")
    coroutine.yield()
  end
end
)";
  }
  static size_t Alive() {
    const CharacterManager& characters = CharacterManager::GetInstance();
    return characters.characters().size() + characters.pending_count();
  }
};

TEST_F(HostileMovers, AForkBombOfCharactersStopsAtTheCapWithALine) {
  logging::Capture log;
  auto first = MakeEnemy("Stander", 10, 300);
  Join();
  for (int frame = 0; frame < 14; ++frame) Frame();
  EXPECT_EQ(Alive(), static_cast<size_t>(creation_limits::kMostCharacters));
  EXPECT_TRUE(
      log.Contains("スクリプトによるキャラクターの作成を拒否しました。上限(2048)に達して"
                   "います。(Enemy:CreateCharacter,拒否1回目)"));
  // Refusals are counted, and logged at each power of ten only.
  size_t lines = 0;
  for (size_t at = log.Text().find("キャラクターの作成を拒否"); at != std::string::npos;
       at = log.Text().find("キャラクターの作成を拒否", at + 1)) {
    ++lines;
  }
  EXPECT_LT(lines, 8u);
  EXPECT_TRUE(log.Contains("(Enemy:CreateCharacter,拒否10000回目)"));
  Frame();  // and the world keeps running at the cap
  EXPECT_EQ(Alive(), static_cast<size_t>(creation_limits::kMostCharacters));
}

TEST_F(HostileMovers, NumbersTheWorldCannotTakeAreLuaErrorsNamingTheMethod) {
  auto enemy = MakeEnemy("Lander", 10, 300);
  Join();
  SetGlobal("e", enemy);
  struct Case {
    const char* code;
    const char* error;
  };
  const Case cases[] = {
      {"e.t = 0/0", "Enemy.t: argument 1 must be a finite number"},
      {"e.r = 1/0", "Enemy.r: argument 1 must be a finite number, got inf"},
      {"e.rotation = -1/0", "Enemy.rotation: argument 1 must be a finite number"},
      {"e.vr = 0/0", "Enemy.vr: argument 1 must be a finite number"},
      {"e:FireBullet('EnemyShot', 0/0, 1, 1)",
       "Enemy:FireBullet: argument 2 must be a finite number"},
      {"e:FireLaser(2147483647, 10, 50, 255, 255, 255, 90)",
       "Enemy:FireLaser: width 2147483647 is out of range (0 to 4096)"},
      {"e:FireLaser(20, -1, 50, 255, 255, 255, 90)",
       "Enemy:FireLaser: fade -1 is out of range (0 to 1000000)"},
      {"e:FireLaser(20, 10, 2^31, 255, 255, 255, 90)",
       "Enemy:FireLaser: argument 3 must be a number in the int range, got 2147483648"},
  };
  for (const Case& c : cases) {
    const std::string error = Run(c.code);
    EXPECT_NE(error.find(std::string("[string \"case.lua\"]:1: ") + c.error), std::string::npos)
        << c.code << ": " << error;
  }
  EXPECT_TRUE(std::isfinite(enemy->t) && std::isfinite(enemy->r) && std::isfinite(enemy->vr));
  EXPECT_TRUE(LaserManager::GetInstance().active().empty());
  EXPECT_EQ(LaserManager::GetInstance().pending_count(), 0u);
  Frame();
}

}  // namespace
