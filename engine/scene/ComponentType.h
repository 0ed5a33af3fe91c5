#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/scene/FieldInfo.h"
#include "engine/scene/OpInfo.h"
#include "engine/scene/TypeCatch.h"

namespace engine {

class Component;

// What the registry knows of one component class: its scene name, how to make
// one, its fields and its bindable operations.
class ComponentType {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  ComponentType(std::string name, std::type_index type, Factory factory, TypedNullThrower thrower,
                bool (*catches)(TypedNullThrower), bool (*isInstance)(const Component&));

  const std::string& name() const { return name_; }
  std::type_index type() const { return type_; }
  /// Null for an abstract type (registered only for its fields, operations and name).
  std::unique_ptr<Component> create() const { return factory_ ? factory_() : nullptr; }
  bool isAbstract() const { return !factory_; }

  /// Registration order; addresses stay valid as fields are added.
  const std::deque<FieldInfo>& fields() const { return fields_; }
  const FieldInfo* field(std::string_view name) const;
  const std::deque<OpInfo>& ops() const { return ops_; }
  const OpInfo* op(std::string_view name) const;

  /// This class is `base` or derives from it.
  bool isA(const ComponentType& base) const { return base.catches_(thrower_); }
  /// The component is of this class or of one derived from it.
  bool isInstance(const Component& component) const { return isInstance_(component); }
  TypedNullThrower thrower() const { return thrower_; }

  /// Throws std::logic_error on a name registered twice.
  void addField(FieldInfo field);
  void addOp(OpInfo op);

 private:
  std::string name_;
  std::type_index type_;
  Factory factory_;
  TypedNullThrower thrower_;
  bool (*catches_)(TypedNullThrower);
  bool (*isInstance_)(const Component&);
  std::deque<FieldInfo> fields_;
  std::deque<OpInfo> ops_;
};

}  // namespace engine
