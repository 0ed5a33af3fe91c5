/*
 * Routes calls on Java classes to the handlers registered under their names. Every path goes
 * through one lookup that throws for an unknown class, except the player's current activity, which
 * is answered without any registration.
 */
#include "engine/services/JavaBridge.h"

namespace engine {

JavaObject JavaBridge::getStaticObject(const std::string& className, const std::string& field) const {
  // The player class is the engine's own and always present; its activity stands for the window.
  if (className == kPlayerClass && field == "currentActivity") return JavaObject{"android.app.Activity"};
  // Called only for its exception: the class must be registered, but the field itself is not
  // checked. The handle's className then joins both, so field "f" of class "a.B" gives "a.B.f".
  find(className);
  return JavaObject{className + "." + field};
}

JavaObject JavaBridge::newObject(const std::string& className) const {
  find(className);
  return JavaObject{className};
}

void JavaBridge::callStatic(const std::string& className, const std::string& method,
                            const std::vector<JavaObject>& args) const {
  find(className).callStatic(method, args);
}

int JavaBridge::callStaticInt(const std::string& className, const std::string& method,
                              const std::vector<JavaObject>& args) const {
  return find(className).callStaticInt(method, args);
}

JavaClass& JavaBridge::find(const std::string& className) const {
  auto it = classes_.find(className);
  if (it == classes_.end()) throw JavaException("java.lang.ClassNotFoundException: " + className);
  return *it->second;
}

}  // namespace engine
