/*
 * Keeps the active lasers in one list that is updated, drawn and reported to the collision pass,
 * with a queue on either side for arrivals and departures that EndFrame settles. Init has to come
 * before CreateLaser, because each laser is handed the picture handles and sizes read there. Reset
 * empties the lists but keeps those pictures.
 */
#include "world/laser_manager.h"

#include <algorithm>

#include "kit/screen.h"
#include "resources/graphic_manager.h"

namespace {

constexpr const char* kBeamGraphic = "Laser64";
constexpr const char* kSpotGraphic = "LaserCol64";

}  // namespace

LaserManager& LaserManager::GetInstance() {
  static LaserManager instance;
  return instance;
}

int LaserManager::Init() {
  const GraphicManager& graphics = GraphicManager::GetInstance();
  beam_ = graphics.GetGraphHandle(kBeamGraphic);
  spot_ = graphics.GetGraphHandle(kSpotGraphic);
  if (kit::screen::Size(beam_, &beam_size_[0], &beam_size_[1]) != 0)
    beam_size_[0] = beam_size_[1] = 0;
  if (kit::screen::Size(spot_, &spot_size_[0], &spot_size_[1]) != 0)
    spot_size_[0] = spot_size_[1] = 0;
  return 0;
}

int LaserManager::Reset() {
  active_.clear();
  pending_.clear();
  finished_.clear();
  records_.clear();
  return 0;
}

std::shared_ptr<Laser> LaserManager::CreateLaser() {
  auto laser = std::make_shared<Laser>();
  laser->SetGraphics(beam_, beam_size_[0], beam_size_[1], spot_, spot_size_[0], spot_size_[1]);
  laser->set_owner(this);
  laser->Init();
  pending_.push_back(laser);
  return laser;
}

int LaserManager::RemoveLaser(const Laser* laser) {
  const bool is_active = std::any_of(active_.begin(), active_.end(),
                                     [laser](const auto& held) { return held.get() == laser; });
  // A laser still waiting in pending_ is refused as well, so it cannot be removed before the
  // EndFrame that takes it in.
  if (!is_active) return -1;
  finished_.push_back(laser);
  return 0;
}

void LaserManager::UpdateAll() {
  for (const auto& laser : active_) laser->Update();
}

void LaserManager::DrawAll() {
  for (const auto& laser : active_) laser->Draw();
}

void LaserManager::EndFrame() {
  for (auto& laser : pending_) active_.push_back(std::move(laser));
  pending_.clear();
  if (finished_.empty()) return;
  // finished_ holds bare addresses, which stay valid because active_ owns each laser until the
  // erase below. Queuing the same laser twice does no harm, as the search stops at the first
  // match.
  const auto finished = [this](const std::shared_ptr<Laser>& laser) {
    return std::find(finished_.begin(), finished_.end(), laser.get()) != finished_.end();
  };
  active_.erase(std::remove_if(active_.begin(), active_.end(), finished), active_.end());
  finished_.clear();
}

const std::vector<LaserCollisionRecord>& LaserManager::GetCollisionRecords() {
  // One buffer serves every call, so the next call overwrites what an earlier reference shows.
  records_.clear();
  for (const auto& laser : active_) records_.push_back(laser->CollisionRecordOf());
  return records_;
}
