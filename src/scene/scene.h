// A scene: the title, the game or the play information. The scene manager runs the current
// one's Update and Draw once a frame and switches scenes only between frames.
#pragma once

#include <memory>
#include <string>

#include "base/data_container.h"

class Key;

class Scene {
 public:
  Scene();
  virtual ~Scene() = default;

  // Derived scenes do their own work first and then call this; 0 is success.
  virtual int Init(std::shared_ptr<DataContainer> data);
  virtual int End();
  virtual void Update() = 0;
  virtual void Draw() = 0;

  std::string GetName() const { return name_; }
  // The scene this one stands for, in the log and to tools that look for a kind of scene: a
  // scene that wraps another answers that one.
  virtual Scene& Named() { return *this; }
  const Scene& Named() const { return const_cast<Scene*>(this)->Named(); }
  bool IsInitialized() const { return initialized_; }

 protected:
  Key* key_;
  std::shared_ptr<DataContainer> data_;
  bool initialized_ = false;

 private:
  friend class SceneManager;
  std::string name_;
};
