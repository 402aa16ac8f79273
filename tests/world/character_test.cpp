/*
 * Checks how a character moves, is hit, dies, reports its hit areas and draws itself. Small
 * subclasses serve as characters, and an action set is registered for each before it is built, as
 * the constructor looks the set up by name. The long first test puts characters into the shared
 * manager and runs whole frames, so that gravity, contact, damage and removal act together and
 * each stage starts from the one before. Later tests mostly call Update, Friction, Move or Draw
 * directly on one object. Drawing is judged from a recorded list of draw calls.
 */
#include "world/character.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "kit/draw.h"
#include "kit/testing.h"
#include "resources/accessibility.h"
#include "support/kit_surface.h"
#include "world/character_fixture.h"

namespace {

using character_test::AddActionSet;
using character_test::Area;
using character_test::WorldTest;

constexpr int kFoot = HitAreaData::kGround;
constexpr int kAttack = HitAreaData::kAttack;
constexpr int kBody = HitAreaData::kBody;

// Falls, and slows down by friction on the ground.
class Walker : public Character {
 public:
  // With 2 hit points the first hit of 1 is survived and the second one kills.
  Walker() : Character(2, 60, 2, "Walker", 1.0) { set_kind(kEnemy); }
  void UpdateNormal() override {
    // Gravity is added on the ground too, while friction waits for contact, so a falling walker
    // keeps its speed along the rim.
    AddGravity(1.0);
    if (ground()) Friction();
  }
};

// Stands where it is put and hurts what it touches.
class Striker : public Character {
 public:
  Striker() : Character(10, 60, 1, "Striker", 1.0) { set_kind(kPlayer); }
};

class CharacterLife : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // An area is attribute, x, y and radius, then damage and frames of invincibility for an
    // attack. The walker has no attack area, so the striker never loses hit points to it.
    AddActionSet("Walker", {"idol"}, {{kFoot, 0, 10, 6}, {kBody, 0, 0, 10}});
    AddActionSet("Striker", {"idol"}, {{kAttack, 0, 0, 8, 1, 60}});
  }
};

