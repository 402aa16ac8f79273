/*
 * Ties an enemy's life to a mover held by id: Init obtains the id, RunMover uses it in normal
 * updates, and Explode, UpdateDead or the destructor gives it back, -1 meaning there is none. What
 * the enemy fires or calls in is kept as weak pointers under integer keys, through which it can be
 * reached or ended later. Landing starts a countdown to Explode, while a death goes through
 * UpdateDead; both end the children and report to WaveCounters.
 */
#include "world/enemy.h"

#include <cmath>
#include <exception>

#include "base/log.h"
#include "resources/sound_manager.h"
#include "world/bullet.h"
#include "world/character_manager.h"
#include "world/droped_energy_ball.h"
#include "world/effect_requests.h"
#include "world/enemy_mover_link.h"
#include "world/laser_manager.h"
#include "world/planet.h"
#include "world/wave_counters.h"

namespace {

constexpr int kEnemyGroup = 2;
constexpr const char* kIdleAction = "idol";
constexpr double kGravityPerMass = 0.0002;
constexpr double kMassWithoutPlanet = 1000.0;
// The explosion dents the rim hard enough to matter: a few of them crush a planet.
constexpr double kExplosionForce = 20000.0;
constexpr const char* kExplosionEffect = "Explosion";
constexpr const char* kExplosionSound = "Explosion";
constexpr const char* kAlertSound = "ExplosionAlert";
// The alarm sounds every few updates in the last stretch before the blast.
constexpr int kAlertFrom = 90;
constexpr int kAlertEvery = 4;
// Energy of an armed enemy is worth more: shooting it down saved the rim.
constexpr int kArmedDropFactor = 7;
constexpr const char* kDeadSound = "EnemyDead";
constexpr int kBulletLife = 600;
constexpr double kNoTarget = -1.0;

}  // namespace

Enemy::Enemy(int max_hp, int matchless_time, int drop_value, std::string mover_name,
             const std::string& action_set, double friction)
    : Character(max_hp, matchless_time, kEnemyGroup, action_set, friction),
      movers_(GetEnemyMoverLink()),
      mover_name_(std::move(mover_name)),
      drop_value_(drop_value) {
  set_kind(kEnemy);
  StartAction(kIdleAction);
}

Enemy::~Enemy() {
  // Only while the manager that made the mover is still the one in charge: after it has gone
  // (or between games, when it has dropped every mover itself) there is nothing to give back.
  if (mover_id_ < 0 || movers_ == nullptr || GetEnemyMoverLink() != movers_ ||
      movers_->Generation() != mover_generation_) {
    return;
  }
  // An exception leaving a destructor would end the program, so a failed delete is only logged.
  try {
    movers_->DeleteMover(mover_id_);
  } catch (const std::exception& error) {
    Log("Enemy::~Enemy EnemyMoverの削除に失敗しました。(%d,%s)\n", mover_id_, error.what());
  }
}

int Enemy::Init() {
  // The enemy must already be owned by a shared_ptr: otherwise, as inside the constructor, this is
  // null and no mover is made.
  const std::shared_ptr<Enemy> self = weak_from_this().lock();
  mover_id_ = movers_ != nullptr && self != nullptr ? movers_->CreateMover(mover_name_, self) : -1;
  if (movers_ != nullptr) mover_generation_ = movers_->Generation();
  if (mover_id_ < 0) {
    Log("Enemy::Init EnemyMoverの作成に失敗しました。(%d,%s)\n", mover_id_, mover_name_.c_str());
  }
  return 0;
}

void Enemy::ProcessHitReports() {
  Character::ProcessHitReports();
  // Only an enemy on the ground freezes under a blow; in the air it flies on.
  if (!ground()) set_hit_stop(0);
}

void Enemy::UpdateNormal() {
  RunMover();
  if (armed_) CountDown();
}

void Enemy::RunMover() {
  if (mover_finished_ == kMoverEnded || mover_id_ < 0 || movers_ == nullptr) return;
  // An ended mover is not run again, but its id stays set so that DeleteMover can still give it
  // back.
  if (movers_->ExcuteMover(mover_id_) != 0) mover_finished_ = kMoverEnded;
}

// When the mover calls Landed, the same update already takes the count from 180 to 179, so the
// blast comes 180 updates later, when the count is 0 on entry. The alarm first sounds at 88, as 89
// is no multiple of 4.
void Enemy::CountDown() {
  if (countdown_ < 1) Explode();
  if (countdown_ < kAlertFrom && countdown_ % kAlertEvery == 0) {
    set_hurt_flash(true);
    SoundManager::GetInstance().PlaySound(kAlertSound);
  }
  --countdown_;
}

// RunMover has already returned when this is reached, so the mover is not deleted in the middle of
// its own step. The drop and the score of UpdateDead are not part of this way out.
void Enemy::Explode() {
  if (GetBelongingPlanet() != nullptr) GetBelongingPlanet()->AddForce(t, kExplosionForce);
  RequestNormalEffect(GetBelongingPlanet(), kExplosionEffect, t, r);
  DeleteMover();
  WaveCounters::GetInstance().AddWaveExploded(1);
  EndChildren();
  RequestRemove();
  SoundManager::GetInstance().PlaySound(kExplosionSound);
}

// The energy dropped and the score added are the same total: a drop value of 10 gives 10, or 70
// when armed.
void Enemy::UpdateDead() {
  const int factor = armed_ ? kArmedDropFactor : 1;
  const int total = static_cast<int>(drop_value_ * static_cast<double>(factor));
  DropEnergy(*this, total, !armed_);
  WaveCounters::GetInstance().AddWaveScore(total);
  WaveCounters::GetInstance().AddWaveDefeated(1);
  DeleteMover();
  EndChildren();
  Character::UpdateDead();
  SoundManager::GetInstance().PlaySound(kDeadSound);
}

