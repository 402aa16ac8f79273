// A beam from an enemy down to the rim: it swells, flickers at full width, fades, and hurts
// every character it crosses meanwhile.
#pragma once

#include "world/object.h"
#include "world/vector2d.h"

class LaserManager;

// What the collision pass needs of one laser.
struct LaserCollisionRecord {
  int damage = 0;
  Vector2D<double> start;
  Vector2D<double> direction;
  int length = 0;
  int width = 0;  // full width
  int group = 0;
};

class Laser : public Object {
 public:
  static constexpr int kDefaultWidth = 32;
  static constexpr int kDefaultDuration = 60;
  static constexpr int kDefaultFade = 10;
  static constexpr int kDefaultLength = 1000;

  Laser();

  // Jumps to the fade-out.
  int End() override;
  void Update() override;
  void Draw() override;

  // The pictures of the beam and of the spots at both ends, with their sizes.
  void SetGraphics(int beam, int beam_width, int beam_height, int spot, int spot_width,
                   int spot_height);
  // The manager that drops the laser when it has faded.
  void set_owner(LaserManager* owner) { owner_ = owner; }

  int width() const { return width_; }
  void set_width(int width) { width_ = width; }
  int duration() const { return duration_; }
  void set_duration(int frames) { duration_ = frames; }
  int fade() const { return fade_; }
  void set_fade(int frames) { fade_ = frames; }
  void SetColor(int red, int green, int blue);
  int length() const { return length_; }
  int frame() const { return frame_; }
  int current_width() const { return current_width_; }
  int hit_x() const { return hit_x_; }  // -1: the beam misses the rim
  int hit_y() const { return hit_y_; }

  LaserCollisionRecord CollisionRecordOf() const;

 private:
  void UpdateWidth();
  // Where the beam meets the rim, walking the rim from under the laser in its direction.
  void UpdateLength();

  int width_ = kDefaultWidth;
  int length_ = kDefaultLength;
  int duration_ = kDefaultDuration;
  int fade_ = kDefaultFade;
  int beam_ = -1;
  int spot_ = -1;
  int beam_width_ = 0;
  int beam_height_ = 0;
  int spot_width_ = 0;
  int spot_height_ = 0;
  int red_ = 255;
  int green_ = 255;
  int blue_ = 255;
  int frame_ = 0;
  int current_width_ = 0;
  int hit_x_ = -1;
  int hit_y_ = -1;
  LaserManager* owner_ = nullptr;
};
