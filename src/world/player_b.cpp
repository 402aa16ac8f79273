/*
 * Runs the player as a state machine: SetupStates ties enter, update and exit handlers to state
 * names, and the handlers read the keys and ask for the next state. Normal walks, fires and jumps;
 * the side shot, barrier, squat and clone states start from it and hand back to it. The handlers
 * use the intervals, speeds and costs that ApplyLevel works out, so it has to run before they do.
 * Healing, the barrier and clones all draw on the same experience. The states also share one timer
 * counter, and the barrier flag decides whether ProcessHitReports lets a blow through.
 */
#include "world/player_b.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "resources/sound_manager.h"
#include "world/bullet.h"
#include "world/character_manager.h"
#include "world/player_clone.h"
#include "world/wave_counters.h"

namespace {

constexpr const char* kBulletId = "PlayerBullet";
constexpr const char* kShootSound = "PlayerShoot";
constexpr const char* kSideShootSound = "PlayerShoot2";
constexpr const char* kJumpSound = "PlayerJump";
constexpr const char* kBarrierSound = "PlayerBarrier";
constexpr const char* kSquatStartSound = "PlayerSquatS";
constexpr const char* kSquatEndSound = "PlayerSquatE";
constexpr const char* kDamagedSound = "Damaged";
constexpr const char* kDeadSound = "PlayerDead";
constexpr const char* kPutCloneSound = "PutClone";
constexpr const char* kIdolAction = "idol";
constexpr const char* kBarrierAction = "barrier";
constexpr const char* kSquatAction = "squat";
constexpr const char* kNormalAction = "normal";

constexpr int kHitStopFrames = 2;
constexpr double kJumpSpeed = 5.0;
// In the air the keys steer at half strength.
constexpr double kAirControl = 0.5;
// Factors handed to AddGravity, where 1.0 is the ordinary pull: half while falling slowly, double
// while squatting.
constexpr double kSlowFallGravity = 0.5;
constexpr double kSquatGravity = 2.0;
// The barrier hums every third frame; a charging player flickers every fifth.
constexpr int kBarrierSoundEvery = 3;
constexpr int kChargeFlickerEvery = 5;
// Along the rim, both ways.
constexpr double kSideShotForward = 0.0;
constexpr double kSideShotBackward = 180.0;
// Has to match the number of angles looped over in EnterHorizontalShoot, because the wave's shot
// count is raised by this figure.
constexpr int kSideShotCount = 2;
// Shot damage grows every 15 levels up to three times; side shots every 10 levels, unbounded.
constexpr int kShotDamageStep = 15;
constexpr double kShotDamageLimit = 3.0;
constexpr int kSideShotDamageStep = 10;
// Heal and barrier costs are the experience between this level and the next, divided down.
constexpr double kHealCostDivisor = 30.0;
constexpr double kBarrierCostDivisor = 800.0;
// One charge point for every fifth of an experience point put into a clone.
constexpr double kExpPerChargePoint = 0.2;
constexpr int kCloneCostDivisor = 100;

// The experience from level L to L + 1 (before the factor).
int LevelStep(int level) { return (level + 1) * (level + 1) - level * level; }

}  // namespace

PlayerB::PlayerB(int max_hp, int matchless_time, const std::string& action_set, double friction,
                 double max_speed)
    : Player(max_hp, matchless_time, action_set, friction, max_speed) {}

// The highest threshold is tested first, since a lower one would also match. Level 10 gives two
// shots 2 degrees either side of straight up, level 30 five shots over 20 degrees.
std::vector<double> PlayerB::ShotAngles(int level) {
  if (level >= 30) return {100, 95, 90, 85, 80};
  if (level >= 20) return {95, 90, 85};
  if (level >= 10) return {92, 88};
  return {90};
}

void PlayerB::ApplyLevel(int level) {
  // Whole-number division takes one frame off every five levels: 7 frames at level 4, 6 at level
  // 5, 1 at level 30.
  shot_interval_ = 7 - level / 5;
  bullet_speed_ = static_cast<int>(level / 2.5 + 10);
  hshot_life_ = bullet_speed_;
  // The division drops its remainder before 1.0 is added, so the factor climbs in steps: 1 up to
  // level 15, 2 from 16, 3 from 31 and no higher.
  shot_damage_factor_ = std::min((level - 1) / kShotDamageStep + 1.0, kShotDamageLimit);
  hshot_damage_factor_ = (level - 1) / kSideShotDamageStep + 1.0;
  acceleration_ = level / 30.0 + 0.3;
  jump_hold_limit_ = static_cast<int>(level / 3.5 + 15);
  // LevelStep(10) is 121 - 100 = 21, multiplied by the experience factor. The costs keep their
  // fractions here and lose them in Spend, so a step of 1000 makes the barrier cost 1.25, charged
  // as 1 a frame.
  const double step = static_cast<double>(exp_factor()) * LevelStep(level);
  heal_cost_ = step / kHealCostDivisor;
  barrier_cost_ = step / kBarrierCostDivisor;
}

