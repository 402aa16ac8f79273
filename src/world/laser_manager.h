// The lasers of the running game. New lasers join and faded ones leave at the end of the frame,
// so the list is never changed while it is walked.
#pragma once

#include <memory>
#include <vector>

#include "world/laser.h"

class LaserManager {
 public:
  static LaserManager& GetInstance();
  LaserManager() = default;
  LaserManager(const LaserManager&) = delete;
  LaserManager& operator=(const LaserManager&) = delete;

  // Looks up the beam and spot pictures ("Laser64", "LaserCol64"); a missing one is logged and
  // stays -1. Always 0.
  int Init();
  // Drops every laser; 0.
  int Reset();

  // A laser with the manager's pictures, initialised; it joins at the end of the frame.
  std::shared_ptr<Laser> CreateLaser();
  // Queues an active laser for removal; -1 when it is not active.
  int RemoveLaser(const Laser* laser);

  void UpdateAll();
  void DrawAll();
  // Takes in the lasers made this frame and drops the finished ones.
  void EndFrame();

  // Damage, start, direction, length, width and group of every active laser.
  const std::vector<LaserCollisionRecord>& GetCollisionRecords();

  const std::vector<std::shared_ptr<Laser>>& active() const { return active_; }
  size_t pending_count() const { return pending_.size(); }
  int beam_graphic() const { return beam_; }
  int spot_graphic() const { return spot_; }

 private:
  int beam_ = -1;
  int spot_ = -1;
  int beam_size_[2] = {0, 0};
  int spot_size_[2] = {0, 0};
  std::vector<std::shared_ptr<Laser>> active_;
  std::vector<std::shared_ptr<Laser>> pending_;
  std::vector<const Laser*> finished_;
  std::vector<LaserCollisionRecord> records_;
};
