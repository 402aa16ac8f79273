// The mover manager and the protocol between enemies and their movers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/log.h"
#include "mover_world.h"
#include "script/script_call.h"

namespace {

using mover_test::MoverWorld;

// Checks the life of a mover, the Lua coroutine that steers one enemy, from its making to its
// deletion. Creating an enemy asks the script for a mover and keeps the id it answers, or -1 when
// there is none. Frame then steps the movers, and Deleted shows which ids were given back. Ids
// start again at 0 after a Reset, so several tests watch that an enemy from an older game cannot
// take a newer one's mover. The last tests cover wrong answers and scripts that hold on to an
// enemy that is gone.
class Movers : public MoverWorld {
 protected:
  // Short yields twice, so it takes three steps to end and leaves ShortRuns at 3. Keeper stores
  // its enemy in a global, so a test can use it after the enemy has left.
  std::string ExtraMovers() const override {
    return R"(
-- Runs three frames, then ends.
function Movers.Short(e)
  ShortRuns = 1
  for i = 1, 2 do coroutine.yield(); ShortRuns = ShortRuns + 1 end
end
-- Keeps its enemy for later.
function Movers.Keeper(e)
  Kept = e
  while true do coroutine.yield() end
end
)";
  }
  // Replaces a mover of the list for one test.
  void UseMover(const std::string& enemy, const std::string& mover) {
    // Must run before MakeEnemy, because an enemy gets its mover when it is made.
    auto& creator = static_cast<EnemyCreator&>(
        *CharacterFactory::GetInstance().GetCreator(CharacterBase::kEnemy));
    ASSERT_EQ(creator.LoadInitData({{"h"}, {enemy, "10", "1.0", "0", "100", mover, "Enemy"}}), 0);
  }
};

TEST_F(Movers, TheManagerLoadsBothScriptsAndBecomesTheEnemiesLink) {
  logging::Capture log;
  EnemyMoverManager manager;
  EXPECT_TRUE(log.Contains("EnemyMoverManagerのインスタンスが作成されました。\n"));
  ASSERT_EQ(manager.Init(), 0);
  EXPECT_TRUE(log.Contains("LuaStateHolderが初期化されました。:EnemyMover.lua\n"));
  EXPECT_TRUE(log.Contains("EnemyMoverManagerのが初期化されました。\n"));
  EXPECT_EQ(GetEnemyMoverLink(), &manager);
}

TEST_F(Movers, ABrokenMoverScriptFailsTheManager) {
  dir_.Write("broken/coroutine_manager.lua", "");
  dir_.Write("broken/EnemyMover.lua", "function CreateMover(name, e)\n  return 0\n");
  auto& files = FileLoadManager::GetInstance();
  files.RemoveAllLoaders();
  files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("broken"));
  ASSERT_EQ(files.Init(), 0);
  files.LoadAllFile();
  logging::Capture log;
  EnemyMoverManager manager;
  EXPECT_EQ(manager.Init(), -1);
  EXPECT_TRUE(
      log.Contains("Luaファイル\"EnemyMover.lua\"の読み込みに失敗しました。(final_file:"
                   "EnemyMover.lua)\n[string \"EnemyMover.lua\"]:3: 'end' expected"))
      << log.Text();
  EXPECT_TRUE(
      log.Contains("EnemyMoverManagerの初期化に失敗しました。:LuaStateの作成に失敗しました。\n"));
  EXPECT_FALSE(manager.initialized());
}

TEST_F(Movers, AnEnemyWhoseMoverTheScriptDoesNotKnowJustStands) {
  logging::Capture log;
  auto enemy = MakeEnemy("Stander", 90, 300);
  EXPECT_EQ(enemy->mover_id(), -1);
  EXPECT_TRUE(log.Contains("Enemy::Init EnemyMoverの作成に失敗しました。(-1,Nobody)\n"));
  Join();
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(enemy->t, 90);
  EXPECT_EQ(enemy->r, 300);
}

TEST_F(Movers, AnEndedMoverIsNotRunAgainButStillDeletedWithItsEnemy) {
  UseMover("Shorty", "Short");
  auto enemy = MakeEnemy("Shorty", 90, 300);
  const int id = enemy->mover_id();
  ASSERT_GE(id, 0);
  Join();
  // Six frames are more than the three steps Short needs, so a mover run again after its end would
  // show here.
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_EQ(Number("ShortRuns"), 3);
  EXPECT_EQ(enemy->mover_finished(), Enemy::kMoverEnded);
  enemy->ToDead();
  Frame();
  EXPECT_EQ(Deleted(), std::vector<int>{id});
  EXPECT_EQ(enemy->mover_id(), -1);
}