TEST_F(CharacterLife, LandsWalksIsHitBlinksDiesAndIsRemoved) {
  auto& manager = CharacterManager::GetInstance();
  auto walker = Put(std::make_shared<Walker>(), 90.0, 240.0);
  Join();

  // Landing: gravity pulls it down until its foot sits on the rim.
  int frames = 0;
  // The limit of 100 frames ends the loop if the walker never lands; the assertion below then
  // fails instead of the test hanging.
  while (!walker->ground() && frames < 100) {
    Frame();
    ++frames;
  }
  ASSERT_TRUE(walker->ground());
  EXPECT_GT(frames, 10);
  EXPECT_NEAR(walker->r, kPlanetRadius + 6 + 10, 1e-9) << "foot radius 6 at y 10";
  EXPECT_EQ(walker->vr, 0.0);

  // Walking with friction 1 on a planet of friction 1.
  walker->vh = 0.3;
  const double t_before = walker->t;
  std::vector<double> speeds;
  for (int i = 0; i < 4; ++i) {
    Frame();
    speeds.push_back(walker->vh);
  }
  EXPECT_NEAR(speeds[0], 0.2, 1e-12);
  EXPECT_NEAR(speeds[1], 0.1, 1e-12);
  EXPECT_EQ(speeds[2], 0.0);
  EXPECT_EQ(speeds[3], 0.0);
  EXPECT_GT(walker->t, t_before);
  EXPECT_TRUE(walker->ground());

  // A hit: invincibility, hit stop and the hurt flash start.
  auto striker = Put(std::make_shared<Striker>(), walker->t, walker->r);
  Join();
  Frame();
  EXPECT_EQ(walker->hp(), 1);
  EXPECT_EQ(walker->state(), Character::kDamaged);
  EXPECT_EQ(walker->since_hit(), 0);
  EXPECT_EQ(walker->matchless_time(), 60);
  EXPECT_EQ(walker->hit_stop(), 2);
  EXPECT_TRUE(walker->hurt_flash());
  EXPECT_EQ(striker->hit_stop(), 2) << "the one who hits freezes too";
  EXPECT_EQ(striker->hp(), 10);

  // The damaged state lasts one update; hit stop waits for the normal state, then freezes.
  Frame();
  EXPECT_EQ(walker->state(), Character::kNormal);
  EXPECT_FALSE(walker->visible());
  EXPECT_EQ(walker->hit_stop(), 2);
  const double frozen_t = walker->t;
  const int frozen_timer = walker->action().timer();
  for (int i = 0; i < 2; ++i) {
    walker->vh = 1.0;  // would move it, were it not frozen
    Frame();
    EXPECT_EQ(walker->t, frozen_t);
    EXPECT_EQ(walker->action().timer(), frozen_timer);
  }
  EXPECT_EQ(walker->hit_stop(), 0);
  // Left at 1.0, the speed would carry the walker off once the freeze ends, and the second hit
  // depends on the two still touching.
  walker->vh = 0;

  // Blinking every other frame while invincible; the striker still touches it, but only hits
  // again in the frame the invincibility is over.
  int hidden = 0;
  int shown = 0;
  while (walker->hp() == 1 && hidden + shown < 100) {
    ASSERT_TRUE(walker->invincible());
    Frame();
    (walker->visible() ? shown : hidden)++;
  }
  // The frame back to the normal state and these 59 make up the 60 of invincibility; the two
  // frozen frames come on top. Shown and hidden take turns, starting with shown, which gives 30
  // shown and 29 hidden.
  EXPECT_EQ(hidden + shown, 59);
  EXPECT_EQ(hidden, 29);
  EXPECT_TRUE(walker->visible()) << "the blinking ends visible";

  // The second hit kills: damaged, then dead, then the "Die1" effect and removal.
  EXPECT_EQ(walker->hp(), 0);
  EXPECT_EQ(walker->state(), Character::kDamaged);
  // This frame only changes the state: the walker is still in the manager and no effect exists
  // yet. Both follow one frame later.
  Frame();
  EXPECT_EQ(walker->state(), Character::kDead);
  EXPECT_TRUE(EffectNames().empty());
  ASSERT_NE(manager.Find(walker->id()), nullptr);
  // Read before the next frame, because the effect has to appear exactly where the walker was when
  // it died.
  const double t_dead = walker->t;
  const double r_dead = walker->r;
  Frame();
  ASSERT_EQ(EffectNames(), std::vector<std::string>{"Die1"});
  // The list holds the effect weakly, so a lock that succeeds shows that something else owns it.
  auto effect = effects_->created[0].effect.lock();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetBelongingPlanet(), planet_);
  EXPECT_EQ(effect->t, t_dead);
  EXPECT_EQ(effect->r, r_dead);
  // The test's own shared pointer keeps the walker alive, so its id can still be asked for after
  // the manager has dropped it.
  EXPECT_EQ(manager.Find(walker->id()), nullptr) << "removed at the end of the frame";
  ASSERT_EQ(manager.characters().size(), 1u);
  EXPECT_EQ(manager.characters()[0], striker);
}

TEST_F(CharacterLife, MutekiTakesNoDamageButStillFlashesAndFreezes) {
  auto walker = Put(std::make_shared<Walker>(), 90.0, 216.0);
  // The result tells the sender whether the message was taken. Walker adds no handling of its own,
  // so both answers are those of the base class.
  EXPECT_TRUE(walker->ReceiveMessage("Muteki", 0));
  EXPECT_FALSE(walker->ReceiveMessage("AddExp", 5));
  Put(std::make_shared<Striker>(), 90.0, 216.0);
  Join();
  Frame();
  EXPECT_EQ(walker->hp(), 2);
  EXPECT_EQ(walker->state(), Character::kNormal);
  EXPECT_TRUE(walker->hurt_flash());
  EXPECT_EQ(walker->hit_stop(), 2);
}

TEST_F(CharacterLife, ControlModeOnlyMovesAndOtherModesDoNothing) {
  auto walker = Put(std::make_shared<Walker>(), 90.0, 300.0);
  walker->ChangeMode(Character::kControl);
  walker->vh = 2.0;
  // In the normal state this would freeze the walker. Control mode moves it all the same and does
  // not count the 5 down.
  walker->set_hit_stop(5);
  const double t0 = walker->t;
  walker->Update();
  EXPECT_GT(walker->t, t0);
  EXPECT_EQ(walker->vr, 0.0) << "no gravity: the state logic does not run";
  EXPECT_EQ(walker->hit_stop(), 5);
  walker->ChangeMode(7);
  const double t1 = walker->t;
  walker->Update();
  EXPECT_EQ(walker->t, t1);
}

