#pragma once

namespace engine {

// Whether one registered class derives from another, told without an instance:
// a handler for B* catches a thrown D* exactly when D derives publicly from B.
// Scene validation uses it to check component references before anything is
// created, so no constructor (which may set a static `instance`) runs early.
using TypedNullThrower = void (*)();

template <class T>
[[noreturn]] void throwTypedNull() {
  throw static_cast<T*>(nullptr);
}

template <class T>
bool catchesAs(TypedNullThrower thrower) {
  try {
    thrower();
  } catch (T*) {
    return true;
  } catch (...) {
    return false;
  }
  return false;
}

}  // namespace engine
