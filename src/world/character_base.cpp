/*
 * Carries a character through one frame: moving, animating, drawing and handing its hit circles to
 * the collision pass. UpdateAction caches the current cell and hit areas, and both Draw and
 * BuildCollisionRecord work from that cache, so until it has run there is no cell and no circle to
 * hit. PlaceAreas then turns the record's offsets into world positions. The pass appends its
 * findings to the character's report lists, which the Process methods empty.
 */
#include "world/character_base.h"

#include <cmath>

#include "base/turn.h"
#include "kit/draw.h"
#include "kit/screen.h"
#include "resources/accessibility.h"
#include "world/action_data_admin.h"
#include "world/character_manager.h"
#include "world/planet.h"
#include "world/world_draw.h"

namespace {

constexpr double kCharacterMass = 1.0;
constexpr double kRadiansPerDegree = M_PI / 180.0;
// Friction takes a tenth of the product of both coefficients off the walk each frame, and a
// walk slower than half a step stops outright so that nobody creeps for ever.
constexpr double kFrictionStep = 0.1;
constexpr double kFrictionStopShare = 0.5;
constexpr double kNoPlanetFriction = 1.0;

}  // namespace

void CollisionRecord::PlaceAreas() {
  // At a draw angle of 90, beta is 0, so offsets (3, 5) land at (x - 5, y + 3), or at (x - 5, y -
  // 3) when mirrored.
  const double beta = (draw_angle - 90.0) * kRadiansPerDegree;
  const double sin_b = std::sin(beta);
  const double cos_b = std::cos(beta);
  const double s = reverse ? -1.0 : 1.0;
  for (AreaRecord& area : areas) {
    area.world_x = x - s * area.x * sin_b - area.y * cos_b;
    area.world_y = y + s * area.x * cos_b - area.y * sin_b;
  }
}

CharacterBase::CharacterBase(int max_hp, int group, const std::string& action_set, double friction)
    : Object(kCharacterMass, friction, group),
      action_(std::make_shared<Action>(ActionDataAdmin::GetInstance().GetActionData(action_set))),
      max_hp_(max_hp),
      hp_(max_hp) {}

CharacterBase::~CharacterBase() {
  if (hurt_screen_ >= 0) kit::screen::Free(hurt_screen_);
}

int CharacterBase::StartAction(const std::string& name) { return action_->Start(name); }

int CharacterBase::RequestRemove() { return manager().RequestRemove(id_); }

CharacterManager& CharacterBase::manager() const {
  return manager_ != nullptr ? *manager_ : CharacterManager::GetInstance();
}

CharacterManager& CharacterBase::ManagerOf(const Object& object) {
  const auto* character = dynamic_cast<const CharacterBase*>(&object);
  return character != nullptr ? character->manager() : CharacterManager::GetInstance();
}

void CharacterBase::Friction() {
  if (vh == 0) return;
  const double planet_friction =
      GetBelongingPlanet() != nullptr ? GetBelongingPlanet()->friction() : kNoPlanetFriction;
  const double step = friction() * planet_friction * kFrictionStep;
  vh -= (vh > 0 ? 1.0 : -1.0) * step;
  // Tested after the subtraction, so a step past zero is caught too: with a step of 0.1, 0.16
  // falls to 0.06, then to -0.04, which is within 0.05 and becomes 0.
  if (std::abs(vh) <= step * kFrictionStopShare) vh = 0;
}

void CharacterBase::Move() {
  IntegrateMotion();
  UpdateAction();
  UpdateAutoMove();
}

void CharacterBase::UpdateAction() {
  // The action advances first, so the cell and the hit areas read below belong to the same step.
  action_->Update();
  graphic_ = action_->GetGraph();
  action_->GetHitAreas(active_hit_areas_);
}

void CharacterBase::DrawCell(int graphic) const {
  DrawWorldGraphF(graphic, static_cast<float>(x), static_cast<float>(y), 1.0,
                  GetDrawAngle() * kRadiansPerDegree, reverse_);
}

void CharacterBase::Draw() {
  if (!visible_) return;
  DrawCell(graphic_);
  const int flashes = Accessibility::Current().flashes;
  const int strength =
      flashes == Accessibility::kFlashesReduced ? Accessibility::kReducedAlpha : 255;
  if (flash_ && flashes != Accessibility::kFlashesOff) {
    kit::draw::SetBlend(kit::draw::kBlendFlash, strength);
    DrawCell(graphic_);
    // Blending is global drawing state; left on, it would tint whatever is drawn next.
    kit::draw::SetBlend(kit::draw::kBlendNone, 255);
  }
  if (hurt_flash_ && flashes != Accessibility::kFlashesOff) {
    if (strength != 255) kit::draw::SetBlend(kit::draw::kBlendAlpha, strength);
    DrawHurtCopy();
    kit::draw::SetBlend(kit::draw::kBlendNone, 255);
  }
  // A flash lasts for one visible draw and must be set again to go on. A hidden character returns
  // early above and keeps its flags.
  flash_ = false;
  hurt_flash_ = false;
}

void CharacterBase::DrawHurtCopy() {
  // The screen is made at the first hurt flash and kept until the destructor; after a failure it
  // stays negative, so the next flash tries again.
  if (hurt_screen_ < 0) {
    int width = 0;
    int height = 0;
    if (kit::screen::Size(graphic_, &width, &height) != 0) return;
    hurt_screen_ = kit::screen::NewScreen(width, height, true);
    if (hurt_screen_ < 0) return;
  }
  if (kit::screen::CopyInverted(graphic_, hurt_screen_) != 0) return;
  DrawCell(hurt_screen_);
}

void CharacterBase::ProcessCollisionResult() {
  ProcessHitReports();
  ProcessGroundContacts();
}

void CharacterBase::ProcessGroundContacts() { ground_contacts().clear(); }

// The collision pass only appends, so without this the reports would pile up from frame to frame.
void CharacterBase::ProcessHitReports() { hit_reports().clear(); }

void CharacterBase::FillRecordHeader(CollisionRecord& record) const {
  record.areas.clear();
  record.hp = hp_;
  record.t = t;
  if (GetBelongingPlanet() != nullptr) {
    record.t = TurnRemainder(t);
    if (record.t < 0) record.t += 360.0;
    // A tiny negative remainder plus 360 can round to exactly 360, which would fall outside the
    // range.
    if (record.t >= 360.0) record.t = 0.0;
  }
  record.r = r;
  record.x = x;
  record.y = y;
  record.draw_angle = GetDrawAngle();
  record.reverse = reverse_;
  record.group = group();
  record.kind = kind_;
}

bool CharacterBase::BuildCollisionRecord(CollisionRecord& record) {
  // Records are reused between passes, so old circles must go even when there are no new ones. On
  // false the other fields stay stale.
  record.areas.clear();
  if (active_hit_areas_.empty()) return false;
  FillRecordHeader(record);
  for (const HitAreaData& area : active_hit_areas_) {
    AreaRecord out;
    out.x = area.x;
    out.y = area.y;
    out.radius = area.radius;
    out.attribute = area.attribute;
    // The cast drops the fraction: 5 at a factor of 0.5 gives 2.
    out.damage = static_cast<int>(area.additional_param * damage_factor_);
    out.matchless_time = area.matchless_time;
    record.areas.push_back(out);
  }
  return true;
}
