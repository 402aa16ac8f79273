// The scenes the game can switch to, by the kind names that scenes and scripts ask for.
#pragma once

#include "scene/scene_manager.h"

const SceneManager::KindTable& BuiltinSceneKinds();