void PlayerB::SetupStates() {
  using State = LowStateC<PlayerB>;
  states().Clear();
  states().Add(kNormal, std::make_unique<State>(*this, &PlayerB::EnterNormal,
                                                &PlayerB::UpdateNormalState, nullptr));
  states().Add(kHorizontalShoot, std::make_unique<State>(*this, &PlayerB::EnterHorizontalShoot,
                                                         &PlayerB::UpdateHorizontalShoot, nullptr));
  states().Add(kBarrierState,
               std::make_unique<State>(*this, &PlayerB::EnterBarrier, &PlayerB::UpdateBarrier,
                                       &PlayerB::ExitBarrier));
  states().Add(kSquatState, std::make_unique<State>(*this, &PlayerB::EnterSquat,
                                                    &PlayerB::UpdateSquat, &PlayerB::ExitSquat));
  states().Add(kCreateClone,
               std::make_unique<State>(*this, &PlayerB::EnterCreateClone,
                                       &PlayerB::UpdateCreateClone, &PlayerB::ExitCreateClone));
  // Comes last because the normal state must be in the table before it can be entered.
  ChangeState(kNormal);
}

void PlayerB::EndOfFrame() {
  // One hit point per frame at most, and nothing is charged at full health.
  if (IsHeld(kHeal) && exp() > 0 && hp() < max_hp()) {
    Spend(heal_cost_);
    set_hp(hp() + 1);
  }
  ++frames_since_clone_;
}

void PlayerB::ProcessHitReports() {
  for (const HitReport& report : hit_reports()) {
    // The barrier blocks only the received side of a report; damage dealt from behind it still
    // causes the hit stop below.
    if (report.received_damage > 0 && !barrier_on_) {
      set_matchless_time(report.matchless_time);
      set_hit_stop(kHitStopFrames);
      Damage(report.received_damage);
      set_hurt_flash(true);
      WaveCounters::GetInstance().AddWaveDamage(report.received_damage);
      SoundManager::GetInstance().PlaySound(kDamagedSound);
    }
    if (report.dealt_damage != 0) set_hit_stop(kHitStopFrames);
  }
  // Emptied once handled, or the same blows would hurt again at the next call.
  hit_reports().clear();
}

void PlayerB::UpdateDead() {
  Character::UpdateDead();
  SoundManager::GetInstance().PlaySound(kDeadSound);
}

// --- normal ---

void PlayerB::EnterNormal() {
  StartAction(kIdolAction);
  // Each return to normal restarts the wait, so the fan needs a full shot interval after a side
  // shot, barrier, squat or clone.
  counter_ref(kStateTimer) = 0;
}

void PlayerB::UpdateNormalState() {
  const bool moving = Walk();
  // The side shot takes over from the next frame; this one still walks, shoots and falls.
  if (IsPressed(kSideShot)) ChangeState(kHorizontalShoot);
  int& timer = counter_ref(kStateTimer);
  // The timer also runs while the key is up, so a press after a long enough pause fires at once.
  // Held with an interval of 7, the fan fires every seventh frame.
  if (timer >= shot_interval_ && IsHeld(kShot)) {
    FireVolley();
    timer = 0;
  }
  ++timer;
  if (!moving) Friction();
  Jump();
  if (IsPressed(kBarrier)) ChangeState(kBarrierState);
  if (IsHeld(kSquat)) ChangeState(kSquatState);
  if (IsPressed(kMakeClone)) ChangeState(kCreateClone);
}

bool PlayerB::Walk() {
  const double step = ground() ? acceleration_ : acceleration_ * kAirControl;
  bool moving = false;
  // With both keys down the two steps cancel out, the player faces right, and friction stays off
  // because this still counts as moving.
  if (IsHeld(kLeft)) {
    vh -= step;
    SetReverse(true);
    moving = true;
  }
  if (IsHeld(kRight)) {
    vh += step;
    SetReverse(false);
    moving = true;
  }
  // The cap keeps the direction: at a top speed of 5, -5.4 becomes -5. A top speed of 0 pins the
  // character in place.
  if (std::abs(vh) > max_speed()) vh = std::copysign(max_speed(), vh);
  return moving;
}

void PlayerB::FireVolley() {
  const std::vector<double> angles = ShotAngles(level());
  for (double angle : angles) {
    FireBullet(*this, kBulletId, angle, bullet_speed_, shot_damage_factor_, 0.0);
  }
  SoundManager::GetInstance().PlaySound(kShootSound);
  WaveCounters::GetInstance().AddWaveShots(static_cast<int>(angles.size()));
}

