/*
 * Follows bullets from FireBullet to their removal, then checks the loading of the rows that
 * describe them. The Bullets fixture registers hit-area sets and a creator filled from kRows, so
 * that a test can fire by id from a Probe and step the world with Frame. Removal has several
 * causes, and the list of effect names tells them apart: leaving the range makes no effect, while
 * a hit, the rim, old age or End leaves a BulletDisappear. The BulletInitData tests at the end
 * need no planet and work on creators and the factory directly.
 */
#include "world/bullet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/log.h"
#include "kit/draw.h"
#include "kit/testing.h"
#include "resources/file_load_manager.h"
#include "resources/normal_folder_loader.h"
#include "support/scratch_dir.h"
#include "world/bullet_creator.h"
#include "world/character_fixture.h"

namespace {

using character_test::AddActionSet;
using character_test::Probe;
using character_test::WorldTest;

constexpr int kFoot = HitAreaData::kGround;
constexpr int kAttack = HitAreaData::kAttack;
constexpr int kBody = HitAreaData::kBody;

// The first row is a header that loading skips. Colours may be written in hex or decimal: 16777215
// is the same white as 0xFFFFFF.
const CSVData kRows = {
    {"id", "motion", "set", "blend", "param", "color"},
    {"Plain", "Straight", "Shot", "0", "255", "0xFFFFFF"},
    {"Homing", "Guided", "Shot", "0", "255", "16777215"},
    {"Return", "Boomerang", "Shot", "2", "128", "0x804020"},
};

// Installs a filled bullet creator in the process-wide factory before each test, since FireBullet
// gets its bullets by id. Shot both attacks and touches the ground, Body can be hit, and Ghost has
// no areas, so a character using it takes no part in collisions.
class Bullets : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    AddActionSet("Shot", {"idol"}, {{kAttack | kFoot, 0, 0, 4, 2, 10}});
    AddActionSet("Body", {"idol"}, {{kBody, 0, 0, 10}});
    AddActionSet("Ghost", {"idol"}, {});
    auto creator = std::make_unique<BulletCreator>();
    EXPECT_EQ(creator->LoadInitData(kRows), 0);
    CharacterFactory::GetInstance().SetCreator(CharacterBase::kBullet, std::move(creator));
  }
  // A shooter of `group` standing at (t, r), not registered.
  std::shared_ptr<Probe> Shooter(int group, double t, double r) {
    auto shooter = std::make_shared<Probe>(CharacterBase::kPlayer, group, "Ghost");
    shooter->SetBelongingPlanet(planet_);
    shooter->t = t;
    shooter->r = r;
    shooter->PlaceFromPlanetCoordinates();
    return shooter;
  }
  // Asks the manager and not the pointer, because the test's own shared_ptr keeps a removed bullet
  // in existence.
  bool Alive(const std::shared_ptr<Bullet>& bullet) {
    return CharacterManager::GetInstance().Find(bullet->id()) != nullptr;
  }
};

TEST_F(Bullets, FireTakesOverTheShootersPlaceSideAndTarget) {
  auto shooter = Shooter(1, 90, 216);
  auto target = Shooter(2, 10, 300);
  shooter->SetTarget(target);
  shooter->vh = 1.0;
  shooter->vr = 0.5;
  // The arguments after the id are angle, speed, damage factor, spin and life, where a life of -1
  // picks the default.
  auto bullet = FireBullet(*shooter, "Plain", 90, 10, 1.5, 3.0, -1);
  ASSERT_NE(bullet, nullptr);
  EXPECT_EQ(bullet->kind(), CharacterBase::kBullet);
  // The shooter's own speed is added to the shot's: 10 x sin 90 + 0.5 = 10.5, and 10 x cos 90 +
  // 1.0 = 1.0. The tolerance is there because the cosine is not exactly zero in floating point.
  EXPECT_NEAR(bullet->vr, 10.5, 1e-12);
  EXPECT_NEAR(bullet->vh, 1.0, 1e-12);
  // The drawing angle runs against the firing angle: 360 - 90 = 270.
  EXPECT_EQ(bullet->rotation, 270.0);
  EXPECT_EQ(bullet->rota_vel, 3.0);
  EXPECT_EQ(bullet->GetBelongingPlanet(), planet_);
  EXPECT_EQ(bullet->t, 90.0);
  EXPECT_EQ(bullet->r, 216.0);
  EXPECT_NEAR(bullet->x, shooter->x, 1e-9);
  EXPECT_NEAR(bullet->y, shooter->y, 1e-9);
  EXPECT_EQ(bullet->group(), 1);
  EXPECT_EQ(bullet->life(), Bullet::kDefaultLife);
  EXPECT_EQ(bullet->GetTarget(), target);
  EXPECT_EQ(bullet->damage_factor(), 1.5);
  EXPECT_TRUE(CharacterManager::GetInstance().IsRegistered(bullet->id()));

  EXPECT_EQ(FireBullet(*shooter, "Plain", 0, 1, 1, 0, 25)->life(), 25);
  EXPECT_EQ(FireBullet(*shooter, "Nothing", 0, 1, 1, 0), nullptr);
}

