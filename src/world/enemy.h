// An enemy: a character whose behaviour is a script. Its mover, run once per normal update,
// moves it and calls the methods below to shoot, fire lasers, call in other enemies and land.
// A landed enemy arms itself and blows up against the rim after 180 updates; one shot down
// drops energy, seven times as much when it was armed.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "world/character.h"

class EnemyMoverLink;

class Enemy : public Character, public std::enable_shared_from_this<Enemy> {
 public:
  // What a child of the enemy is.
  static constexpr int kChildCharacter = 0;
  static constexpr int kChildLaser = 1;
  // Updates from "Landed" to the explosion.
  static constexpr int kCountdown = 180;
  // "mover finished" once the script said its mover ended.
  static constexpr int kMoverEnded = 2;

  Enemy(int max_hp, int matchless_time, int drop_value, std::string mover_name,
        const std::string& action_set, double friction);
  // An enemy that leaves the game without dying or exploding (carried out of range, or taken
  // off by a script) still gives its mover back, or the mover script would keep it for ever.
  ~Enemy() override;

  // Starts the mover; 0 even when the script made none (the enemy then just stands).
  int Init() override;
  void ProcessHitReports() override;
  void UpdateNormal() override;
  void UpdateDead() override;
  void Damage(int amount) override;

  // The script's methods.
  void AddGravity();
  int StartReverseAction(const std::string& name);
  bool CheckActionPlaying();
  int FireBullet(const std::string& init_id, double angle, double speed, double damage_factor);
  int FireRotatingBullet(const std::string& init_id, double angle, double speed,
                         double damage_factor, double rota_vel);
  int FireLaser(int width, int fade, int duration, int red, int green, int blue, double rotation);
  int CreateCharacter(const std::string& init_id);
  double GetTargetDistanceT() const;
  double GetTargetDistanceR() const;
  void AddForceToPlanet(double t, double force);
  // Ground friction, only while standing.
  void Friction();
  int GetBelongingPlanetRadius() const;
  void Landed();
  // The child with that key while it exists, else null (and the key is forgotten).
  std::shared_ptr<Object> GetObject(int key);
  // 0 when the child ended, -1 when there is no such child (any more), -2 when its End failed.
  int EndObject(int key);
  double GetHPPercentage() const;

  int mover_id() const { return mover_id_; }
  const std::string& mover_name() const { return mover_name_; }
  int mover_finished() const { return mover_finished_; }
  bool armed() const { return armed_; }
  int countdown() const { return countdown_; }
  int drop_value() const { return drop_value_; }
  size_t child_count() const { return children_.size(); }

 private:
  struct Child {
    std::weak_ptr<Object> object;
    int kind;
  };

  void RunMover();
  void CountDown();
  void Explode();
  void DeleteMover();
  void EndChildren();
  int AddChild(const std::shared_ptr<Object>& object, int kind);
  int Fire(const std::string& init_id, double angle, double speed, double damage_factor,
           double rota_vel);

  EnemyMoverLink* movers_;
  long mover_generation_ = 0;
  int mover_id_ = -1;
  std::string mover_name_;
  int mover_finished_ = 0;
  bool armed_ = false;
  int drop_value_;
  int countdown_ = 0;
  std::map<int, Child> children_;
  int next_key_ = 0;
};
