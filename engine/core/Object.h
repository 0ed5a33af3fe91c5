#pragma once

#include <memory>
#include <string>

namespace engine {

// Shared by every engine object so that references can tell a destroyed
// object from a live one, as the behaviours' "test for presence" expects.
struct ObjectLife {
  bool alive = true;
};

class Object {
 public:
  Object() : life_(std::make_shared<ObjectLife>()) {}
  virtual ~Object() { life_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  bool alive() const { return life_->alive; }
  /// Destroy was called; the object goes at the end of the frame.
  bool destroyRequested() const { return destroyRequested_; }
  const std::shared_ptr<ObjectLife>& life() const { return life_; }

 protected:
  friend class World;
  std::shared_ptr<ObjectLife> life_;
  bool destroyRequested_ = false;
};

// A weak reference to an engine object: false once the object is destroyed
// (or marked for destruction), so a stale reference is never followed.
//
// Objects are created and destroyed on the main thread only, so a reference
// that has not expired may read its life record directly: following a
// reference is then one atomic load, not the lock and release of a
// weak_ptr, which matters at the thousands of follows a frame.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) { reset(object); }
  template <class U>
  Ref(const Ref<U>& other) : ptr_(other.rawPointer()), life_(other.lifeWeak()), lifeRecord_(other.lifeRecord()) {}

  void reset(T* object = nullptr) {
    ptr_ = object;
    if (object) {
      const std::shared_ptr<ObjectLife>& life = static_cast<const Object*>(object)->life();
      life_ = life;
      lifeRecord_ = life.get();
    } else {
      life_.reset();
      lifeRecord_ = nullptr;
    }
  }
  T* get() const {
    if (!ptr_ || life_.expired()) return nullptr;
    return lifeRecord_->alive ? ptr_ : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

  T* rawPointer() const { return ptr_; }
  const std::weak_ptr<ObjectLife>& lifeWeak() const { return life_; }
  const ObjectLife* lifeRecord() const { return lifeRecord_; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<ObjectLife> life_;
  const ObjectLife* lifeRecord_ = nullptr;  // valid while life_ has not expired
};

}  // namespace engine