// A bullet belongs to the manager its shooter is registered with, so a second manager can run
// beside the game's without their bullets mixing.
TEST_F(Bullets, ABulletJoinsAndLeavesTheManagerOfItsShooter) {
  auto& game = CharacterManager::GetInstance();
  CharacterManager own;
  own.Init();
  auto shooter = Shooter(1, 90, 216);
  ASSERT_EQ(own.Register(shooter), 0);
  own.EndFrame();
  auto bullet = FireBullet(*shooter, "Plain", 90, 1, 1, 0, 1);
  ASSERT_NE(bullet, nullptr);
  EXPECT_EQ(&bullet->manager(), &own);
  EXPECT_TRUE(own.IsRegistered(bullet->id()));
  // Nothing waits in the game's manager, which shows that the bullet was not registered in both.
  EXPECT_EQ(game.pending_count(), 0u);
  own.EndFrame();
  bullet->Update();  // a life of one update: it asks to leave
  // Update only asks for the removal; the bullet is gone once EndFrame has run.
  own.EndFrame();
  EXPECT_EQ(own.Find(bullet->id()), nullptr);
  EXPECT_EQ(own.Find(shooter->id()), shooter);

  // A shooter that joined no manager fires into the game's.
  auto loose = FireBullet(*Shooter(1, 90, 216), "Plain", 90, 1, 1, 0);
  ASSERT_NE(loose, nullptr);
  EXPECT_TRUE(game.IsRegistered(loose->id()));
  EXPECT_EQ(&loose->manager(), &game);
}

TEST_F(Bullets, AShotUpwardsLeavesTheRangeLongBeforeItGrowsOld) {
  auto bullet = FireBullet(*Shooter(1, 90, 216), "Plain", 90, 10, 1, 0);
  Join();
  int frames = 0;
  // The limit of 600 ends the loop if the bullet is never removed. After 58 frames it stands at
  // 216 + 580 = 796, still inside 800, and frame 59 takes it to 806.
  while (Alive(bullet) && frames < 600) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 59) << "216 + 10 x 59 > 800";
  EXPECT_LT(bullet->age(), bullet->life());
  EXPECT_TRUE(EffectNames().empty()) << "leaving the range makes no effect";
}

// The bullet drops by 10 a frame: 230, 220, 210, 200. Its radius of 4 counts as well, so at 210 it
// reaches down to 206 and at 200 to 196, which is inside the rim.
TEST_F(Bullets, AStraightShotIntoTheRimDentsItAndVanishes) {
  auto bullet = FireBullet(*Shooter(2, 90, 230), "Plain", 270, 10, 1, 0);
  Join();
  Frame();
  Frame();
  EXPECT_TRUE(Alive(bullet)) << "r 210: still above the rim";
  Frame();
  EXPECT_FALSE(Alive(bullet)) << "r 200: the foot of radius 4 is in the rim";
  EXPECT_EQ(EffectNames(), std::vector<std::string>{"BulletDisappear"});
  // The dent appears at index 90, the angle at which the bullet came down, and stems from a single
  // wave.
  EXPECT_NEAR(planet_->dents()[90], -0.015, 1e-6);
  ASSERT_EQ(planet_->waves().size(), 1u);
  EXPECT_EQ(planet_->waves().front().amplitude, -15.0);
  planet_->Update();
  EXPECT_TRUE(planet_->waves().empty()) << "a wave this small is gone after one update";
}