void PlayerB::Jump() {
  // The frame of the take-off adds no gravity. The hold counter is cleared only here, so letting
  // go and pressing again in mid-air uses up what is left of the same allowance.
  if (IsPressed(kJump) && ground()) {
    jump_hold_counter_ = 0;
    vr += kJumpSpeed;
    SoundManager::GetInstance().PlaySound(kJumpSound);
  } else if (IsHeld(kJump) && !ground() && jump_hold_counter_ < jump_hold_limit_) {
    // Holding the key keeps gravity off for a while: a longer press jumps higher.
    ++jump_hold_counter_;
  } else {
    // Also reached while standing on the ground, so gravity is applied there too.
    AddGravity(IsHeld(kSlowFall) ? kSlowFallGravity : 1.0);
  }
}

// --- hshoot ---

void PlayerB::EnterHorizontalShoot() {
  counter_ref(kStateTimer) = 0;
  // The shots leave on entry and the update only returns to normal, so one visit to this state
  // fires one pair. Their life is set to the bullet speed's figure.
  for (double angle : {kSideShotForward, kSideShotBackward}) {
    FireBullet(*this, kBulletId, angle, bullet_speed_, hshot_damage_factor_, 0.0, hshot_life_);
  }
  SoundManager::GetInstance().PlaySound(kSideShootSound);
  WaveCounters::GetInstance().AddWaveShots(kSideShotCount);
}

void PlayerB::UpdateHorizontalShoot() { ChangeState(kNormal); }

// --- barrier ---

void PlayerB::EnterBarrier() {
  StartAction(kBarrierAction);
  barrier_on_ = true;
  counter_ref(kStateTimer) = 0;
}

void PlayerB::UpdateBarrier() {
  if (!IsHeld(kBarrier) || exp() < 1) ChangeState(kNormal);
  // The frame the barrier drops still costs and still stands the player still.
  Spend(barrier_cost_);
  Friction();
  AddGravity(1.0);
  int& timer = counter_ref(kStateTimer);
  if (timer % kBarrierSoundEvery == 0) SoundManager::GetInstance().PlaySound(kBarrierSound);
  ++timer;
}

// The flag is lowered on exit rather than in UpdateBarrier, so it falls whichever way the state is
// left.
void PlayerB::ExitBarrier() {
  StartAction(kIdolAction);
  barrier_on_ = false;
}

// --- squat ---

void PlayerB::EnterSquat() {
  StartAction(kSquatAction);
  SoundManager::GetInstance().PlaySound(kSquatStartSound);
}

// Neither Walk, FireVolley nor Jump is called here, so a squatting player slows down and drops at
// double gravity until the key is released.
void PlayerB::UpdateSquat() {
  AddGravity(kSquatGravity);
  Friction();
  if (!IsHeld(kSquat)) {
    ChangeState(kNormal);
    SoundManager::GetInstance().PlaySound(kSquatEndSound);
  }
}

void PlayerB::ExitSquat() { StartAction(kNormalAction); }

// --- create_clone ---

void PlayerB::EnterCreateClone() { counter_ref(kCloneCharge) = 0; }

void PlayerB::UpdateCreateClone() {
  // Leaving through here runs ExitCreateClone, which places the clone. If the interval has not
  // passed, the charge is still 0 from entry and no clone appears.
  if (!IsHeld(kMakeClone) || exp() <= 0 || frames_since_clone_ < kCloneInterval) {
    ChangeState(kNormal);
    return;
  }
  const int cost = LevelStep(level()) * exp_factor() / kCloneCostDivisor;
  // Only experience that is really there becomes charge: with a cost of 21 and 4 left, the charge
  // grows by 4 / 0.2 = 20.
  const int spend = std::min(cost, exp());
  int& charge = counter_ref(kCloneCharge);
  charge = static_cast<int>(spend / kExpPerChargePoint + charge);
  AddExp(-cost);
  AddGravity(1.0);
  Friction();
  int& timer = counter_ref(kStateTimer);
  if (timer % kChargeFlickerEvery == 0) set_hurt_flash(true);
  ++timer;
}

void PlayerB::ExitCreateClone() {
  if (counter(kCloneCharge) >= 1) PutClone();
}

// The charge counts twice: it sets the clone's hit points through the constructor and is its
// starting experience. Planet, angle and height are set before PlaceFromPlanetCoordinates, which
// places the clone from them.
void PlayerB::PutClone() {
  const int charge = counter(kCloneCharge);
  auto clone = std::make_shared<PlayerClone>(charge, matchless_time());
  clone->SetBelongingPlanet(GetBelongingPlanet());
  clone->t = t;
  clone->r = r;
  clone->PlaceFromPlanetCoordinates();
  clone->Init();
  clone->AddExp(charge);
  manager().Register(clone);
  SoundManager::GetInstance().PlaySound(kPutCloneSound);
  WaveCounters::GetInstance().AddWaveClones(1);
  // Starts the kCloneInterval wait that UpdateCreateClone checks.
  frames_since_clone_ = 0;
}
