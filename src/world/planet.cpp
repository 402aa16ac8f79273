/*
 * Holds the rim as a base radius plus one offset per vertex, and reads heights between vertices by
 * interpolation. Dents pile up in one array until ResetDents, while Velmora adds a second array
 * that Update rebuilds each frame from its list of waves. A blow enters through AddForce, which
 * dents the rim and may queue a wave; GetRadius and DrawRim then show both arrays summed. Init
 * must size the arrays first: until then heights fall back to the base radius and the rim is not
 * drawn.
 */
#include "world/planet.h"

#include <algorithm>
#include <cmath>

#include "base/turn.h"
#include "kit/draw.h"
#include "world/world_draw.h"

namespace {

// A blow dents the rim over 30 pixels to either side of where it lands.
constexpr double kDentHalfWidth = 30.0;
// A force of 1000 lowers a vertex directly under the blow by one pixel.
constexpr double kForceToDent = 1.0 / 1000.0;
// Forces this small dent the rim but start no wave.
constexpr double kWaveMinForce = 1.0;
constexpr double kWaveMaxAmplitude = 5000.0;
constexpr double kWaveLengthPerAmplitude = 0.1;
constexpr double kWaveDecay = 0.98;
constexpr double kWaveHeightPerAmplitude = 0.01;
// The ripple behind a front: ten crests per radian of rim.
constexpr double kWaveAngularFrequency = 10.0;
// A wave whose height falls below one pixel is gone.
constexpr double kWaveMinHeight = 1.0;

constexpr double kMarkLength = 10.0;
// One mark at 0 degrees, two around 90, three around 180, four around 270: the player can
// tell where on the planet the camera has turned to.
constexpr double kMarkDegrees[] = {0, 89, 91, 178, 180, 182, 267, 269, 271, 273};
constexpr int kCoreCircleRadius = 50;

constexpr double kDegreesPerRadian = 180.0 / M_PI;

// In C++ % keeps the sign of k, so the second step is what turns -3 of 120 into 117 and not into a
// negative index.
int Mod(int k, int n) { return ((k % n) + n) % n; }

}  // namespace

Planet::Planet(int vertex_count, double mass, double friction, double radius)
    : Object(mass, friction, 0),
      radius_(radius),
      vertex_count_(vertex_count),
      lowest_radius_(radius) {}

int Planet::Init() {
  dents_.assign(std::max(vertex_count_, 0), 0.0);
  return 0;
}

double Planet::Wrap360(double t) {
  double wrapped = TurnRemainder(t);
  if (wrapped < 0) wrapped += 360.0;
  // Adding 360 to a tiny negative angle can round to exactly 360, which has to count as 0.
  return wrapped >= 360.0 ? 0.0 : wrapped;
}

double Planet::RadiusFrom(const std::vector<double>& offsets, double t) const {
  const int n = vertex_count_;
  if (n <= 0 || static_cast<int>(offsets.size()) != n) return radius_;
  // b is the angle counted in vertices. With 120 of them, 3 degrees apart, t = 4.5 gives b = 1.5,
  // halfway between vertices 1 and 2. Past the last vertex the neighbour is vertex 0, which closes
  // the ring.
  const double b = Wrap360(t) / 360.0 * n;
  const int i = std::min(static_cast<int>(std::floor(b)), n - 1);
  const int j = i + 1 == n ? 0 : i + 1;
  const double f = b - i;
  return (radius_ + offsets[i]) * (1 - f) + (radius_ + offsets[j]) * f;
}

double Planet::GetRadius(double t) const { return RadiusFrom(dents_, t); }

void Planet::AddForce(double t, double force) {
  if (!Sized() || vertex_count_ <= 0) return;
  const int n = vertex_count_;
  const double theta = Wrap360(t) / kDegreesPerRadian;
  const double w = kDentHalfWidth / radius_;
  const double step = 2 * M_PI / n;
  // The range reaches past the window by up to a vertex on each side. With 120 vertices and radius
  // 180 the half width is about 3.2 steps, so a blow at 90 degrees, on vertex 30, touches vertices
  // 25 to 34.
  const int last = static_cast<int>((w + theta) / step + 1);
  const int first = static_cast<int>((theta - w) / step - 1);
  for (int k = first; k <= last; ++k) {
    // Only the index is wrapped. k itself stays unwrapped, so its distance from theta is small
    // even when the dent spans 0 degrees.
    const int index = Mod(k, n);
    // Full weight where the blow lands, about 0.29 at the window's edges.
    dents_[index] -= force * kForceToDent * (1 + std::cos(2 * (k * step - theta) / w)) * 0.5;
    // This only sinks until ResetDents, and it counts dents alone: a passing wave does not lower
    // it.
    lowest_radius_ = std::min(lowest_radius_, radius_ + dents_[index]);
  }
}

