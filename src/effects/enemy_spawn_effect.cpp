#include "effects/enemy_spawn_effect.h"

#include <cmath>

#include "kit/screen.h"
#include "resources/file_load_funcs.h"
#include "world/character_base.h"
#include "world/character_controller.h"
#include "world/character_manager.h"
#include "world/world_draw.h"

namespace {

constexpr const char* kHolePicture = "spawn_hall.png";
constexpr int kEnemyCategory = 1;
// How much wider than the enemy's first circle the hole opens.
constexpr double kHoleWidening = 1.4141356;
// The timeline, in updates: a dark spot, the hole opening, held, closing; the enemy steps out
// in the update where the count was 19.
constexpr int kSpotEnd = 10;
constexpr int kOpenEnd = 20;
constexpr int kHoldEnd = 30;
constexpr int kCloseEnd = 40;
constexpr int kReleaseCount = 19;
constexpr int kBlack = 0x000000;

}  // namespace

int EnemySpawnEffect::Init() {
  // Found by name among the resource files like every other picture.
  picture_ = FileLoadFuncs::CreateGraph(kHolePicture);
  if (picture_ < 0) return -1;
  kit::screen::Size(picture_, &picture_width_, &picture_height_);
  // Made and initialised like every other enemy, so its mover starts; it joins the game when
  // it steps out of the hole.
  enemy_ = CharacterManager::GetInstance().Create(kEnemyCategory, init_id_);
  if (!enemy_) {
    Finish();
    return -1;
  }
  enemy_->SetBelongingPlanet(GetBelongingPlanet());
  enemy_->SetTarget(GetTarget());
  enemy_->t = t;
  enemy_->r = r;
  enemy_->x = x;
  enemy_->y = y;
  if (spawn_size_ == 0) {
    const ActionDataUnit* unit = enemy_->action().CurrentUnit();
    const double radius =
        unit != nullptr && !unit->hit_areas.empty() ? unit->hit_areas[0].radius : 0;
    spawn_size_ = static_cast<int>(radius * kHoleWidening);
  }
  scale_ = picture_width_ > 0 ? static_cast<double>(spawn_size_) / picture_width_ : 0.0;
  return 0;
}

void EnemySpawnEffect::Update() {
  if (count_ == kReleaseCount && enemy_)
    CharacterController::GetInstance().RegisterCharacter(enemy_);
  ++count_;
  // Nothing is left to show once the hole has closed.
  if (count_ >= kCloseEnd) Finish();
}

void EnemySpawnEffect::Draw() {
  if (count_ < kSpotEnd) {
    DrawWorldCircle(static_cast<int>(x), static_cast<int>(y), spawn_size_ / 2, kBlack);
    return;
  }
  if (count_ >= kCloseEnd) return;
  double opening = 1.0;
  if (count_ < kOpenEnd)
    opening = static_cast<double>(count_ - kSpotEnd + 1) / (kOpenEnd - kSpotEnd);
  if (count_ >= kHoldEnd)
    opening = static_cast<double>(kCloseEnd - count_) / (kCloseEnd - kHoldEnd);
  const double turn = rotation + (GetBelongingPlanet() ? t + 90.0 : 0.0);
  DrawWorldGraph(picture_, static_cast<int>(x), static_cast<int>(y), scale_ * opening,
                 std::fmod(turn, 360.0) * M_PI / 180.0, false);
}
