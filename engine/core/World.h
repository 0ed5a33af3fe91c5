#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/WorldService.h"

namespace engine {

struct SceneInfo {
  int index = -1;
  std::string name;
  int handle = 0;
};

// Builds the objects of a scene by name; returns false and fills `error` when
// the scene cannot be loaded (nothing of it may remain in the world then).
using SceneLoader = std::function<bool(World& world, const std::string& sceneName, std::string& error)>;

// Everything that lives in one running game: objects, clocks, the scheduler,
// the random generator, the log, the scene table and the engine services.
//
// Frame order (step): input is filled by the caller; FrameStart services;
// pending Starts; fixed steps (FixedUpdate, PhysicsStep services); pending
// Starts; Update; AfterUpdate services; timers; routines; Tweens; Animation;
// LateUpdate; AfterLateUpdate; Render; deferred destruction; scene switch;
// FrameEnd.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Log& log() { return log_; }
  Scheduler& scheduler() { return scheduler_; }

  // Objects.
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  /// Deferred to the end of the frame (or after `delay` scaled seconds).
  void Destroy(GameObject* object, float delay = 0);
  void Destroy(Component* component, float delay = 0);
  /// Destroys at once; for tools and teardown, never from inside a frame walk.
  void DestroyImmediate(GameObject* object);
  void DontDestroyOnLoad(GameObject* object);

  /// By "/"-separated path from a root ("HUD/ActionButton"), else by unique name. Active objects only
  /// unless includeInactive.
  GameObject* Find(std::string_view pathOrName, bool includeInactive = false) const;
  GameObject* FindWithTag(const std::string& tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
  std::vector<GameObject*> roots() const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& o : objects_) {
      if (o->destroyRequested_ || (!includeInactive && !o->activeInHierarchy())) continue;
      if (T* c = o->template GetComponent<T>()) return c;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
      if (o->destroyRequested_ || (!includeInactive && !o->activeInHierarchy())) continue;
      for (T* c : o->template GetComponents<T>()) out.push_back(c);
    }
    return out;
  }

  // Services.
  template <class T>
  T& service() {
    const std::size_t slot = serviceSlot<T>();
    if (slot < serviceCache_.size() && serviceCache_[slot]) return static_cast<T&>(*serviceCache_[slot]);
    auto key = std::type_index(typeid(T));
    auto it = services_.find(key);
    if (it != services_.end()) {
      rememberService(slot, it->second.get());
      return static_cast<T&>(*it->second);
    }
    auto created = std::make_unique<T>(*this);
    T& ref = *created;
    services_.emplace(key, std::move(created));
    rebuildServiceOrder();
    rememberService(slot, &ref);
    return ref;
  }
  template <class T>
  T* findService() const {
    const std::size_t slot = serviceSlot<T>();
    if (slot < serviceCache_.size() && serviceCache_[slot]) return static_cast<T*>(serviceCache_[slot]);
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Frame.
  /// Runs one frame of `unscaledDelta` seconds (clamped to Time::maximumDeltaTime).
  void step(float unscaledDelta);
  /// Maximum fixed steps per frame; the rest of a long frame is dropped.
  void setMaxFixedStepsPerFrame(int steps) { maxFixedSteps_ = steps; }

  // Scenes.
  void setBuildTable(std::vector<std::string> sceneNames) { buildTable_ = std::move(sceneNames); }
  const std::vector<std::string>& buildTable() const { return buildTable_; }
  void setSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
  /// Checks a scene before the current one is unloaded, so a broken file leaves the running
  /// scene in place instead of an empty world. Optional.
  void setSceneValidator(std::function<bool(const std::string& sceneName, std::string& error)> validator) {
    sceneValidator_ = std::move(validator);
  }
  /// Single-mode load at the end of this frame; false if the scene is unknown.
  bool LoadScene(int buildIndex);
  bool LoadScene(const std::string& name);
  /// Loads at once (used before the first frame and by tests). False on failure.
  bool LoadSceneNow(const std::string& name, std::string* error = nullptr);
  const SceneInfo& activeScene() const { return activeScene_; }
  int sceneIndexOf(const std::string& name) const;
  int AddSceneLoadedListener(std::function<void(const SceneInfo&)> listener);
  void RemoveSceneLoadedListener(int id);

  /// While a load batch is open, new components are not awakened; closing it awakens
  /// every component of the batch (Awake and OnEnable), so Awake runs for every object
  /// of a scene before any Start.
  void beginLoadBatch();
  void endLoadBatch();
  bool inLoadBatch() const { return batchDepth_ > 0; }

  // Used by GameObject / Component.
  void onComponentAttached(Component& component);
  void setActive(GameObject& object, bool active);
  void setComponentEnabled(Component& component, bool enabled);
  /// Brings activeInHierarchy of the object's tree in line with its flags and parent.
  void refreshActivation(GameObject& object);

 private:
  void runPendingStarts();
  void dropUpdatable(Component& component);
  void compactUpdatables();
  template <class Hook>
  void forEachUpdatable(Hook hook);
  void tickServices(FrameStage stage);
  void rebuildServiceOrder();
  void activateTree(GameObject& object);
  void deactivateTree(GameObject& object);
  void awaken(Component& component);
  void flushDestroyed();
  void destroyNow(GameObject& object);
  /// Destroys many trees at once: each list of the world is walked once for
  /// all of them, so unloading a scene costs in proportion to its objects.
  void destroyNow(const std::vector<GameObject*>& roots);
  void destroyComponentNow(Component& component);
  void collectTree(GameObject& object, std::vector<GameObject*>& out);
  static std::vector<GameObject*> withoutDescendants(const std::vector<GameObject*>& objects);
  void switchSceneIfRequested();
  bool performLoad(const std::string& name, std::string* error);

  Time time_;
  Log log_;
  Random random_;
  Scheduler scheduler_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> pendingStart_;
  // Components with frame hooks, in attach order; walking them instead of every
  // object keeps a level of static scenery free per frame.
  std::vector<Component*> updatables_;
  bool updatablesHaveGaps_ = false;
  std::vector<Component*> batchComponents_;
  std::vector<GameObject*> destroyQueue_;
  /// The objects of the destruction running now, if any.
  const std::unordered_set<const GameObject*>* destroying_ = nullptr;
  std::vector<Component*> componentDestroyQueue_;
  int batchDepth_ = 0;
  int maxFixedSteps_ = 8;
  double fixedAccumulator_ = 0;

  std::map<std::type_index, std::unique_ptr<WorldService>> services_;
  std::vector<WorldService*> serviceOrder_;
  // Services by a slot number per service type, so the lookups made every
  // frame skip the map (whose order still decides the tick order).
  std::vector<WorldService*> serviceCache_;
  static std::size_t nextServiceSlot();
  template <class T>
  static std::size_t serviceSlot() {
    static const std::size_t slot = nextServiceSlot();
    return slot;
  }
  void rememberService(std::size_t slot, WorldService* service) {
    if (slot >= serviceCache_.size()) serviceCache_.resize(slot + 1, nullptr);
    serviceCache_[slot] = service;
  }

  std::vector<std::string> buildTable_;
  SceneLoader sceneLoader_;
  std::function<bool(const std::string&, std::string&)> sceneValidator_;
  std::string requestedScene_;
  bool sceneRequested_ = false;
  SceneInfo activeScene_;
  int nextSceneHandle_ = 1;
  struct Listener {
    int id;
    std::function<void(const SceneInfo&)> fn;
  };
  std::vector<Listener> sceneListeners_;
  int nextListenerId_ = 1;
};

}  // namespace engine