TEST_F(Bullets, AHitRemovesTheBulletWithAnEffectAndHurtsThroughTheVictimsReport) {
  auto victim = Put(std::make_shared<Probe>(CharacterBase::kPlayer, 1, "Body"), 45, 300);
  // The speed is 0 and the shooter stands on the victim's spot, so the two overlap in the first
  // frame.
  auto bullet = FireBullet(*Shooter(2, 45, 300), "Plain", 90, 0, 2.5, 0);
  Join();
  Frame();
  EXPECT_FALSE(Alive(bullet));
  EXPECT_EQ(EffectNames(), std::vector<std::string>{"BulletDisappear"});
  ASSERT_EQ(victim->reports.size(), 1u);
  // The 2 comes from the Shot set's hit area and the 2.5 from the shot; the 10 below is also taken
  // from that area.
  EXPECT_EQ(victim->reports[0].received_damage, 5) << "int(2 x 2.5)";
  EXPECT_EQ(victim->reports[0].matchless_time, 10);
  EXPECT_EQ(victim->reports[0].other_kind, CharacterBase::kBullet);
}

TEST_F(Bullets, ABulletVanishesWhenItGrowsOld) {
  // With a speed of 0 and nobody near, age is the only thing that can end this bullet. Its life of
  // 3 lets it stand for two frames and removes it in the third.
  auto bullet = FireBullet(*Shooter(1, 0, 400), "Plain", 0, 0, 1, 0, 3);
  Join();
  Frame();
  Frame();
  EXPECT_TRUE(Alive(bullet));
  Frame();
  EXPECT_FALSE(Alive(bullet));
  EXPECT_EQ(bullet->age(), 3);
  EXPECT_EQ(EffectNames(), std::vector<std::string>{"BulletDisappear"});
}

TEST_F(Bullets, AGuidedBulletTurnsOneDegreeAnUpdateAtTheSameSpeed) {
  auto shooter = Shooter(1, 0, 300);
  // The target is a temporary that only SetTarget's reference keeps alive. Without it the bullet
  // would fly straight on, like the blind one below.
  shooter->SetTarget(Shooter(2, 0, 400));  // straight above: 90 degrees
  auto bullet = FireBullet(*shooter, "Homing", 0, 2, 1, 0);
  Join();
  for (int i = 1; i <= 5; ++i) {
    Frame();
    // The heading starts at 0 and the target lies about 90 degrees away, so five frames each use
    // the full one-degree step. After frame 3 the heading is 3 and the drawing angle 357.
    EXPECT_NEAR(std::atan2(bullet->vr, bullet->vh) * 180 / M_PI, i, 1e-9);
    EXPECT_NEAR(std::hypot(bullet->vh, bullet->vr), 2.0, 1e-12);
    EXPECT_NEAR(bullet->rotation, 360 - i, 1e-9);
  }
  // Without a target it flies straight.
  auto blind = FireBullet(*Shooter(1, 180, 300), "Homing", 0, 2, 1, 0);
  Join();
  Frame();
  EXPECT_NEAR(blind->vh, 2.0, 1e-12);
  EXPECT_EQ(blind->vr, 0.0);
}

// Covers the three ways in which a boomerang differs from a plain bullet: a life of 2 does not end
// it, a hit does not remove it, and the rim stops its fall without being dented.
TEST_F(Bullets, ABoomerangNeverAgesSurvivesHitsAndOnlyStopsFallingWhenItLands) {
  auto enemy = Put(std::make_shared<Probe>(CharacterBase::kEnemy, 2, "Body"), 120, 300);
  auto shooter = Shooter(1, 120, 300);
  shooter->SetTarget(enemy);
  auto boomerang = FireBullet(*shooter, "Return", 90, 0, 1, 0, 2);
  Join();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_TRUE(Alive(boomerang));
  // Five frames have passed, yet the age stands at 1 and so never reaches the life of 2.
  EXPECT_EQ(boomerang->age(), 1);
  EXPECT_FALSE(enemy->reports.empty()) << "it hit the enemy and flies on";
  EXPECT_TRUE(EffectNames().empty());
  // It turns by 50 a frame although the shot asked for no spin: 270 + 250 = 520, which wraps to
  // 160.
  EXPECT_NEAR(boomerang->rotation, std::fmod(270 + 5 * 50.0, 360.0), 1e-9);

  // Falling into the rim: it sits on it, no dent, no removal.
  boomerang->SetTarget(nullptr);
  boomerang->t = 200;
  boomerang->r = 205;
  boomerang->vr = -3;
  boomerang->vh = 0;
  Frame();
  EXPECT_TRUE(Alive(boomerang));
  // It is lifted until its radius of 4 just rests on the rim.
  EXPECT_NEAR(boomerang->r, kPlanetRadius + 4, 1e-9);
  EXPECT_EQ(boomerang->vr, 0.0);
  for (double dent : planet_->dents()) ASSERT_EQ(dent, 0.0);
}

