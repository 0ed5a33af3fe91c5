/*
 * Holds an object's components and keeps its scene and activation in step with the hierarchy,
 * leaving activation itself to the world.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) { world_->setActive(*this, active); }

std::string GameObject::path() const {
  std::string out = name_;
  // Climbs to the root, prepending each name: "Door", then "House/Door", then "Town/House/Door".
  for (const Transform* p = transform_.parent(); p; p = p->parent()) out = p->gameObject().name() + "/" + out;
  return out;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  attach(std::move(component));
  return raw;
}

void GameObject::attach(std::unique_ptr<Component> component) {
  // The back pointers must be set before the world hears of the component, as its world() and
  // transform() go through them.
  component->gameObject_ = this;
  component->transform_ = &transform_;
  Component& ref = *component;
  if (ref.receivesContactEvents()) ++contactListeners_;
  components_.push_back(std::move(component));
  world_->onComponentAttached(ref);
}

Component* GameObject::GetComponentByTypeName(const std::string& typeName) const {
  for (const auto& c : components_) {
    // Compares the text of the names, and the first live match in order of attachment wins.
    if (!c->destroyed_ && typeName == c->typeName()) return c.get();
  }
  return nullptr;
}

void GameObject::onParentChanged() {
  const Transform* p = transform_.parent();
  // The whole subtree takes the new parent's scene, including -1 for surviving scene loads. An
  // object that becomes a root keeps the scene it had.
  if (p) {
    std::vector<Transform*> stack{&transform_};
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      t->gameObject().sceneHandle_ = p->gameObject().sceneHandle_;
      for (Transform* c : t->children()) stack.push_back(c);
    }
  }
  // Parenting under an inactive object deactivates; under an active one may activate.
  world_->refreshActivation(*this);
}

}  // namespace engine
