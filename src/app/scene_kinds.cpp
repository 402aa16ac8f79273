#include "app/scene_manager.h"

// The scenes the game can switch to, by the kind names that scenes and scripts ask for.
const SceneManager::KindTable& SceneManager::BuiltinKinds() {
  static const KindTable kinds = {};
  return kinds;
}
