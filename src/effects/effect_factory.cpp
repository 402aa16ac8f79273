/*
 * Keeps one creator for each kind name and passes each creation request to the creator found under
 * that name. Init adds the built-in kinds, so before it runs Create returns null for them unless
 * someone registered them by hand.
 */
#include "effects/effect_factory.h"

#include "base/log.h"
#include "effects/enemy_spawn_effect.h"
#include "effects/normal_effect_creator.h"
#include "effects/score_effect.h"

EffectFactory& EffectFactory::GetInstance() {
  static EffectFactory instance;
  return instance;
}

EffectFactory::EffectFactory() { Log("EffectFactoryのインスタンスが作成されました。\n"); }

EffectFactory::~EffectFactory() { Log("EffectFactoryのインスタンスが破棄されました。\n"); }

void EffectFactory::Register(const std::string& kind,
                             std::unique_ptr<CreatorTemplate<Effect>> creator) {
  // A creator already held under this kind is destroyed by the assignment.
  creators_[kind] = std::move(creator);
}

int EffectFactory::Init() {
  Register("NormalEffect", std::make_unique<NormalEffectCreator>());
  Register("ScoreEffect", std::make_unique<ScoreEffectCreator>());
  Register("EnemySpawnEffect", std::make_unique<EnemySpawnEffectCreator>());
  // Walks the whole map, so creators registered earlier under other kinds are initialised too; one
  // registered after Init is not.
  for (auto& [kind, creator] : creators_) creator->Init();
  initialized_ = true;
  Log("EffectFactoryが初期化されました。\n");
  return 0;
}

std::shared_ptr<Effect> EffectFactory::Create(const std::string& kind, const std::string& init_id) {
  auto found = creators_.find(kind);
  if (found == creators_.end()) return nullptr;
  return found->second->Create(init_id);
}