TEST_F(Bullets, EndingABulletMakesItVanishEvenABoomerang) {
  // The enemy uses Ghost and so can't be hit, which leaves End as the cause of both removals.
  auto enemy = Put(std::make_shared<Probe>(CharacterBase::kEnemy, 2, "Ghost"), 120, 300);
  auto shooter = Shooter(1, 120, 300);
  shooter->SetTarget(enemy);
  auto boomerang = FireBullet(*shooter, "Return", 90, 1, 1, 0);
  auto plain = FireBullet(*shooter, "Plain", 0, 1, 1, 0);
  Join();
  Frame();
  // End returns 0 at once, but the bullets leave during the next frame.
  EXPECT_EQ(boomerang->End(), 0);
  EXPECT_EQ(plain->End(), 0);
  Frame();
  EXPECT_FALSE(Alive(boomerang));
  EXPECT_FALSE(Alive(plain));
  EXPECT_EQ(EffectNames(), (std::vector<std::string>{"BulletDisappear", "BulletDisappear"}));
}

TEST_F(Bullets, TintAndBlendAreSetForTheDrawingAndRestoredAfter) {
  kit::test::RecordDraws(true);
  auto tinted = FireBullet(*Shooter(1, 0, 300), "Return", 0, 0, 1, 0);
  auto plain = FireBullet(*Shooter(1, 0, 300), "Plain", 0, 0, 1, 0);
  // The bullets are updated and drawn by hand, not through Frame, so exactly two draw calls are
  // recorded, in this order.
  tinted->Update();
  plain->Update();
  tinted->Draw();
  plain->Draw();
  const auto& calls = kit::test::DrawCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].blend_mode, 2);
  EXPECT_EQ(calls[0].blend_param, 128);
  // 0x804020 splits into red 0x80, green 0x40 and blue 0x20.
  EXPECT_EQ(calls[0].brightness[0], 0x80);
  EXPECT_EQ(calls[0].brightness[1], 0x40);
  EXPECT_EQ(calls[0].brightness[2], 0x20);
  EXPECT_EQ(calls[1].blend_mode, 0);
  EXPECT_EQ(calls[1].brightness[0], 255);
  EXPECT_EQ(calls[1].brightness[2], 255);
  int mode = -1, param = -1, r = 0, g = 0, b = 0;
  kit::draw::GetBlend(&mode, &param);
  kit::draw::GetBrightness(&r, &g, &b);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(param, 255);
  // No channel goes above 255, so the sum can only be right if each of them is back at full
  // brightness.
  EXPECT_EQ(r + g + b, 3 * 255);
  kit::test::RecordDraws(false);
}