TEST_F(Movers, BetweenGamesEveryMoverGoesAndIdsStartAgain) {
  auto first = MakeEnemy("Hoverer", 90, 300);
  auto second = MakeEnemy("Hoverer", 80, 300);
  EXPECT_EQ(first->mover_id(), 0);
  EXPECT_EQ(second->mover_id(), 1);
  movers_->Reset();
  EXPECT_EQ(Run("assert(CoroutineManager.Count() == 0)"), "");
  EXPECT_EQ(MakeEnemy("Hoverer", 70, 300)->mover_id(), 0);
}

// An enemy that leaves without dying (here carried out of range) gives its mover back when it
// goes; one that outlives a new game leaves the new game's movers, whose ids start again at 0,
// alone.
TEST_F(Movers, AnEnemyThatLeavesWithoutDyingGivesItsMoverBackOnceItIsGone) {
  auto enemy = MakeEnemy("Hoverer", 90, 300);
  const int id = enemy->mover_id();
  ASSERT_GE(id, 0);
  Join();
  Frame();
  enemy->r = CharacterManager::kRangeLimit + 100;
  enemy->PlaceFromPlanetCoordinates();
  Frame();
  ASSERT_EQ(CharacterManager::GetInstance().Find(enemy->id()), nullptr);
  // The manager has let go of the enemy, but the test's own pointer keeps it alive, so its mover
  // is not yet deleted. Dropping that pointer is what gives the id back.
  EXPECT_TRUE(Deleted().empty());
  enemy.reset();
  EXPECT_EQ(Deleted(), std::vector<int>{id});
  EXPECT_EQ(Run("assert(CoroutineManager.Count() == 0)"), "");

  movers_->Reset();
  auto old_game = MakeEnemy("Hoverer", 80, 300);
  ASSERT_EQ(old_game->mover_id(), 0);
  // This second Reset makes old_game's id 0 stale, and new_game is then given 0 too. Deleting by
  // number alone would take new_game's mover and leave a count of 0 instead of 1.
  movers_->Reset();
  CharacterManager::GetInstance().Reset();
  auto new_game = MakeEnemy("Hoverer", 70, 300);
  ASSERT_EQ(new_game->mover_id(), 0);
  old_game.reset();
  EXPECT_EQ(Run("assert(CoroutineManager.Count() == 1)"), "");
}

TEST_F(Movers, AMoverCallAnsweringTheWrongTypeStopsTheGame) {
  // A string that is not a number cannot become the int id, so the call throws instead of
  // returning -1.
  ASSERT_EQ(Run("function CreateMover(name, e) return 'seven' end"), "");
  try {
    CharacterManager::GetInstance().Create(CharacterBase::kEnemy, "Hoverer");
    FAIL() << "the cast failure must reach the main loop";
  } catch (const ScriptError& e) {
    EXPECT_STREQ(e.what(), "unable to make cast");
  }
  // The throw must leave nothing behind on the Lua stack.
  EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(Movers, AScriptTouchingAnEnemyThatLeftTheGameGetsAnError) {
  UseMover("Keeping", "Keeper");
  auto enemy = MakeEnemy("Keeping", 90, 300);
  Join();
  Frame();
  ASSERT_EQ(Run("assert(Kept.t == 90)"), "");
  CharacterManager::GetInstance().RequestRemove(enemy->id());
  CharacterManager::GetInstance().EndFrame();
  // With the last owning pointer gone, Kept in Lua refers to an object that no longer exists.
  enemy.reset();
  const std::string call = Run("\nKept:Landed()");
  EXPECT_NE(call.find("case.lua\"]:2: Enemy:Landed: the Enemy no longer exists in the game"),
            std::string::npos)
      << call;
  EXPECT_NE(Run("local t = Kept.t").find("Enemy.t: the Enemy no longer exists"), std::string::npos);
  EXPECT_NE(Run("Object.AddGravity(Kept, 1)").find("Enemy:AddGravity: the Enemy no longer exists"),
            std::string::npos);
}

}  // namespace
