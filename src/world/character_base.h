// Everything that fights or can be picked up: an object with an action (its pictures and hit
// circles), hit points, a facing and a kind. Players, enemies, bullets and items derive from it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "world/action.h"
#include "world/action_data.h"
#include "world/object.h"

class CharacterManager;

// One hit circle as the collision pass sees it this frame.
struct AreaRecord {
  double x = 0;  // offsets in the character's own frame
  double y = 0;
  double radius = 0;
  int attribute = 0;  // HitAreaData bits, masked by hit stop and invincibility
  int damage = 0;
  int matchless_time = 0;
  double world_x = 0;  // the centre in the world, filled by CollisionRecord::PlaceAreas
  double world_y = 0;
};

// What a character hands to the collision pass each frame.
struct CollisionRecord {
  int hp = 0;
  double t = 0;  // in [0, 360) on a planet
  double r = 0;
  double x = 0;
  double y = 0;
  std::vector<AreaRecord> areas;
  double draw_angle = 0;  // degrees
  bool reverse = false;
  int group = 0;
  int kind = 0;

  // Turns the areas' offsets into world centres: on a planet the frame's y axis points to the
  // centre and x runs along increasing t; a mirrored character mirrors x.
  void PlaceAreas();
};

class CharacterBase : public Object {
 public:
  // Kinds, which are also the categories of the character factory.
  static constexpr int kPlayer = 0;
  static constexpr int kEnemy = 1;
  static constexpr int kBullet = 2;
  static constexpr int kItem = 3;
  // Directions of "ChangeDirection".
  static constexpr int kLeft = 0;
  static constexpr int kRight = 1;

  // Raises std::out_of_range when no action set has that name.
  CharacterBase(int max_hp, int group, const std::string& action_set, double friction);
  ~CharacterBase() override;

  void Draw() override;
  void ProcessCollisionResult() override;
  // Fills the record with the active hit areas; false when there is none.
  virtual bool BuildCollisionRecord(CollisionRecord& record);
  // The base drops what the collision pass found; kinds that land or get hurt take it.
  virtual void ProcessGroundContacts();
  virtual void ProcessHitReports();

  // "StartAction": 0, or -1 when the set has no such action.
  int StartAction(const std::string& name);
  // "ChangeDirection": kLeft faces left (mirrored), anything else right.
  void ChangeDirection(int direction) { reverse_ = direction == kLeft; }
  void SetReverse(bool reverse) { reverse_ = reverse; }
  bool reverse() const { return reverse_; }
  // Slows the walk along the rim by the character's and the planet's friction.
  void Friction();
  // One step of movement: radius, angle, rotation, position, then the animation and this
  // frame's hit areas, then the automatic mover.
  void Move();
  // Asks the character manager to drop this character at the end of the frame; -1 when it is
  // not registered there.
  int RequestRemove();

  int id() const { return id_; }
  // The manager's ID; given once, when the character is first registered.
  void set_id(int id) { id_ = id; }
  // The manager that made or registered the character; the game's own until one has. What a
  // character adds to the world (bullets, energy balls, clones) joins this manager too.
  CharacterManager& manager() const;
  void set_manager(CharacterManager* manager) { manager_ = manager; }
  // The manager of `object` when it is a character, else the game's own.
  static CharacterManager& ManagerOf(const Object& object);
  int kind() const { return kind_; }
  int hp() const { return hp_; }
  void set_hp(int hp) { hp_ = hp; }
  int max_hp() const { return max_hp_; }
  double damage_factor() const { return damage_factor_; }
  void set_damage_factor(double factor) { damage_factor_ = factor; }
  int graphic() const { return graphic_; }
  Action& action() { return *action_; }
  const std::vector<HitAreaData>& active_hit_areas() const { return active_hit_areas_; }
  bool flash() const { return flash_; }
  void set_flash(bool on) { flash_ = on; }
  bool hurt_flash() const { return hurt_flash_; }
  void set_hurt_flash(bool on) { hurt_flash_ = on; }
  int hurt_screen() const { return hurt_screen_; }

 protected:
  void set_kind(int kind) { kind_ = kind; }
  // The record's header, and a fresh empty area list.
  void FillRecordHeader(CollisionRecord& record) const;
  // The current cell centred on the character, turned and mirrored like it.
  void DrawCell(int graphic) const;
  // The animation's next step: this frame's cell and hit areas.
  void UpdateAction();

 private:
  void DrawHurtCopy();

  int graphic_ = -1;
  std::shared_ptr<Action> action_;
  bool reverse_ = false;
  std::vector<HitAreaData> active_hit_areas_;
  int max_hp_;
  double damage_factor_ = 1.0;
  int hp_;
  int kind_ = kPlayer;
  bool flash_ = false;
  bool hurt_flash_ = false;
  int hurt_screen_ = -1;
  int id_ = -1;
  CharacterManager* manager_ = nullptr;
};