TEST(BulletInitData, RowsColoursAndFaults) {
  logging::Capture log;
  // This test runs without the Bullets fixture, so it registers the Shot set that the rows refer
  // to itself.
  AddActionSet("Shot", {"idol"}, {});
  BulletCreator creator;
  ASSERT_EQ(creator.LoadInitData(kRows), 0);
  EXPECT_TRUE(creator.Has("Return"));
  EXPECT_FALSE(creator.Has("id")) << "the header row";
  struct Case {
    const char* id;
    int red, green, blue;
  };
  for (const Case& c : {Case{"Plain", 255, 255, 255}, Case{"Homing", 255, 255, 255},
                        Case{"Return", 0x80, 0x40, 0x20}}) {
    auto bullet = std::dynamic_pointer_cast<Bullet>(creator.Create(c.id));
    ASSERT_NE(bullet, nullptr) << c.id;
    EXPECT_EQ(bullet->red(), c.red) << c.id;
    EXPECT_EQ(bullet->green(), c.green) << c.id;
    EXPECT_EQ(bullet->blue(), c.blue) << c.id;
  }
  // The motion column selects the class: Guided makes a GuidedBullet and Boomerang a Boomerang.
  EXPECT_NE(std::dynamic_pointer_cast<GuidedBullet>(creator.Create("Homing")), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<Boomerang>(creator.Create("Return")), nullptr);
  EXPECT_EQ(creator.Create("None"), nullptr);

  BulletCreator short_rows;
  // Rows with too few fields are logged and skipped, and the result is still 0. The row without
  // fields has no id to report and appears as NULL.
  EXPECT_EQ(short_rows.LoadInitData({{"h"}, {"Few", "Straight"}, {}, kRows[1]}), 0);
  EXPECT_TRUE(log.Contains(
      "BulletCreator::LoadInitData()でエラーが発生しました。: "
      "ファイルから読み込んだデータのパラメータ数が一致しません。スキップして次のデータ"
      "を読み込みます。(Few:2/6)\n"));
  EXPECT_TRUE(log.Contains("(NULL:0/6)\n"));
  EXPECT_TRUE(short_rows.Has("Plain"));

  // Unlike a short row, an unknown motion ends the loading with -1: Plain comes before it and
  // stays, Homing comes after it and is never read.
  BulletCreator bad_motion;
  EXPECT_EQ(
      bad_motion.LoadInitData({{"h"}, kRows[1], {"X", "Zigzag", "Shot", "0", "0", "0"}, kRows[2]}),
      -1);
  EXPECT_TRUE(log.Contains("初期化データの変換に失敗しました。指定された動作は存在しません。\n"));
  EXPECT_TRUE(bad_motion.Has("Plain")) << "rows before the fault stay";
  EXPECT_FALSE(bad_motion.Has("Homing")) << "loading ends at the fault";

  // The whole text has to be a number: an exponent, a trailing blank, letters that aren't hex
  // digits and a value too large for a colour are refused.
  for (const char* color : {"1e3", "0xZZ", "12 ", "", "99999999999"}) {
    BulletCreator bad_number;
    // Cleared on each pass, or the message from the previous colour would satisfy the check.
    log.Clear();
    EXPECT_EQ(bad_number.LoadInitData({{"h"}, {"X", "Straight", "Shot", "0", "0", color}}), -1)
        << color;
    EXPECT_TRUE(
        log.Contains("BulletCreator::LoadInitData()でエラーが発生しました。: "
                     "初期化データの変換に失敗しました。\n"));
  }
  BulletCreator bad_blend;
  EXPECT_EQ(bad_blend.LoadInitData({{"h"}, {"X", "Straight", "Shot", "two", "0", "0"}}), -1);
}

// Goes the way of the real start-up: the list is loaded through FileLoadManager first, then the
// factory's Init creates and fills the bullet creator.
TEST(BulletInitData, TheFactoryLoadsTheListAtStartUp) {
  ScratchDir dir;
  logging::Capture log;
  dir.Write("resources/data/BulletInitData.csv",
            "id,motion,set,blend,param,color\nPlayerBullet,Straight,Shot,0,255,0x00FF00\n");
  auto& files = FileLoadManager::GetInstance();
  files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/data"));
  ASSERT_EQ(files.Init(), 0);
  files.LoadAllFile();
  auto& factory = CharacterFactory::GetInstance();
  EXPECT_EQ(factory.Init(), 0);
  EXPECT_TRUE(log.Contains("BulletCreatorを初期化しました。\n"));
  EXPECT_TRUE(log.Contains("CharacterFactoryが初期化されました。\n"));
  ASSERT_NE(factory.GetCreator(CharacterBase::kBullet), nullptr);
  EXPECT_TRUE(factory.GetCreator(CharacterBase::kBullet)->Has("PlayerBullet"));

  files.RemoveAllLoaders();
  BulletCreator without_list;
  // A missing list is an error here, whereas ActionDataAdmin's Init returns 0 in the same
  // situation.
  EXPECT_EQ(without_list.Init(), -1);
  EXPECT_TRUE(log.Contains(
      "BulletCreatorの初期化に失敗しました。:初期化データの読み込みに失敗しました。\n"));
}

}  // namespace
