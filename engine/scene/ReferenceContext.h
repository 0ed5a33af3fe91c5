#pragma once

#include <string>

namespace engine {

class FieldType;
class Object;

// Where references by path are looked up: the objects described by a scene
// file while it is validated and created, or the live world for `set`.
class ReferenceContext {
 public:
  enum class Kind { Object, Transform, Component };
  struct Query {
    Kind kind = Kind::Object;
    std::string path;
    /// For components: the registered type the component must be or derive from (may be empty).
    std::string componentName;
    /// For components: the reference field's type, which the component must fit (may be null).
    const FieldType* field = nullptr;
  };

  virtual ~ReferenceContext() = default;
  /// Validation: does the query name exactly one fitting target? `why` says what is wrong.
  virtual bool check(const Query& query, std::string& why) = 0;
  /// After validation: the target (GameObject, Transform or Component), or null.
  virtual Object* resolve(const Query& query) = 0;
};

}  // namespace engine
