/*
 * Moves a picture by its automatic movers before integrating its motion, and draws it only while
 * it holds a valid graphic handle.
 */
#include "world/graphic_object.h"

#include "resources/graphic_manager.h"
#include "world/world_draw.h"

namespace {

constexpr double kMass = 1.0;
constexpr double kFriction = 1.0;

}  // namespace

GraphicObject::GraphicObject() : Object(kMass, kFriction, kNoCollisionGroup) {}

int GraphicObject::SetGraphic(const std::string& name) {
  graphic_ = GraphicManager::GetInstance().GetGraphHandle(name);
  return graphic_ < 0 ? -1 : 0;
}

void GraphicObject::Update() {
  UpdateAutoMove();
  IntegrateMotion();
}

void GraphicObject::Draw() {
  if (graphic_ < 0) return;
  // The casts drop the fraction, so 10.9 is drawn at 10.
  DrawWorldGraph(graphic_, static_cast<int>(x), static_cast<int>(y), 1.0, 0.0, false);
}
