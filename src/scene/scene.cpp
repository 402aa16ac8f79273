/*
 * Stores the shared data and tracks whether a scene still needs End.
 */
#include "scene/scene.h"

#include "scene/key.h"

Scene::Scene() : key_(&Key::GetInstance()) {}

int Scene::Init(std::shared_ptr<DataContainer> data) {
  data_ = std::move(data);
  initialized_ = true;
  return 0;
}

int Scene::End() {
  initialized_ = false;
  return 0;
}
