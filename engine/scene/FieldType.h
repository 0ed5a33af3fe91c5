#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/scene/FieldContext.h"
#include "engine/scene/ReferenceContext.h"
#include "engine/scene/TypeCatch.h"

namespace engine {

class ComponentRegistry;
class ComponentType;
class EnumTable;

// The type of a registered field or operation argument as scene files see it.
// Validation works on this description alone, so a file is checked whole
// before any component is built.
class FieldType {
 public:
  enum class Kind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Vec4,       // also a colour: [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA"
    Euler,      // a rotation written as Euler degrees [pitch, yaw, roll]
    Enum,       // a value name of the table, or an integer that the table names
    LayerMask,  // an integer, or a list of layer names or numbers
    List,
    ObjectRef,
    TransformRef,
    ComponentRef,
    Binding,    // a list of {"object", "component", "op", "arg"} calls
  };

  static FieldType of(Kind kind);
  static FieldType integer(long long minimum, long long maximum);
  static FieldType enumeration(const EnumTable& table);
  static FieldType list(FieldType element);
  /// A reference to a component that is (or derives from) C.
  template <class C>
  static FieldType componentRef() {
    FieldType t = of(Kind::ComponentRef);
    t.componentType_ = std::type_index(typeid(C));
    t.accepts_ = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
    t.catches_ = &catchesAs<C>;
    return t;
  }
  /// `eventArgs`: what the event passes to entries that give no argument of their own.
  static FieldType binding(std::vector<FieldType> eventArgs);

  Kind kind() const { return kind_; }
  const EnumTable* enumTable() const { return enumTable_; }
  const FieldType& element() const { return *element_; }
  const std::vector<FieldType>& eventArgs() const { return eventArgs_; }
  std::type_index componentType() const { return componentType_; }

  /// "float", "list of Vec3", "GrellState", "reference to KRV_Door", ...
  std::string describe(const ComponentRegistry* registry = nullptr) const;
  /// True when `value` is a valid value of this type; `why` says what is wrong otherwise.
  bool check(const nlohmann::json& value, const FieldContext& context, std::string& why) const;
  /// References and bindings are set only after every object of a scene exists.
  bool hasReferences() const;
  /// Same kind, and for enumerations the same table: an event value may be passed on unchanged.
  bool sameAs(const FieldType& other) const;

  bool fitsComponent(const Component& component) const { return accepts_ && accepts_(component); }
  bool fitsType(const ComponentType& type) const;
  /// Reads a reference value ("path", or {"object": path, "component": TypeName}) into a query.
  bool parseReference(const nlohmann::json& value, ReferenceContext::Query& query, std::string& why) const;

  static bool parseColour(std::string_view text, Vec4& out);
  /// The value, shortened for an error message.
  static std::string quote(const nlohmann::json& value);

 private:
  bool checkBinding(const nlohmann::json& value, const FieldContext& context, std::string& why) const;

  Kind kind_ = Kind::Bool;
  long long min_ = 0;
  long long max_ = 0;
  const EnumTable* enumTable_ = nullptr;
  std::shared_ptr<const FieldType> element_;
  std::type_index componentType_ = std::type_index(typeid(Component));
  bool (*accepts_)(const Component&) = nullptr;
  bool (*catches_)(TypedNullThrower) = nullptr;
  std::vector<FieldType> eventArgs_;
};

}  // namespace engine