void Planet::ResetDents() {
  // Waves are kept elsewhere and run on until they decay.
  std::fill(dents_.begin(), dents_.end(), 0.0);
  lowest_radius_ = radius_;
}

void Planet::DrawRim() {
  const int n = vertex_count_;
  if (!Sized() || n <= 0) return;
  const kit::Color green = kit::draw::Rgb(0, 150, 0);
  const auto vertex = [&](int i, int* vx, int* vy) {
    const double angle = i * 2 * M_PI / n;
    *vx = static_cast<int>(x + (radius_ + dents_[i]) * std::cos(angle));
    *vy = static_cast<int>(y + (radius_ + dents_[i]) * std::sin(angle));
  };
  for (int i = 0; i < n; ++i) {
    int x1, y1, x2, y2;
    vertex(i, &x1, &y1);
    vertex(i + 1 == n ? 0 : i + 1, &x2, &y2);
    kit::draw::Line(x1, y1, x2, y2, green);
  }
}

Velmora::Velmora(int vertex_count, double mass, double friction, double radius)
    : Planet(vertex_count, mass, friction, radius) {}

std::shared_ptr<Velmora> Velmora::MakeStandard() {
  constexpr int kVertices = 120;
  constexpr double kMass = 2000.0;
  constexpr double kFriction = 1.0;
  constexpr double kRadius = 180.0;
  return std::make_shared<Velmora>(kVertices, kMass, kFriction, kRadius);
}

int Velmora::Init() {
  color_ = kit::draw::Rgb(255, 255, 255);
  wave_offsets_.assign(std::max(vertex_count_, 0), 0.0);
  dents_.assign(std::max(vertex_count_, 0), 0.0);
  return 0;
}

double Velmora::GetRadius(double t) const {
  const int n = vertex_count_;
  if (!Sized() || static_cast<int>(wave_offsets_.size()) != n) return Planet::GetRadius(t);
  const double b = Wrap360(t) / 360.0 * n;
  const int i = std::min(static_cast<int>(std::floor(b)), n - 1);
  const int j = i + 1 == n ? 0 : i + 1;
  const double f = b - i;
  // Waves count as ground here, so the height at a fixed angle changes from frame to frame while
  // one passes.
  return (radius_ + dents_[i] + wave_offsets_[i]) * (1 - f) +
         (radius_ + dents_[j] + wave_offsets_[j]) * f;
}

void Velmora::AddForce(double t, double force) {
  Planet::AddForce(t, force);
  // Beyond this point the amplitude is more than 1 in size, so the wave length is not zero when
  // the fade divides by it.
  if (std::abs(force) <= kWaveMinForce) return;
  // The sign flips because a positive force pushes the rim in. A force of 1000 gives amplitude
  // -1000: a wave 100 pixels long and at most 10 pixels high at the start. The clamp caps waves at
  // 500 pixels long and 50 high.
  const double amplitude = std::clamp(-force, -kWaveMaxAmplitude, kWaveMaxAmplitude);
  if (t < 0) t = std::fmod(t, 360.0) + 360.0;
  waves_.push_back(
      Wave{t / kDegreesPerRadian, 0.0, kWaveLengthPerAmplitude * std::abs(amplitude), amplitude});
}

