// Owns the scenes, keeps one current and switches between frames.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/data_container.h"
#include "base/named_object_table.h"
#include "scene/scene.h"

class SceneManager {
 public:
  using Factory = std::function<std::unique_ptr<Scene>()>;
  using KindTable = std::map<std::string, Factory>;

  // The process-wide manager, made on first use with the kinds installed by then.
  static SceneManager& GetInstance();
  // The scenes are the program's, above this layer: it installs the table of its scene kinds
  // by name before the process-wide manager is first used.
  static void InstallBuiltinKinds(const KindTable& (*kinds)());

  explicit SceneManager(KindTable kinds);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // Creates a scene of `kind` and makes it the next scene; "NULL" asks for a generated name.
  // Empty when the kind is unknown.
  std::shared_ptr<Scene> RequestScene(const std::string& kind, const std::string& name);
  void RequestEnd() { end_requested_ = true; }
  bool EndRequested() const { return end_requested_; }
  // Takes a kind out of the table: later requests for it create nothing.
  void ForgetKind(const std::string& kind) { kinds_.erase(kind); }

  void Update();
  void Draw();
  // Applies this frame's registrations and a pending switch; 1 when an end was requested
  // (the main loop stops), else 0.
  int EndFrame();
  void ChangeScene();

  void SetRunning(bool running) { running_ = running; }
  bool IsRunning() const { return running_; }
  std::shared_ptr<Scene> Current() const { return current_; }
  const std::string& NextScene() const { return next_scene_; }
  const NamedObjectTable<Scene>& Scenes() const { return scenes_; }
  std::shared_ptr<DataContainer> Data() const { return data_; }

 private:
  std::string GenerateName();

  KindTable kinds_;
  bool running_ = false;
  bool end_requested_ = false;
  NamedObjectTable<Scene> scenes_;
  std::shared_ptr<Scene> current_;
  std::string next_scene_ = "None";
  std::shared_ptr<DataContainer> data_;
  unsigned long long name_counter_ = 0;
};

// The class name of a scene as the log shows it ("Title", "Game", ...).
std::string SceneClassName(const Scene& scene);
