#include "world/droped_energy_ball.h"

#include <algorithm>
#include <cmath>

#include "kit/system.h"
#include "resources/sound_manager.h"
#include "world/character_manager.h"
#include "world/item_creator.h"
#include "world/world_draw.h"

namespace {

constexpr int kBallMaxHp = 1;
constexpr int kBallGroup = 0;
constexpr double kBallFriction = 1.0;
constexpr const char* kActionSet = "DropedEnergyBall";
constexpr const char* kIdolAction = "idol";
constexpr const char* kAddExpMessage = "AddExp";
constexpr const char* kPickUpSound = "GetEneBall";
// The last second of a lying ball: it blinks.
constexpr int kBlinkFrames = 60;
// A lying ball slows down by this much per frame in both directions.
constexpr double kSlowDown = 0.2;
// Sizes in sixteenths of the picture.
constexpr int kBaseSize = 4;
constexpr double kSizePerRootValue = 0.75;
constexpr double kDrawScalePerSize = 0.0625;
// How a defeated enemy's experience is split: shares of a hundredth of it plus this.
constexpr int kSharesPerTotal = 100;
constexpr int kShareBase = 100;
constexpr double kBurstSpeed = 5.0;
constexpr int kBurstDegrees = 360;
// Hermite tangents are per second of the move's own clock, 60 frames.
constexpr double kTangentFrames = 60.0;
constexpr double kDegreesPerRadian = 180.0 / M_PI;

double SignOf(double value) { return value < 0 ? -1.0 : 1.0; }

}  // namespace

DropedEnergyBall::DropedEnergyBall()
    : Item(kBallMaxHp, kBallGroup, kActionSet, kBallFriction), size_(SizeForValue(0)) {
  StartAction(kIdolAction);
}

int DropedEnergyBall::SizeForValue(int value) {
  // A ball of nothing (or of less) is drawn at the smallest size.
  return kBaseSize + static_cast<int>(kSizePerRootValue * std::sqrt(std::max(value, 0)));
}

void DropedEnergyBall::Vanish(bool give) {
  RequestRemove();
  if (give && GetTarget() != nullptr) {
    GetTarget()->ReceiveMessage(kAddExpMessage, value_);
    SoundManager::GetInstance().PlaySound(kPickUpSound);
  }
}

void DropedEnergyBall::Update() {
  switch (phase_) {
    case kLying:
      UpdateLying();
      break;
    case kLaunch:
      Launch();
      break;
    case kFlying:
      UpdateFlying();
      break;
    default:
      break;
  }
  UpdateAction();
  IntegrateMotion();
}

void DropedEnergyBall::UpdateLying() {
  if (life_ < 1) {
    Vanish(false);
  } else if (life_ < kBlinkFrames) {
    set_visible(life_ % 2 == 1);
  }
  // Even at rest the ball keeps trembling by a fifth of a pixel.
  vh -= kSlowDown * SignOf(vh);
  vr -= kSlowDown * SignOf(vr);
  --life_;
}

void DropedEnergyBall::Launch() {
  if (GetTarget() == nullptr) {
    phase_ = kLying;
    return;
  }
  set_group(CharacterManager::kNoCollisionGroup);
  // The short way round the planet to where the target stands now.
  const double end_t = t + GetTargetTFromMe();
  const double along = r != 0 ? vh / r * kDegreesPerRadian * kTangentFrames : 0.0;
  StartHermiteMove(Vector2D<double>(end_t, GetTarget()->r),
                   Vector2D<double>(along, vr * kTangentFrames), Vector2D<double>(0, 0),
                   kFlightFrames);
  phase_ = kFlying;
  vh = 0;
  vr = 0;
  UpdateAutoMove();
}

void DropedEnergyBall::UpdateFlying() {
  if (!IsAutoMoving()) Vanish(true);
  UpdateAutoMove();
}

void DropedEnergyBall::ProcessHitReports() {
  const bool touched =
      std::any_of(hit_reports().begin(), hit_reports().end(),
                  [](const HitReport& report) { return report.other_kind == kPlayer; });
  if (touched) Vanish(true);
  hit_reports().clear();
}

void DropedEnergyBall::Draw() {
  if (!visible_) return;
  DrawWorldGraph(graphic(), static_cast<int>(x), static_cast<int>(y), size_ * kDrawScalePerSize,
                 GetDrawAngle() / kDegreesPerRadian, reverse());
}

std::vector<std::shared_ptr<DropedEnergyBall>> DropEnergy(const Object& enemy, int total,
                                                          bool plain_kill) {
  std::vector<int> shares;
  const int share = total / kSharesPerTotal + kShareBase;
  int rest = total;
  while (rest >= share) {
    shares.push_back(share);
    rest -= share;
  }
  shares.push_back(rest);

  std::vector<std::shared_ptr<DropedEnergyBall>> balls;
  CharacterManager& manager = CharacterBase::ManagerOf(enemy);
  for (int value : shares) {
    auto ball = std::dynamic_pointer_cast<DropedEnergyBall>(
        manager.CreateAndRegister(CharacterBase::kItem, ItemCreator::kEnergyBallId));
    if (ball == nullptr) continue;
    ball->set_value(value);
    ball->set_size(DropedEnergyBall::SizeForValue(value));
    ball->SetTarget(enemy.GetTarget());
    ball->SetBelongingPlanet(enemy.GetBelongingPlanet());
    ball->t = enemy.t;
    ball->r = enemy.r;
    ball->PlaceFromPlanetCoordinates();
    const double angle = kit::sys::Rand(kBurstDegrees) / kDegreesPerRadian;
    ball->vh = kBurstSpeed * std::cos(angle);
    ball->vr = kBurstSpeed * std::sin(angle);
    ball->set_phase(plain_kill ? DropedEnergyBall::kLaunch : DropedEnergyBall::kLying);
    balls.push_back(ball);
  }
  return balls;
}