void Velmora::AddWaveForward(const Wave& wave) {
  const int n = vertex_count_;
  const double step = 2 * M_PI / n;
  const double travelled = wave.age * wave_speed_;
  const double front = wave.origin + travelled / radius_;
  // The tail waits at the origin until the front has covered the wave's whole length, then follows
  // at that distance. A 100 pixel wave at 10 pixels per frame lets go of the origin at age 10.
  const double tail = travelled >= wave.length ? front - wave.length / radius_ : wave.origin;
  const int tail_index = static_cast<int>(tail / step);
  int front_index = static_cast<int>(front / step);
  if (front_index < tail_index) front_index += n;
  for (int k = tail_index; k <= front_index; ++k) {
    const int m = Mod(k, n);
    const int behind = front_index - k;
    // Falls from 1 at the front to about 0 at the tail and is squared below, so a vertex halfway
    // along the wave gets a quarter of the height.
    const double fade = 1 - behind * step * radius_ / wave.length;
    // m is wrapped while front may have run past a full turn. The sine still agrees because the
    // frequency is a whole number: one turn shifts it by exactly ten periods. A fractional
    // frequency would break the ripple at 0 degrees.
    wave_offsets_[m] += std::sin(kWaveAngularFrequency * (front - m * step)) * wave.amplitude *
                        kWaveHeightPerAmplitude * fade * fade;
  }
}

void Velmora::AddWaveBackward(const Wave& wave) {
  const int n = vertex_count_;
  const double step = 2 * M_PI / n;
  const double travelled = wave.age * wave_speed_;
  // Mirror of the forward branch. The front can fall below zero here, which is why the vertex
  // index goes through Mod.
  const double front = wave.origin - travelled / radius_;
  const double tail = travelled >= wave.length ? front + wave.length / radius_ : wave.origin;
  const int tail_index = static_cast<int>(tail / step);
  int front_index = static_cast<int>(front / step);
  if (tail_index < front_index) front_index -= n;
  const double origin_index = wave.origin / step;
  for (int k = tail_index; k >= front_index; --k) {
    const int m = Mod(k, n);
    // The forward branch has already lifted the vertex the blow landed on.
    if (static_cast<double>(m) == origin_index) continue;
    const int behind = k - front_index;
    const double fade = 1 - behind * step * radius_ / wave.length;
    wave_offsets_[m] += std::sin(kWaveAngularFrequency * (m * step - front)) * wave.amplitude *
                        kWaveHeightPerAmplitude * fade * fade;
  }
}

void Velmora::Update() {
  if (static_cast<int>(wave_offsets_.size()) != vertex_count_ || vertex_count_ <= 0) return;
  // The offsets are summed afresh from all waves; without this clearing, each frame's ripple would
  // stay in the rim.
  std::fill(wave_offsets_.begin(), wave_offsets_.end(), 0.0);
  for (Wave& wave : waves_) {
    AddWaveForward(wave);
    AddWaveBackward(wave);
    wave.amplitude *= kWaveDecay;
    wave.age += 1;
  }
  // Runs after painting, so even a wave that starts too low shows for one frame. At 0.98 per
  // frame, a force of 1000 starts at 10 pixels and is dropped after 114 updates.
  waves_.remove_if([](const Wave& wave) {
    return std::abs(wave.amplitude) * kWaveHeightPerAmplitude < kWaveMinHeight;
  });
}

double Velmora::VertexRadius(int i) const { return radius_ + dents_[i] + wave_offsets_[i]; }

void Velmora::DrawRim() {
  const int n = vertex_count_;
  if (!Sized() || static_cast<int>(wave_offsets_.size()) != n || n <= 0) return;
  const double step = 2 * M_PI / n;
  const auto vertex = [&](int i) {
    const double angle = i * step;
    return Vector2D<double>(x + VertexRadius(i) * std::cos(angle),
                            y + VertexRadius(i) * std::sin(angle));
  };
  for (int i = 0; i < n; ++i) {
    const Vector2D<double> from = vertex(i + 1 == n ? 0 : i + 1);
    const Vector2D<double> to = vertex(i);
    DrawWorldLine(from.x, from.y, to.x, to.y, color_);
  }
  for (double degrees : kMarkDegrees) {
    const double angle = degrees / kDegreesPerRadian;
    // The outer end comes from the current height, so the marks ride on dents and waves instead of
    // floating off the rim.
    const double outer = GetRadius(degrees);
    const double inner = outer - kMarkLength;
    DrawWorldLine(x + inner * std::cos(angle), y + inner * std::sin(angle),
                  x + outer * std::cos(angle), y + outer * std::sin(angle), color_);
  }
  DrawWorldCircle(static_cast<int>(x), static_cast<int>(y), kCoreCircleRadius,
                  kit::draw::Rgb(255, 0, 0));
}
