#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

// A named object in the world: transform, tag, layer (0..31), active flag and
// components. Created and destroyed only through the World.
class GameObject : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  World& world() const { return *world_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(const std::string& tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) {
    layer_ = (layer >= 0 && layer < 32) ? layer : 0;
    layerChanges_.fetch_add(1, std::memory_order_relaxed);
  }
  /// Counts every setLayer in the process, so a walk over many objects can
  /// tell without reading them that no layer has changed since it last looked.
  static unsigned long layerChanges() { return layerChanges_.load(std::memory_order_relaxed); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  /// The "/"-separated path of names from the root.
  std::string path() const;
  /// The scene this object belongs to, or -1 when it survives scene loads.
  int sceneHandle() const { return sceneHandle_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    attach(std::move(owned));
    return raw;
  }
  /// Takes a component built elsewhere (the scene loader's registry).
  Component* AddComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (!c->destroyed_) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
      }
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (!c->destroyed_) {
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
      }
    }
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_) {
      if (T* own = GetComponent<T>()) return own;
    }
    for (Transform* child : transform_.children()) {
      if (T* found = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
      if (T* found = t->gameObject().template GetComponent<T>()) return found;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// How many of its components take trigger and collision callbacks.
  int contactListeners() const { return contactListeners_; }
  Component* GetComponentByTypeName(const std::string& typeName) const;

 private:
  friend class World;
  friend class Transform;
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (includeInactive || activeInHierarchy_) {
      for (T* c : GetComponents<T>()) out.push_back(c);
    }
    for (Transform* child : transform_.children()) {
      child->gameObject().template collectInChildren<T>(out, includeInactive);
    }
  }
  void attach(std::unique_ptr<Component> component);
  void onParentChanged();

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  static inline std::atomic<unsigned long> layerChanges_{0};
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  int sceneHandle_ = 0;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  int contactListeners_ = 0;  // kept with components_
};

}  // namespace engine