// A blow during invincibility changes nothing. On the ground the method leaves with kDamaged set,
// before the hit-point test; in the air there is no such state, and 0 hit points or fewer lead
// straight to ToDead.
void Enemy::Damage(int amount) {
  if (muteki()) return;
  set_hp(hp() - amount);
  set_since_hit(0);
  if (ground()) {
    set_state(kDamaged);
    return;
  }
  set_hit_stop(0);
  if (hp() <= 0) ToDead();
}

void Enemy::DeleteMover() {
  if (mover_id_ < 0) return;
  if (movers_ != nullptr) movers_->DeleteMover(mover_id_);
  // Clearing the id makes a second call, RunMover and the destructor's clean-up do nothing.
  mover_id_ = -1;
}

void Enemy::EndChildren() {
  for (auto& [key, child] : children_) {
    if (auto object = child.object.lock()) object->End();
  }
  children_.clear();
}

int Enemy::AddChild(const std::shared_ptr<Object>& object, int kind) {
  // Keys count up and are not reused, so an old key cannot reach a newer child.
  const int key = next_key_++;
  children_.emplace(key, Child{object, kind});
  return key;
}

// Each call takes 0.0002 times the planet's mass off the radial speed; without a planet the mass
// of 1000 makes that 0.2.
void Enemy::AddGravity() {
  const double mass =
      GetBelongingPlanet() != nullptr ? GetBelongingPlanet()->mass() : kMassWithoutPlanet;
  vr -= kGravityPerMass * mass;
}

int Enemy::StartReverseAction(const std::string& /*name*/) {
  Log("アクションの逆再生は未実装です。\n");
  return -1;
}

bool Enemy::CheckActionPlaying() {
  return action().CurrentUnit() != nullptr && action().frame() != 0;
}

int Enemy::Fire(const std::string& init_id, double angle, double speed, double damage_factor,
                double rota_vel) {
  // The leading :: is needed because the member FireBullet hides the free function of that name.
  auto bullet = ::FireBullet(*this, init_id, angle, speed, damage_factor, rota_vel, kBulletLife);
  if (bullet == nullptr) return -1;
  return AddChild(bullet, kChildCharacter);
}

int Enemy::FireBullet(const std::string& init_id, double angle, double speed,
                      double damage_factor) {
  return Fire(init_id, angle, speed, damage_factor, 0.0);
}

int Enemy::FireRotatingBullet(const std::string& init_id, double angle, double speed,
                              double damage_factor, double rota_vel) {
  return Fire(init_id, angle, speed, damage_factor, rota_vel);
}

int Enemy::FireLaser(int width, int fade, int duration, int red, int green, int blue,
                     double rotation) {
  std::shared_ptr<Laser> laser = LaserManager::GetInstance().CreateLaser();
  if (laser == nullptr) return -1;
  laser->set_width(width);
  laser->set_fade(fade);
  laser->set_duration(duration);
  laser->SetColor(red, green, blue);
  laser->SetBelongingPlanet(GetBelongingPlanet());
  laser->t = t;
  laser->r = r;
  laser->PlaceFromPlanetCoordinates();
  laser->rotation = rotation;
  laser->set_group(group());
  return AddChild(laser, kChildLaser);
}

int Enemy::CreateCharacter(const std::string& init_id) {
  auto made = CharacterManager::GetInstance().CreateAndRegister(kEnemy, init_id);
  if (made == nullptr) return -1;
  made->SetBelongingPlanet(GetBelongingPlanet());
  made->t = t;
  made->r = r;
  made->PlaceFromPlanetCoordinates();
  made->SetTarget(GetTarget());
  return AddChild(made, kChildCharacter);
}

// Takes the shorter way round: 350 and 10 differ by 340, which becomes 20. Both angles must lie
// within one turn of each other, or the result turns negative. Without a target, -1 stands in for
// its angle.
double Enemy::GetTargetDistanceT() const {
  const double target_t = GetTarget() != nullptr ? GetTarget()->t : kNoTarget;
  const double distance = std::abs(target_t - t);
  return distance > 180.0 ? 360.0 - distance : distance;
}

double Enemy::GetTargetDistanceR() const {
  const double target_r = GetTarget() != nullptr ? GetTarget()->r : kNoTarget;
  return std::abs(target_r - r);
}

void Enemy::AddForceToPlanet(double at, double force) {
  if (GetBelongingPlanet() != nullptr) GetBelongingPlanet()->AddForce(at, force);
}

void Enemy::Friction() {
  if (ground()) CharacterBase::Friction();
}

int Enemy::GetBelongingPlanetRadius() const {
  if (GetBelongingPlanet() == nullptr) return -1;
  return static_cast<int>(GetBelongingPlanet()->radius());
}

void Enemy::Landed() {
  armed_ = true;
  countdown_ = kCountdown;
}

std::shared_ptr<Object> Enemy::GetObject(int key) {
  auto found = children_.find(key);
  if (found == children_.end()) return nullptr;
  std::shared_ptr<Object> object = found->second.object.lock();
  if (object == nullptr) children_.erase(found);
  return object;
}

int Enemy::EndObject(int key) {
  std::shared_ptr<Object> object = GetObject(key);
  if (object == nullptr) return -1;
  // A child whose End failed keeps its key, so the call can be repeated.
  if (object->End() < 0) return -2;
  children_.erase(key);
  return 0;
}

// The cast comes before the division to keep the fraction: 30 of 40 gives 75, where whole numbers
// would give 0.
double Enemy::GetHPPercentage() const { return static_cast<double>(hp()) / max_hp() * 100.0; }