TEST_F(CharacterLife, RecordMasksAttackWhileFrozenAndBodyWhileInvincible) {
  // One area carries both flags, so each masking below can be seen to take one flag and leave the
  // other.
  AddActionSet("Mixed", {"idol"}, {{kAttack | kBody, 3, 4, 5, 7, 30}, {kFoot, 0, 9, 2}});
  class Mixed : public Character {
   public:
    Mixed() : Character(5, 20, 1, "Mixed", 1.0) {}
  };
  Mixed mixed;
  mixed.set_damage_factor(1.5);
  mixed.Update();
  CollisionRecord record;
  ASSERT_TRUE(mixed.BuildCollisionRecord(record));
  ASSERT_EQ(record.areas.size(), 2u);
  EXPECT_EQ(record.areas[0].attribute, kAttack | kBody);
  EXPECT_EQ(record.areas[0].damage, 10) << "int(7 x 1.5)";
  EXPECT_EQ(record.areas[0].matchless_time, 30);

  mixed.set_hit_stop(1);
  // The same record is filled again. If new areas were added behind the old ones, the first would
  // still show both flags.
  mixed.BuildCollisionRecord(record);
  EXPECT_EQ(record.areas[0].attribute, kBody);
  // Cleared first, so that only the invincibility from Damage masks anything. That the attack flag
  // then stays also shows that Damage by itself starts no hit stop.
  mixed.set_hit_stop(0);
  mixed.Damage(1);
  mixed.BuildCollisionRecord(record);
  EXPECT_EQ(record.areas[0].attribute, kAttack);
  EXPECT_EQ(record.areas[1].attribute, kFoot);
}

TEST_F(CharacterLife, FrictionAndAngleWrapping) {
  Walker walker;
  walker.SetBelongingPlanet(planet_);
  // Friction 1 x planet 1: 0.1 a frame, and under half a step it stops.
  struct Case {
    double from;
    double to;
  };
  // With a step of 0.1, a speed of 0.14 would leave 0.04, less than 0.05, and becomes zero, while
  // 0.16 keeps its 0.06. The negative case shows that friction works against the direction of
  // travel.
  for (const Case& c :
       {Case{0.3, 0.2}, Case{-0.3, -0.2}, Case{0.14, 0.0}, Case{0.16, 0.06}, Case{0.0, 0.0}}) {
    walker.vh = c.from;
    walker.Friction();
    EXPECT_NEAR(walker.vh, c.to, 1e-12) << c.from;
  }
  Walker loose;
  loose.vh = 0.3;
  loose.Friction();
  EXPECT_NEAR(loose.vh, 0.2, 1e-12) << "without a planet its coefficient is 1";

  // Backwards past 0 on a planet: t = 1, a step of -3 degrees gives 358.
  walker.t = 1.0;
  walker.r = 200.0;
  walker.vr = 0;
  // vh is a length along the arc, not an angle: -3 degrees at radius 200 is about -10.47. Move
  // turns it back into degrees, and 1 - 3 = -2 wraps to 358.
  walker.vh = -3.0 * 200.0 * M_PI / 180.0;
  walker.Move();
  EXPECT_NEAR(walker.t, 358.0, 1e-9);
}

TEST_F(CharacterLife, UnknownActionSetIsNotCreated) {
  class Nameless : public Character {
   public:
    Nameless() : Character(1, 0, 1, "NoSuchSet", 1.0) {}
  };
  // Catching by hand lets the message be compared as well as the type; the failure line is reached
  // only if the constructor returns.
  try {
    Nameless nameless;
    ADD_FAILURE();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "ActionDataAdmin::GetActionData()");
  }
}

TEST_F(CharacterLife, DirectionAndActionCalls) {
  // Unlike Walker's set, this one has an "attacked" action, which is why the damaged state lasts
  // here but ended after one update there.
  AddActionSet("Two", {"idol", "attacked"}, {});
  class Two : public Character {
   public:
    Two() : Character(1, 0, 1, "Two", 1.0) {}
  };
  Two two;
  two.ChangeDirection(CharacterBase::kLeft);
  EXPECT_TRUE(two.reverse());
  two.ChangeDirection(CharacterBase::kRight);
  EXPECT_FALSE(two.reverse());
  EXPECT_EQ(two.StartAction("attacked"), 0);
  // An unknown action is refused with -1 and leaves "attacked" playing, which the last check
  // relies on.
  EXPECT_EQ(two.StartAction("nothing"), -1);
  // While "attacked" plays the damaged state holds.
  two.Damage(1);
  two.UpdateDamaged();
  EXPECT_EQ(two.state(), Character::kDamaged);
}

