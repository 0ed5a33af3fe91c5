#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/WorldService.h"

namespace engine {

// Raised when the platform's Java side cannot do what was asked (a missing
// class, a failed call); the text is the platform's.
class JavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An object handle of the Java side. On desktop the activity is a plain
// handle with no Java behind it.
struct JavaObject {
  std::string className;
};

// A class the platform can reach: its static methods by name. Android builds
// would reach the real runtime; desktop builds know only the classes
// registered here (none in a normal run), so native plug-ins are absent.
class JavaClass {
 public:
  virtual ~JavaClass() = default;
  virtual void callStatic(const std::string& method, const std::vector<JavaObject>& args) = 0;
  virtual int callStaticInt(const std::string& method, const std::vector<JavaObject>& args) = 0;
};

class JavaBridge : public WorldService {
 public:
  explicit JavaBridge(class World&) {}
  void registerClass(const std::string& name, std::shared_ptr<JavaClass> cls) { classes_[name] = std::move(cls); }

  /// A static object field, such as the player's current activity. Throws JavaException when absent.
  JavaObject getStaticObject(const std::string& className, const std::string& field) const;
  /// Creates an object of a class with no arguments. Throws JavaException when the class is missing.
  JavaObject newObject(const std::string& className) const;
  void callStatic(const std::string& className, const std::string& method, const std::vector<JavaObject>& args = {}) const;
  int callStaticInt(const std::string& className, const std::string& method,
                    const std::vector<JavaObject>& args = {}) const;

  /// The engine's player class and its activity field.
  static constexpr const char* kPlayerClass = "com.grell.player.GamePlayer";

 private:
  JavaClass& find(const std::string& className) const;
  std::map<std::string, std::shared_ptr<JavaClass>> classes_;
};

}  // namespace engine
