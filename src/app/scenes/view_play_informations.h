// The play records: the lifetime statistics as lines of text over the backdrop, with this
// run's time and frames added to the stored totals. A goes back to the title's menu.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene/scene.h"

class BackGround;
class FrameCounter;
class SceneManager;

class ViewPlayInformations : public Scene {
 public:
  ViewPlayInformations();
  // Scene switches go to `scenes`; the running program's frames and time come from `counter`.
  ViewPlayInformations(SceneManager& scenes, FrameCounter& counter);
  ~ViewPlayInformations() override;

  int Init(std::shared_ptr<DataContainer> data) override;
  int End() override;
  void Update() override;
  void Draw() override;

  // The lines as drawn now, from the top; each at x 20 and 20 pixels below the one before.
  std::vector<std::string> Lines();

  double average_fps() const { return average_fps_; }
  const BackGround& background() const { return *background_; }

 private:
  uint64_t stored_frames_ = 0;
  uint64_t stored_seconds_ = 0;
  uint64_t last_seconds_ = 0;
  double average_fps_ = 60.0;
  FrameCounter* frame_counter_;
  std::unique_ptr<BackGround> background_;
  SceneManager& scenes_;
};
