// A picture that stage scripts place in the world (a sign, a marker, a prop): it moves with the
// automatic movers like any object and draws its graphic upright at its position.
#pragma once

#include <string>

#include "world/object.h"

class GraphicObject : public Object {
 public:
  // Takes part in no collision; mass and friction are those of a light prop.
  static constexpr int kNoCollisionGroup = 3;

  GraphicObject();

  // 0, or -1 (logged by the graphic manager) for a name the graphic list lacks; the object
  // then shows nothing.
  int SetGraphic(const std::string& name);
  void Update() override;
  void Draw() override;

  int graphic() const { return graphic_; }

 private:
  int graphic_ = -1;
};
