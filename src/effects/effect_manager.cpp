/*
 * Makes effects through EffectFactory and moves each through two lists: Create puts it in
 * pending_, and Refresh moves it to active_, where UpdateAll and DrawAll reach it. Finishing only
 * notes its address in finished_, and the next Refresh takes it out. Init must come first, since
 * Create, Remove and Refresh refuse to work before it. It also registers the handler that turns
 * the world's requests into CreateNormal calls on this manager.
 */
#include "effects/effect_manager.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "effects/effect_factory.h"
#include "world/effect_requests.h"
#include "world/planet.h"

namespace {

constexpr const char* kNormalEffect = "NormalEffect";
// An init id that CreateNormal passes along with the kind above, not a kind of its own.
constexpr const char* kDieEffect = "Die1";
constexpr double kDegree = M_PI / 180.0;

// Answers the world's requests for sparks and bursts with real effects of one manager.
class EffectRequestHandler : public EffectRequests {
 public:
  explicit EffectRequestHandler(EffectManager& manager) : manager_(manager) {}
  void Normal(const std::shared_ptr<Planet>& planet, const std::string& name, double t,
              double r) override {
    manager_.CreateNormal(planet, name, t, r);
  }
  void Die(const std::shared_ptr<Planet>& planet, double t, double r) override {
    manager_.CreateNormal(planet, kDieEffect, t, r);
  }

 private:
  EffectManager& manager_;
};

}  // namespace

EffectManager& EffectManager::GetInstance() {
  static EffectManager instance;
  return instance;
}

EffectManager::EffectManager() { Log("EffectManagerのインスタンスが作成されました。\n"); }

EffectManager::~EffectManager() {
  // Another manager may have registered its handler since, so the registration is cleared only
  // while it still points at this one, which is destroyed with the manager.
  if (requests_ != nullptr && CurrentEffectRequests() == requests_.get()) {
    SetEffectRequests(nullptr);
  }
  // Effects that outlive their manager fall back to the game's own.
  for (const auto* list : {&active_, &pending_}) {
    for (const auto& effect : *list) {
      if (&effect->manager() == this) effect->set_manager(nullptr);
    }
  }
}

void EffectManager::Init() {
  if (requests_ == nullptr) requests_ = std::make_unique<EffectRequestHandler>(*this);
  SetEffectRequests(requests_.get());
  initialized_ = true;
  Log("EffectManagerが初期化されました。\n");
}

std::shared_ptr<Effect> EffectManager::Create(const std::string& kind, const std::string& init_id) {
  if (!initialized_) return nullptr;
  std::shared_ptr<Effect> effect = EffectFactory::GetInstance().Create(kind, init_id);
  if (!effect) {
    Log("EffectManager:キャラクタの作成に失敗しました。:kind=%s init_id=%s\n", kind.c_str(),
        init_id.c_str());
    return nullptr;
  }
  effect->set_manager(this);
  pending_.push_back(effect);
  return effect;
}

bool EffectManager::IsActive(const Effect* effect) const {
  return std::any_of(active_.begin(), active_.end(),
                     [effect](const auto& held) { return held.get() == effect; });
}

int EffectManager::Remove(const std::shared_ptr<Effect>& effect) {
  if (!initialized_ || !IsActive(effect.get())) return -1;
  finished_.push_back(effect.get());
  return 0;
}

void EffectManager::MarkFinished(const Effect* effect) {
  // Only active effects are noted, so active_ keeps each noted one alive until Refresh. Noting one
  // twice does no harm, as the search there only asks whether the address is present.
  if (initialized_ && IsActive(effect)) finished_.push_back(effect);
}

void EffectManager::Discard(const std::shared_ptr<Effect>& effect) {
  pending_.erase(std::remove(pending_.begin(), pending_.end(), effect), pending_.end());
}

int EffectManager::Refresh() {
  if (!initialized_) return -1;
  active_.insert(active_.end(), pending_.begin(), pending_.end());
  pending_.clear();
  if (!finished_.empty()) {
    // Sorted, so that a burst of sparks ending together costs no scan of the list per spark.
    std::sort(finished_.begin(), finished_.end());
    auto finished = [this](const std::shared_ptr<Effect>& effect) {
      return std::binary_search(finished_.begin(), finished_.end(), effect.get());
    };
    active_.erase(std::remove_if(active_.begin(), active_.end(), finished), active_.end());
    finished_.clear();
  }
  return 0;
}

int EffectManager::Reset() {
  if (!initialized_) return -1;
  active_.clear();
  pending_.clear();
  // Left in place, the old addresses could match a new effect allocated at the same spot.
  finished_.clear();
  return 0;
}

void EffectManager::UpdateAll() {
  // A copy: effects may make new effects (which wait in pending) while they update.
  const auto effects = active_;
  for (const auto& effect : effects) effect->Update();
}

void EffectManager::DrawAll() {
  for (const auto& effect : active_) effect->Draw();
}

std::shared_ptr<Effect> EffectManager::CreateNormal(const std::shared_ptr<Planet>& planet,
                                                    const std::string& name, double t, double r) {
  std::shared_ptr<Effect> effect = Create(kNormalEffect, name);
  if (!effect) return nullptr;
  effect->SetBelongingPlanet(planet);
  effect->t = t;
  effect->r = r;
  if (planet) {
    // t is in degrees and r is the distance from the planet's x and y: for a planet at (100, 50),
    // t = 90 and r = 30 give about (100, 80).
    effect->x = planet->x + std::cos(t * kDegree) * r;
    effect->y = planet->y + std::sin(t * kDegree) * r;
  } else {
    // Without a planet, t is x itself and r counts against y: t = 40 and r = 30 give (40, -30).
    effect->x = t;
    effect->y = -r;
  }
  // Init runs once planet and position are set, so it can read them. Create has already queued the
  // effect, so after a failure it must come out again, or Refresh would make it active.
  if (effect->Init() != 0) {
    Discard(effect);
    return nullptr;
  }
  return effect;
}

std::shared_ptr<Effect> CreateNormalEffect(const std::shared_ptr<Planet>& planet,
                                           const std::string& name, double t, double r) {
  return EffectManager::GetInstance().CreateNormal(planet, name, t, r);
}

std::shared_ptr<Effect> CreateDieEffect(const std::shared_ptr<Planet>& planet, double t, double r) {
  return EffectManager::GetInstance().CreateNormal(planet, kDieEffect, t, r);
}
