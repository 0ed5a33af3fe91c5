/*
 * Runs the object world: creates and finds objects, drives component lifecycles, ticks services
 * and timers in a set order per frame, destroys objects and switches scenes. Within step the
 * clocks move first, then come starts, fixed steps, updates, timers, routines, late updates and
 * rendering, and only then queued destructions and scene requests. Flags on each component keep
 * Awake and Start to one call and pair OnEnable with OnDisable. Hooks may call back into the
 * world, so many walks use copies, checked references or slots that are nulled rather than erased.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <unordered_set>

namespace engine {

World::World() : scheduler_(time_, log_) {}

World::~World() {
  // Destroy objects (and their hooks) before services, which components may still call.
  destroyNow(roots());
  objects_.clear();
  serviceOrder_.clear();
  serviceCache_.clear();
  services_.clear();
  serviceCache_.clear();
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = object.get();
  raw->sceneHandle_ = activeScene_.handle;
  objects_.push_back(std::move(object));
  if (parent) {
    raw->transform().setParent(parent, false);
  }
  return raw;
}

// Without a delay the object and its descendants are only flagged and queued: finds skip them at
// once, while hooks and deletion wait for flushDestroyed near the end of step. A delayed call
// flags nothing until its timer, in scaled time, fires.
void World::Destroy(GameObject* object, float delay) {
  if (!object || object->destroyRequested_) return;
  if (delay > 0) {
    // The timer holds a reference that is checked on firing, because the object may be gone by
    // then. Its owner is null, so forgetting a component does not drop it.
    Ref<GameObject> ref(object);
    scheduler_.invoke(nullptr, "Destroy", delay, [this, ref] {
      if (GameObject* o = ref.get()) Destroy(o, 0);
    });
    return;
  }
  std::vector<GameObject*> tree;
  collectTree(*object, tree);
  for (GameObject* o : tree) o->destroyRequested_ = true;
  destroyQueue_.push_back(object);
}

void World::Destroy(Component* component, float delay) {
  if (!component || component->destroyRequested_) return;
  if (delay > 0) {
    Ref<Component> ref(component);
    scheduler_.invoke(nullptr, "Destroy", delay, [this, ref] {
      if (Component* c = ref.get()) Destroy(c, 0);
    });
    return;
  }
  component->destroyRequested_ = true;
  componentDestroyQueue_.push_back(component);
}

// Unlike Destroy, this runs the hooks and frees the tree inside the call, so the caller must not
// use the pointer afterwards.
void World::DestroyImmediate(GameObject* object) {
  if (object) destroyNow(*object);
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // The whole tree is marked from its root, because performLoad decides by the root's handle
  // alone; -1 is the value it spares.
  Transform* root = object->transform().root();
  std::vector<GameObject*> tree;
  collectTree(root->gameObject(), tree);
  for (GameObject* o : tree) o->sceneHandle_ = -1;
}

// Of objects queued for destruction, those not inside another queued one:
// each tree is then taken once, from its top.
std::vector<GameObject*> World::withoutDescendants(const std::vector<GameObject*>& objects) {
  const std::unordered_set<const GameObject*> queued(objects.begin(), objects.end());
  std::vector<GameObject*> tops;
  std::unordered_set<const GameObject*> taken;
  for (GameObject* o : objects) {
    bool inside = false;
    for (Transform* p = o->transform().parent(); p && !inside; p = p->parent()) inside = queued.count(&p->gameObject()) != 0;
    if (!inside && taken.insert(o).second) tops.push_back(o);
  }
  return tops;
}

void World::collectTree(GameObject& object, std::vector<GameObject*>& out) {
  out.push_back(&object);
  for (Transform* c : object.transform().children()) collectTree(c->gameObject(), out);
}

// A path starts at a root: A/B/C looks for roots named A and follows B/C from each until one
// yields a usable object. Inactive objects on the way do not matter, since only the target is
// tested for activity. A plain name matches at any depth, first in objects_ order.
GameObject* World::Find(std::string_view pathOrName, bool includeInactive) const {
  auto usable = [&](const GameObject* o) {
    return !o->destroyRequested_ && (includeInactive || o->activeInHierarchy());
  };
  if (pathOrName.find('/') != std::string_view::npos) {
    const auto slash = pathOrName.find('/');
    const std::string_view first = pathOrName.substr(0, slash);
    const std::string_view rest = pathOrName.substr(slash + 1);
    for (const auto& o : objects_) {
      if (o->transform().parent() || o->name() != first || o->destroyRequested_) continue;
      Transform* t = o->transform().find(rest);
      if (t && usable(&t->gameObject())) return &t->gameObject();
    }
    return nullptr;
  }
  for (const auto& o : objects_) {
    if (o->name() == pathOrName && usable(o.get())) return o.get();
  }
  return nullptr;
}

GameObject* World::FindWithTag(const std::string& tag) const {
  for (const auto& o : objects_) {
    if (!o->destroyRequested_ && o->activeInHierarchy() && o->tag() == tag) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_) {
    if (!o->destroyRequested_ && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
  }
  return out;
}

std::vector<GameObject*> World::roots() const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_) {
    if (!o->transform().parent()) out.push_back(o.get());
  }
  return out;
}

// ---------------------------------------------------------------- lifecycle

void World::awaken(Component& c) {
  if (c.awakened_ || c.destroyed_) return;
  c.awakened_ = true;
  c.Awake();
}

// Takes a new component as far as its object's state allows. On an inactive object it is at most
// registered for frame calls, and activateTree wakes it later; during a load it waits for
// endLoadBatch; otherwise Awake and OnEnable run here and Start is left to runPendingStarts.
void World::onComponentAttached(Component& c) {
  if (c.wantsFrameCalls()) {
    c.updateSlot_ = static_cast<long>(updatables_.size());
    updatables_.push_back(&c);
  }
  GameObject& o = c.gameObject();
  if (!o.activeInHierarchy()) return;
  if (inLoadBatch()) {
    batchComponents_.push_back(&c);
    return;
  }
  awaken(c);
  if (c.enabled_ && !c.enableNotified_ && o.activeInHierarchy() && !c.destroyed_) {
    c.enableNotified_ = true;
    c.OnEnable();
  }
  if (!c.started_) pendingStart_.push_back(&c);
}

void World::beginLoadBatch() { ++batchDepth_; }

// Only the outermost call does the work. Awake runs through the entire batch before the first
// OnEnable, so an OnEnable can rely on the other active components of the load being awake. The
// depth is already 0 while these hooks run, so components they attach to active objects are woken
// at once.
void World::endLoadBatch() {
  if (batchDepth_ == 0) return;
  if (--batchDepth_ > 0) return;
  std::vector<Component*> batch;
  batch.swap(batchComponents_);
  std::vector<Ref<Component>> refs(batch.begin(), batch.end());
  for (auto& ref : refs) {
    Component* c = ref.get();
    if (!c || !c->gameObject().activeInHierarchy()) continue;
    awaken(*c);
  }
  for (auto& ref : refs) {
    Component* c = ref.get();
    if (!c || !c->gameObject().activeInHierarchy() || c->destroyed_) continue;
    if (c->enabled_ && !c->enableNotified_) {
      c->enableNotified_ = true;
      c->OnEnable();
    }
    if (!c->started_) pendingStart_.push_back(c);
  }
}

void World::setActive(GameObject& object, bool active) {
  if (object.activeSelf_ == active) return;
  object.activeSelf_ = active;
  refreshActivation(object);
}

// An object is active when its own flag and its parent's hierarchy state both are. Switching on a
// child of an inactive parent therefore changes the flag and nothing else.
void World::refreshActivation(GameObject& object) {
  const Transform* p = object.transform().parent();
  const bool shouldBeActive = object.activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
  if (shouldBeActive == object.activeInHierarchy_) return;
  if (shouldBeActive) {
    activateTree(object);
  } else {
    deactivateTree(object);
  }
}

void World::activateTree(GameObject& object) {
  object.activeInHierarchy_ = true;
  Ref<GameObject> self(&object);
  if (!inLoadBatch()) {
    std::vector<Ref<Component>> comps;
    for (auto& c : object.components_) comps.emplace_back(c.get());
    for (auto& ref : comps) {
      Component* c = ref.get();
      if (!c || c->destroyed_ || !object.activeInHierarchy_) continue;
      awaken(*c);
      if (c->enabled_ && !c->enableNotified_ && object.activeInHierarchy_) {
        c->enableNotified_ = true;
        c->OnEnable();
      }
      if (!c->started_) pendingStart_.push_back(c);
    }
  } else {
    for (auto& c : object.components_) {
      if (!c->awakened_) batchComponents_.push_back(c.get());
    }
  }
  // A hook may have destroyed the object or switched it off again; its children must then stay as
  // they are.
  if (!self || !object.activeInHierarchy_) return;
  std::vector<Transform*> children = object.transform().children();
  for (Transform* child : children) {
    GameObject& g = child->gameObject();
    if (g.activeSelf_ && !g.activeInHierarchy_) activateTree(g);
  }
}

void World::deactivateTree(GameObject& object) {
  object.activeInHierarchy_ = false;
  std::vector<Transform*> children = object.transform().children();
  for (auto& c : object.components_) {
    if (c->enableNotified_) {
      c->enableNotified_ = false;
      c->OnDisable();
    }
    // Routines end for each component on the object, enabled or not, whereas pending timers are
    // left alone. Disabling just the component through setComponentEnabled touches neither.
    scheduler_.stopAllRoutines(c.get());
  }
  for (Transform* child : children) {
    GameObject& g = child->gameObject();
    if (g.activeInHierarchy_) deactivateTree(g);
  }
}

void World::setComponentEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  if (!c.gameObject().activeInHierarchy() || c.destroyed_) return;
  if (enabled) {
    if (!inLoadBatch()) awaken(c);
    if (!c.enableNotified_ && c.awakened_) {
      c.enableNotified_ = true;
      c.OnEnable();
    }
    if (!c.started_) pendingStart_.push_back(&c);
  } else if (c.enableNotified_) {
    c.enableNotified_ = false;
    c.OnDisable();
  }
}

// Each pass swaps the queue out so that Start can add to it. After 16 passes whatever is still
// queued waits for the next call. A component queued twice starts once, because started_ is
// tested.
void World::runPendingStarts() {
  // Start may add components; those start in the same pass.
  for (int guard = 0; guard < 16 && !pendingStart_.empty(); ++guard) {
    std::vector<Component*> batch;
    batch.swap(pendingStart_);
    std::vector<Ref<Component>> refs(batch.begin(), batch.end());
    for (auto& ref : refs) {
      Component* c = ref.get();
      if (!c || c->started_ || c->destroyed_) continue;
      if (!c->isActiveAndEnabled() || !c->awakened_) continue;  // re-queued when enabled
      c->started_ = true;
      c->Start();
    }
  }
}

// ---------------------------------------------------------------- services

std::size_t World::nextServiceSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

void World::rebuildServiceOrder() {
  serviceOrder_.clear();
  for (auto& [key, s] : services_) serviceOrder_.push_back(s.get());
  std::stable_sort(serviceOrder_.begin(), serviceOrder_.end(),
                   [](WorldService* a, WorldService* b) { return a->order() < b->order(); });
}

void World::tickServices(FrameStage stage) {
  // Services created during a tick join from the next stage on.
  std::vector<WorldService*> order = serviceOrder_;
  for (WorldService* s : order) s->tick(stage);
}

// ---------------------------------------------------------------- frame

template <class Hook>
void World::forEachUpdatable(Hook hook) {
  // Components attached during the walk wait for the next frame (they have not started).
  const std::size_t count = updatables_.size();
  // Walks by index, not iterator, because a hook that attaches a component may reallocate
  // updatables_. Null entries are slots emptied by dropUpdatable.
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = updatables_[i];
    if (c && c->started_ && c->enabled_ && !c->destroyed_ && c->gameObject_->activeInHierarchy_) hook(*c);
  }
}

void World::dropUpdatable(Component& c) {
  if (c.updateSlot_ < 0) return;
  // The slot is nulled instead of erased, so other components' updateSlot_ values and a walk in
  // progress stay right until compactUpdatables.
  updatables_[static_cast<std::size_t>(c.updateSlot_)] = nullptr;
  c.updateSlot_ = -1;
  updatablesHaveGaps_ = true;
}

// Closes the gaps in order and renumbers: [A, null, C] becomes A in slot 0 and C in slot 1. It
// must not run inside forEachUpdatable, which walks by index.
void World::compactUpdatables() {
  if (!updatablesHaveGaps_) return;
  updatablesHaveGaps_ = false;
  std::size_t out = 0;
  for (Component* c : updatables_) {
    if (!c) continue;
    c->updateSlot_ = static_cast<long>(out);
    updatables_[out++] = c;
  }
  updatables_.resize(out);
}

void World::step(float unscaledDelta) {
  if (unscaledDelta < 0) unscaledDelta = 0;
  if (unscaledDelta > time_.maximumDeltaTime_) unscaledDelta = time_.maximumDeltaTime_;
  ++time_.frameCount_;
  time_.unscaledDeltaTime_ = unscaledDelta;
  time_.unscaledTime_ += unscaledDelta;
  time_.deltaTime_ = unscaledDelta * time_.timeScale_;
  time_.time_ += time_.deltaTime_;

  tickServices(FrameStage::FrameStart);
  runPendingStarts();

  // Fixed steps from an accumulator in scaled time, capped per frame so a
  // slow frame cannot spiral into ever more physics work.
  fixedAccumulator_ += time_.deltaTime_;
  const double fixedDt = time_.fixedDeltaTime_;
  int steps = 0;
  // With 0.05 s accumulated and a step of 0.02 s, two steps run and 0.01 s carries over. The 1e-9
  // lets a step through when rounding leaves the sum a hair short. The time scale is tested each
  // round, so a FixedUpdate that freezes time ends the loop.
  while (fixedAccumulator_ + 1e-9 >= fixedDt && time_.timeScale_ > 0) {
    if (steps >= maxFixedSteps_) {
      fixedAccumulator_ = 0;
      break;
    }
    fixedAccumulator_ -= fixedDt;
    ++steps;
    time_.fixedTime_ += fixedDt;
    time_.inFixedStep_ = true;
    forEachUpdatable([](Component& c) { c.FixedUpdate(); });
    tickServices(FrameStage::PhysicsStep);
    time_.inFixedStep_ = false;
  }

  runPendingStarts();

  forEachUpdatable([](Component& c) { c.Update(); });
  tickServices(FrameStage::AfterUpdate);
  scheduler_.tickTimers();
  scheduler_.tickRoutines();
  tickServices(FrameStage::Tweens);
  tickServices(FrameStage::Animation);
  forEachUpdatable([](Component& c) { c.LateUpdate(); });
  tickServices(FrameStage::AfterLateUpdate);
  tickServices(FrameStage::Render);
  flushDestroyed();
  switchSceneIfRequested();
  compactUpdatables();
  tickServices(FrameStage::FrameEnd);
}

// ---------------------------------------------------------------- destruction

void World::flushDestroyed() {
  // Destroy hooks may destroy more; keep going until the queues settle.
  for (int guard = 0; guard < 16 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++guard) {
    std::vector<Component*> comps;
    comps.swap(componentDestroyQueue_);
    std::vector<Ref<Component>> compRefs(comps.begin(), comps.end());
    // A hook earlier in this loop may already have destroyed a later entry, hence the references.
    // After 16 rounds the rest stays queued for the next frame.
    for (auto& ref : compRefs) {
      if (Component* c = ref.get()) destroyComponentNow(*c);
    }
    std::vector<GameObject*> objs;
    objs.swap(destroyQueue_);
    std::vector<Ref<GameObject>> objRefs(objs.begin(), objs.end());
    std::vector<GameObject*> alive;
    for (auto& ref : objRefs) {
      if (GameObject* o = ref.get()) alive.push_back(o);
    }
    destroyNow(withoutDescendants(alive));
  }
}

void World::destroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  if (c.enableNotified_) {
    c.enableNotified_ = false;
    c.OnDisable();
  }
  if (c.awakened_) c.OnDestroy();
  c.destroyed_ = true;
  scheduler_.forget(&c);
  dropUpdatable(c);
  GameObject& o = c.gameObject();
  // These lists hold raw pointers, so the component must leave them before its owner frees it
  // below.
  std::erase(pendingStart_, &c);
  std::erase(batchComponents_, &c);
  auto it = std::find_if(o.components_.begin(), o.components_.end(),
                         [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
  if (it != o.components_.end()) {
    if ((*it)->receivesContactEvents()) --o.contactListeners_;
    o.components_.erase(it);
  }
}

void World::destroyNow(GameObject& object) { destroyNow(std::vector<GameObject*>{&object}); }

// Works in phases over all the trees: OnDisable throughout, then OnDestroy throughout, then timers
// and routines, then unlinking, then freeing. This call frees no component or object until its
// hooks have run for the whole set, so they can still reach one another.
void World::destroyNow(const std::vector<GameObject*>& roots) {
  std::vector<GameObject*> tree;
  for (GameObject* root : roots) {
    // A hook below may destroy at once an object this call is destroying already.
    if (root && !(destroying_ && destroying_->count(root))) collectTree(*root, tree);
  }
  if (tree.empty()) return;
  const std::unordered_set<const GameObject*> doomed(tree.begin(), tree.end());
  // A hook can start a nested call with its own set. Restore puts the outer set back on the way
  // out, even when an exception leaves the function.
  const std::unordered_set<const GameObject*>* outer = destroying_;
  destroying_ = &doomed;
  struct Restore {
    const std::unordered_set<const GameObject*>*& slot;
    const std::unordered_set<const GameObject*>* value;
    ~Restore() { slot = value; }
  } restore{destroying_, outer};
  for (GameObject* o : tree) o->destroyRequested_ = true;
  // Disable first (children before parents see an active world), then destroy.
  for (GameObject* o : tree) {
    for (auto& c : o->components_) {
      if (c->enableNotified_) {
        c->enableNotified_ = false;
        c->OnDisable();
      }
    }
  }
  std::unordered_set<const Component*> components;
  for (GameObject* o : tree) {
    for (auto& c : o->components_) {
      if (c->awakened_ && !c->destroyed_) c->OnDestroy();
      c->destroyed_ = true;
      components.insert(c.get());
      dropUpdatable(*c);
    }
  }
  // After every hook, so that what a hook schedules on a doomed component goes too.
  scheduler_.forget(components);
  for (GameObject* root : roots) {
    if (!root || !doomed.count(root)) continue;
    // Only a link to a surviving parent needs cutting, or its child list would keep a pointer to a
    // freed transform. Links inside the set go with it.
    if (Transform* parent = root->transform().parent(); parent && !doomed.count(&parent->gameObject())) {
      std::erase(parent->children_, &root->transform());
      root->transform().parent_ = nullptr;
    }
  }
  // The test reads each component's object, so it must run before the components are freed below.
  auto inDoomedTree = [&](Component* c) { return doomed.count(&c->gameObject()) != 0; };
  std::erase_if(pendingStart_, inDoomedTree);
  std::erase_if(batchComponents_, inDoomedTree);
  // Components go before their objects so references between them stay valid in the hooks above.
  for (GameObject* o : tree) {
    o->components_.clear();
    o->contactListeners_ = 0;
  }
  std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& p) { return doomed.count(p.get()) != 0; });
}

// ---------------------------------------------------------------- scenes

int World::sceneIndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < buildTable_.size(); ++i) {
    if (buildTable_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

bool World::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildTable_.size())) {
    log_.error("scene index " + std::to_string(buildIndex) + " is not in the build table");
    return false;
  }
  return LoadScene(buildTable_[static_cast<std::size_t>(buildIndex)]);
}

// True means the request was accepted, not that the scene loaded. The switch happens near the end
// of step, and a later request before then replaces this one. A name outside the build table is
// accepted when a loader is set.
bool World::LoadScene(const std::string& name) {
  if (sceneIndexOf(name) < 0 && !sceneLoader_) {
    log_.error("scene '" + name + "' is unknown");
    return false;
  }
  requestedScene_ = name;
  sceneRequested_ = true;
  return true;
}

// Switches inside the call rather than at the end of the frame: once validation passes, the old
// scene's objects are freed before it returns, unless marked to survive.
bool World::LoadSceneNow(const std::string& name, std::string* error) { return performLoad(name, error); }

void World::switchSceneIfRequested() {
  if (!sceneRequested_) return;
  sceneRequested_ = false;
  std::string error;
  if (!performLoad(requestedScene_, &error)) log_.error("scene '" + requestedScene_ + "' failed to load: " + error);
}

bool World::performLoad(const std::string& name, std::string* error) {
  if (!sceneLoader_) {
    if (error) *error = "no scene loader";
    return false;
  }
  // The check comes before anything is unloaded, so a refused scene leaves the old one in place. A
  // failure after this point does not bring the old scene back.
  if (sceneValidator_) {
    std::string why;
    if (!sceneValidator_(name, why)) {
      if (error) *error = why;
      return false;
    }
  }
  for (auto& [key, s] : services_) s->onSceneUnloading();
  // Single mode: everything not marked to survive goes.
  std::vector<GameObject*> doomed;
  for (GameObject* r : roots()) {
    if (r->sceneHandle_ != -1) doomed.push_back(r);
  }
  destroyNow(doomed);
  destroyQueue_.clear();
  componentDestroyQueue_.clear();

  // Each load takes a fresh handle, even for the same scene, and CreateObject stamps it on new
  // objects; that is how the failure path finds what it must remove.
  activeScene_ = SceneInfo{sceneIndexOf(name), name, nextSceneHandle_++};
  std::string message;
  beginLoadBatch();
  bool ok = false;
  try {
    ok = sceneLoader_(*this, name, message);
  } catch (const std::exception& e) {
    message = e.what();
    ok = false;
  }
  if (!ok) {
    // Nothing of a failed load stays in the world.
    batchComponents_.clear();
    // The depth is lowered without endLoadBatch and the queue is already empty, so the discarded
    // components get no Awake or OnEnable; destroyNow then skips OnDestroy for those never
    // awakened.
    --batchDepth_;
    std::vector<GameObject*> partial;
    for (GameObject* r : roots()) {
      if (r->sceneHandle_ == activeScene_.handle) partial.push_back(r);
    }
    destroyNow(partial);
    if (error) *error = message;
    return false;
  }
  endLoadBatch();
  for (auto& [key, s] : services_) s->onSceneLoaded();
  // Walking a copy lets listeners add or remove listeners; one removed meanwhile is still called
  // this time.
  auto listeners = sceneListeners_;
  for (auto& l : listeners) l.fn(activeScene_);
  return true;
}

int World::AddSceneLoadedListener(std::function<void(const SceneInfo&)> listener) {
  const int id = nextListenerId_++;
  sceneListeners_.push_back({id, std::move(listener)});
  return id;
}

void World::RemoveSceneLoadedListener(int id) {
  std::erase_if(sceneListeners_, [id](const Listener& l) { return l.id == id; });
}

}  // namespace engine
