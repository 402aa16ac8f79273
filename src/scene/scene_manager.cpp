/*
 * Creates scenes by kind and switches between them at the end of a frame. RequestScene only
 * registers the new scene and notes its name; EndFrame applies the pending changes and then lets
 * ChangeScene end the old scene and start the new one. Update and Draw thus work on one scene for
 * the whole frame, and do nothing while there is none.
 */
#include "scene/scene_manager.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "base/log.h"

namespace {

// Means that no switch is waiting, so ChangeScene returns at once.
constexpr const char* kNoScene = "None";
constexpr const char* kGeneratedName = "NULL";

}  // namespace

std::string SceneClassName(const Scene& scene) {
  const Scene& named = scene.Named();
  const char* mangled = typeid(named).name();
  int status = 0;
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && plain != nullptr) ? plain : mangled;
  // The demangled text is allocated with malloc and is ours to free; it is null on failure, which
  // free accepts.
  std::free(plain);
  return name;
}

namespace {

const SceneManager::KindTable& (*builtin_kinds)() = nullptr;

}  // namespace

// Has to be called before the first GetInstance, which reads the table once when it builds the
// instance.
void SceneManager::InstallBuiltinKinds(const KindTable& (*kinds)()) { builtin_kinds = kinds; }

SceneManager& SceneManager::GetInstance() {
  static SceneManager instance(builtin_kinds != nullptr ? builtin_kinds() : KindTable{});
  return instance;
}

SceneManager::SceneManager(KindTable kinds)
    : kinds_(std::move(kinds)), data_(std::make_shared<DataContainer>()) {
  Log("SceneManagerのインスタンスが作成されました。\n");
}

SceneManager::~SceneManager() { Log("SceneManagerのインスタンスが破棄されました。\n"); }

std::string SceneManager::GenerateName() {
  std::string name;
  do {
    // The counter advances on every try, so generated names do not repeat; if "Scene_0" is already
    // active, "Scene_1" is tried.
    name = "Scene_" + std::to_string(name_counter_++);
  } while (scenes_.IsActive(name));
  return name;
}

// Returns null, with no switch noted, when the kind is unknown or its factory makes nothing. There
// is room for one waiting name, so of several requests in a frame the last one decides.
std::shared_ptr<Scene> SceneManager::RequestScene(const std::string& kind,
                                                  const std::string& name) {
  const std::string instance_name = name == kGeneratedName ? GenerateName() : name;
  auto factory = kinds_.find(kind);
  if (factory == kinds_.end()) return nullptr;
  std::shared_ptr<Scene> scene = factory->second();
  if (!scene) return nullptr;
  scene->name_ = instance_name;
  scenes_.Add(instance_name, scene);
  if (scenes_.IsActive(instance_name) || scenes_.IsPendingAdd(instance_name)) {
    next_scene_ = instance_name;
  }
  return scene;
}

void SceneManager::Update() {
  if (running_ && current_) current_->Update();
}

void SceneManager::Draw() {
  if (running_ && current_) current_->Draw();
}

int SceneManager::EndFrame() {
  // Adds are applied before ChangeScene looks the requested scene up by name.
  scenes_.ApplyAdds();
  scenes_.ApplyRemoves();
  if (end_requested_) {
    for (const auto& [name, scene] : scenes_.Active()) {
      // A scene that was requested but never started has nothing to end.
      if (scene->IsInitialized()) scene->End();
    }
    return 1;
  }
  ChangeScene();
  return 0;
}

void SceneManager::ChangeScene() {
  if (next_scene_ == kNoScene) return;
  if (current_) {
    const int result = current_->End();
    scenes_.Remove(current_->GetName());
    // current_ still holds the old scene here, so its class can be logged. The switch is then
    // given up, and no scene runs until another is requested.
    if (result != 0) {
      Log("SceneManager::ChangeScene %sの終了に失敗しました(%d)\n",
          SceneClassName(*current_).c_str(), result);
      next_scene_ = kNoScene;
      current_.reset();
      return;
    }
  }
  current_ = scenes_.Get(next_scene_);
  if (!current_) {
    // The named scene went away before it could start (it was the old scene itself).
    Log("SceneManager::ChangeScene %sが見つかりません。\n", next_scene_.c_str());
    next_scene_ = kNoScene;
    return;
  }
  // The same container goes to each scene in turn, which lets data outlive the scene that stored
  // it. A failed start leaves no current scene, and the old one has already ended.
  const int result = current_->Init(data_);
  if (result != 0) {
    Log("SceneManager::ChangeScene %sの初期化に失敗しました(%d)\n",
        SceneClassName(*current_).c_str(), result);
    current_.reset();
    next_scene_ = kNoScene;
    return;
  }
  Log("シーンを切り替えました:%s\n", SceneClassName(*current_).c_str());
  next_scene_ = kNoScene;
}