TEST_F(CharacterLife, FlashDrawsAgainAdditivelyAndTheHurtFlashDrawsAnInvertedCopy) {
  KitSurface surface(160, 120);
  ASSERT_TRUE(surface.ok());
  Walker walker;
  walker.x = 80;
  walker.y = 60;
  walker.Update();  // takes its first cell
  kit::test::RecordDraws(true);
  walker.set_flash(true);
  walker.set_hurt_flash(true);
  walker.Draw();
  const auto& calls = kit::test::DrawCalls();
  std::vector<std::string> kinds;
  for (const auto& call : calls) kinds.push_back(call.kind);
  // The order is the plain sprite, the same sprite added on top, the inverted copy, and that copy
  // drawn last. It is asserted first because the checks below index up to calls[3].
  ASSERT_EQ(kinds, (std::vector<std::string>{"world_sprite", "world_sprite", "copy_inverted",
                                             "world_sprite"}));
  EXPECT_EQ(calls[0].blend_mode, kit::draw::kBlendNone);
  EXPECT_EQ(calls[1].blend_mode, kit::draw::kBlendFlash);
  EXPECT_EQ(calls[1].blend_param, 255);
  EXPECT_EQ(calls[3].blend_mode, kit::draw::kBlendNone);
  EXPECT_EQ(calls[3].args[0], walker.hurt_screen());
  // Draw clears both flags, so a flash lasts one drawing unless it is set again.
  EXPECT_FALSE(walker.flash());
  EXPECT_FALSE(walker.hurt_flash());

  kit::screen::Pixels hurt;
  ASSERT_EQ(kit::screen::ReadPixels(walker.hurt_screen(), &hurt), 0);
  EXPECT_EQ(hurt.width, 32);
  // Each colour channel c becomes 255 - c while alpha stays: 0x40 gives 0xBF and 0xC0 gives 0x3F.
  EXPECT_EQ(hurt.At(5, 5), 0xFFBF3FBFu) << "the cell's 0xFF40C040 inverted";

  kit::test::ClearDrawCalls();
  walker.set_visible(false);
  walker.Draw();
  EXPECT_TRUE(kit::test::DrawCalls().empty());
  kit::test::RecordDraws(false);
}

TEST_F(CharacterLife, FewerFlashesDrawTheFlashesAtHalfOrNotAtAll) {
  KitSurface surface(160, 120);
  ASSERT_TRUE(surface.ok());
  Walker walker;
  walker.Update();
  // Reduced keeps all four draws but weakens both flashes, and the inverted copy is blended
  // instead of covering the sprite. Off leaves the plain sprite alone, so its two zeros are not
  // compared.
  const struct {
    int flashes;
    std::vector<std::string> kinds;
    int flash_blend;
    int hurt_mode;
  } cases[] = {
      {Accessibility::kFlashesReduced,
       {"world_sprite", "world_sprite", "copy_inverted", "world_sprite"},
       Accessibility::kReducedAlpha,
       kit::draw::kBlendAlpha},
      {Accessibility::kFlashesOff, {"world_sprite"}, 0, 0},
  };
  kit::test::RecordDraws(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flashes);
    Accessibility::Current().flashes = c.flashes;
    // Calls pile up across drawings; without this the second case would also count the four of the
    // first.
    kit::test::ClearDrawCalls();
    walker.set_flash(true);
    walker.set_hurt_flash(true);
    walker.Draw();
    const auto& calls = kit::test::DrawCalls();
    std::vector<std::string> kinds;
    for (const auto& call : calls) kinds.push_back(call.kind);
    ASSERT_EQ(kinds, c.kinds);
    if (kinds.size() > 1) {
      EXPECT_EQ(calls[1].blend_param, c.flash_blend);
      EXPECT_EQ(calls[3].blend_mode, c.hurt_mode);
      EXPECT_EQ(calls[3].blend_param, Accessibility::kReducedAlpha);
    }
    EXPECT_FALSE(walker.flash()) << "a flash left out is over all the same";
    EXPECT_FALSE(walker.hurt_flash());
  }
  // The settings and the recording are shared by the whole program, so both are put back for the
  // tests that follow.
  Accessibility::Current() = Accessibility();
  kit::test::RecordDraws(false);
}

}  // namespace
