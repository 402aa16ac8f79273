#include "world/character.h"

#include <limits>

#include "world/effect_requests.h"

namespace {

// Frames a character stays frozen after dealing or taking a blow, so the blow is felt.
constexpr int kHitStopFrames = 2;
constexpr const char* kMutekiMessage = "Muteki";

}  // namespace

Character::Character(int max_hp, int matchless_time, int group, const std::string& action_set,
                     double friction)
    : CharacterBase(max_hp, group, action_set, friction),
      matchless_time_(matchless_time),
      // A new character starts as if its last hit were long over.
      since_hit_(matchless_time) {}

void Character::Update() {
  if (mode_ == kControl) {
    Move();
    return;
  }
  if (mode_ != kStandAlone) return;
  // Hit stop only freezes a character that is standing normally; in the other states it waits.
  if (hit_stop_ > 0 && state_ == kNormal) {
    --hit_stop_;
    return;
  }
  if (since_hit_ < matchless_time_) set_visible((matchless_time_ - since_hit_) % 2 == 1);
  if (since_hit_ < std::numeric_limits<int>::max()) ++since_hit_;
  switch (state_) {
    case kDamaged:
      UpdateDamaged();
      break;
    case kNormal:
      UpdateNormal();
      break;
    case kDead:
      UpdateDead();
      break;
    default:
      break;
  }
  Move();
}

bool Character::ReceiveMessage(const std::string& name, double /*value*/) {
  if (name != kMutekiMessage) return false;
  muteki_ = true;
  return true;
}

bool Character::BuildCollisionRecord(CollisionRecord& record) {
  if (!CharacterBase::BuildCollisionRecord(record)) return false;
  const bool frozen = hit_stop_ > 0;
  const bool invincible_now = invincible();
  if (!frozen && !invincible_now) return true;
  for (AreaRecord& area : record.areas) {
    // A frozen character deals no blows; an invincible one takes none.
    if (frozen) area.attribute &= ~HitAreaData::kAttack;
    if (invincible_now) area.attribute &= ~HitAreaData::kBody;
  }
  return true;
}

void Character::ProcessGroundContacts() {
  ground_ = false;
  for (const GroundContact& contact : ground_contacts()) {
    r = contact.r;
    t = contact.t;
    vr = 0;
    ground_ = true;
    if (contact.damage != 0) Damage(contact.damage);
  }
  ground_contacts().clear();
}

void Character::ProcessHitReports() {
  for (const HitReport& report : hit_reports()) {
    if (report.received_damage != 0) {
      matchless_time_ = report.matchless_time;
      hit_stop_ = kHitStopFrames;
      Damage(report.received_damage);
      set_hurt_flash(true);
    }
    if (report.dealt_damage != 0) hit_stop_ = kHitStopFrames;
  }
  hit_reports().clear();
}

void Character::Damage(int amount) {
  if (muteki_) return;
  set_hp(hp() - amount);
  since_hit_ = 0;
  state_ = kDamaged;
}

void Character::UpdateDamaged() {
  // A character that plays its "attacked" action stays damaged until the action ends.
  if (action().IsAttacked() && action().frame() != 0) return;
  if (hp() > 0) {
    ToNormal();
  } else {
    ToDead();
  }
}

void Character::UpdateDead() {
  RequestDieEffect(GetBelongingPlanet(), t, r);
  RequestRemove();
}
