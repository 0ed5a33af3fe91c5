/*
 * Holds the registered component types and enumeration tables, and reads, writes and calls live
 * components by name through them. Registration fills an owning list plus raw-pointer indexes by
 * name and by C++ type, and the lookups return pointers that stay valid while the registry lives.
 * The JSON entry points share one path: find the component's type with typeOf, find the field or
 * operation in it, check the value, then run the stored accessor. Unknown names and rejected
 * values come back as false, null or an empty result, while registration mistakes throw.
 */
#include "engine/scene/ComponentRegistry.h"

#include <cxxabi.h>

#include <charconv>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/WorldReferenceContext.h"

namespace engine {

// Turns a missing table into an exception at registration time, so addEnum has to run before any
// field of that enumeration is added.
const EnumTable& requireEnumTable(const ComponentRegistry& registry, std::type_index enumType, const char* cppName) {
  if (const EnumTable* table = registry.enumTableFor(enumType)) return *table;
  throw std::logic_error(std::string("enumeration ") + cppName + " must be registered (addEnum) before its fields");
}

// Works with a null registry too; then, as for an unregistered class, the component's own
// typeName() is the answer.
std::string componentTypeName(const ComponentRegistry* registry, const Component& component) {
  if (registry) {
    if (const ComponentType* type = registry->typeOf(component)) return type->name();
  }
  return component.typeName();
}

const OpInfo* findOp(const ComponentRegistry& registry, const std::string& component, const std::string& op) {
  const ComponentType* type = registry.find(component);
  return type ? type->op(op) : nullptr;
}

// Goes through the shortest decimal text that reads back as the same float, so 0.1f is stored as
// 0.1 and not as 0.10000000149011612, which a plain widening to double would give.
nlohmann::json floatToJson(float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return static_cast<double>(value);
  *end = '\0';
  return std::strtod(buffer, nullptr);
}

ComponentRegistry::ComponentRegistry() = default;
ComponentRegistry::~ComponentRegistry() = default;

// Takes ownership of the type and returns a reference that stays good as more types are added,
// since each one sits in its own heap allocation.
ComponentType& ComponentRegistry::addType(std::unique_ptr<ComponentType> type) {
  if (type->name().empty() || type->name().find_first_of("/#[]") != std::string::npos) {
    throw std::logic_error("component type name '" + type->name() + "' is not usable in scene files");
  }
  if (byName_.count(type->name())) throw std::logic_error("component type " + type->name() + " registered twice");
  // A class may have one name only; otherwise typeOf could not tell which registration describes a
  // component.
  if (byType_.count(type->type())) {
    throw std::logic_error("class of " + type->name() + " already registered as " + byType_[type->type()]->name());
  }
  // Taken before the move below, which leaves `type` null.
  ComponentType& ref = *type;
  byName_.emplace(ref.name(), &ref);
  byType_.emplace(ref.type(), &ref);
  types_.push_back(std::move(type));
  return ref;
}

// typeid(void) stands for "no C++ enumeration", so such a table is found by name but never through
// enumTableFor.
const EnumTable& ComponentRegistry::addEnumTable(std::string name, std::vector<std::pair<std::string, int>> values) {
  return addEnumTable(std::move(name), std::move(values), std::type_index(typeid(void)));
}

const EnumTable& ComponentRegistry::addEnumTable(std::string name, std::vector<std::pair<std::string, int>> values,
                                                 std::type_index enumType) {
  if (enumsByName_.count(name)) throw std::logic_error("enumeration " + name + " registered twice");
  auto table = std::make_unique<EnumTable>(std::move(name), std::move(values));
  EnumTable& ref = *table;
  enumsByName_.emplace(ref.name(), &ref);
  if (enumType != std::type_index(typeid(void))) {
    if (enumsByType_.count(enumType)) throw std::logic_error("enumeration " + ref.name() + " registered twice");
    enumsByType_.emplace(enumType, &ref);
  }
  enums_.push_back(std::move(table));
  return ref;
}

const EnumTable* ComponentRegistry::enumTable(std::string_view name) const {
  // The map's transparent comparator lets a string_view be looked up without building a
  // std::string.
  auto it = enumsByName_.find(name);
  return it == enumsByName_.end() ? nullptr : it->second;
}

const EnumTable* ComponentRegistry::enumTableFor(std::type_index enumType) const {
  auto it = enumsByType_.find(enumType);
  return it == enumsByType_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::find(std::string_view typeName) const {
  auto it = byName_.find(typeName);
  return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// The exact dynamic class wins. An unregistered class can still be served by the type that its
// typeName() names, for instance a registered base.
const ComponentType* ComponentRegistry::typeOf(const Component& component) const {
  if (const ComponentType* exact = find(std::type_index(typeid(component)))) return exact;
  const ComponentType* named = find(component.typeName());
  // The field and operation accessors static_cast to the registered class, so a name alone is not
  // enough: the component must really be an instance of it.
  return named && named->isInstance(component) ? named : nullptr;
}

std::string ComponentRegistry::nameOf(std::type_index type) const {
  if (const ComponentType* t = find(type)) return t->name();
  int status = 0;
  // The returned buffer comes from malloc, hence the free below; on failure it is null, which free
  // accepts, and the raw type name is used.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return name;
}

std::vector<const ComponentType*> ComponentRegistry::types() const {
  std::vector<const ComponentType*> out;
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

// Null both for an unknown name and for an abstract type, which has no factory.
std::unique_ptr<Component> ComponentRegistry::create(std::string_view typeName) const {
  const ComponentType* type = find(typeName);
  return type ? type->create() : nullptr;
}

// An unregistered component gives an empty object, not an error.
nlohmann::json ComponentRegistry::inspect(const Component& component) const {
  nlohmann::json out = nlohmann::json::object();
  const ComponentType* type = typeOf(component);
  if (!type) return out;
  const FieldContext context{this, nullptr, nullptr};
  for (const FieldInfo& f : type->fields()) out[f.name] = f.read(component, context);
  return out;
}

// On failure `out` keeps its old value and `error`, when given, says what was missing.
bool ComponentRegistry::get(const Component& component, std::string_view field, nlohmann::json& out,
                            std::string* error) const {
  const ComponentType* type = typeOf(component);
  const FieldInfo* f = type ? type->field(field) : nullptr;
  if (!f) {
    if (error) *error = (type ? type->name() : std::string(component.typeName())) + " has no field '" + std::string(field) + "'";
    return false;
  }
  out = f->read(component, FieldContext{this, nullptr, nullptr});
  return true;
}

// Refuses in order: unregistered type, unknown field, read-only field, unfit value. The component
// is not written until all four tests pass.
bool ComponentRegistry::set(Component& component, std::string_view field, const nlohmann::json& value,
                            std::string* error, const TagsAndLayers* layers) const {
  const ComponentType* type = typeOf(component);
  if (!type) {
    if (error) *error = std::string(component.typeName()) + " is not a registered component type";
    return false;
  }
  const FieldInfo* f = type->field(field);
  if (!f) {
    if (error) *error = type->name() + " has no field '" + std::string(field) + "'";
    return false;
  }
  // A read-only field still has an assign function, but it does nothing; without this test the
  // caller would be told that the write succeeded.
  if (f->readOnly) {
    if (error) *error = type->name() + "." + f->name + " is read-only";
    return false;
  }
  // Built around the component's own object so that relative paths start there; the context only
  // points to it, so it has to live until assign is done.
  WorldReferenceContext references(component.world(), *this, &component.gameObject());
  const FieldContext context{this, layers, &references};
  std::string why;
  if (!f->type.check(value, context, why)) {
    if (error) *error = type->name() + "." + f->name + ": " + why;
    return false;
  }
  // assign has no way to report a bad value, so it relies on the check above having passed with
  // the same context.
  f->assign(component, value, context);
  return true;
}

// Brings the arguments into array form first: null becomes [], 5 becomes [5], and [1, 2] stays as
// two arguments. A single argument that is itself an array must therefore be wrapped, as [[1, 2]].
bool ComponentRegistry::checkArgs(const OpInfo& op, const nlohmann::json& args, nlohmann::json& normalised,
                                  std::string& why) const {
  normalised = args.is_array() ? args : (args.is_null() ? nlohmann::json::array() : nlohmann::json::array({args}));
  if (normalised.size() != op.params.size()) {
    why = op.name + " takes " + std::to_string(op.params.size()) + " argument(s), got " +
          std::to_string(normalised.size());
    return false;
  }
  const FieldContext context{this, nullptr, nullptr};
  for (std::size_t i = 0; i < normalised.size(); ++i) {
    std::string inner;
    if (!op.params[i].check(normalised[i], context, inner)) {
      // Counted from 1 for the reader, so a bad args[0] is reported as "argument 1".
      why = "argument " + std::to_string(i + 1) + " of " + op.name + ": " + inner;
      return false;
    }
  }
  return true;
}

// Returns true once the operation has run, whatever it returned; an operation without a return
// value yields JSON null in `result`.
bool ComponentRegistry::call(Component& component, std::string_view opName, const nlohmann::json& args,
                             std::string* error, nlohmann::json* result) const {
  const ComponentType* type = typeOf(component);
  const OpInfo* op = type ? type->op(opName) : nullptr;
  if (!op) {
    if (error) {
      *error = (type ? type->name() : std::string(component.typeName())) + " has no operation '" + std::string(opName) + "'";
    }
    return false;
  }
  nlohmann::json normalised;
  std::string why;
  if (!checkArgs(*op, args, normalised, why)) {
    if (error) *error = type->name() + ": " + why;
    return false;
  }
  nlohmann::json out = op->invoke(component, normalised);
  if (result) *result = std::move(out);
  return true;
}

int ComponentRegistry::sendMessage(GameObject& object, std::string_view opName, const nlohmann::json& args) const {
  // An operation may add or destroy components, so the targets are collected as Refs first and
  // each is looked at again just before its call.
  std::vector<Ref<Component>> targets;
  for (const auto& c : object.components()) targets.emplace_back(c.get());
  int called = 0;
  for (auto& ref : targets) {
    Component* c = ref.get();
    if (!c || c->destroyRequested()) continue;
    const ComponentType* type = typeOf(*c);
    if (!type || !type->op(opName)) continue;
    // A component that has the operation but rejects the arguments is not counted, and its error
    // text is dropped.
    if (call(*c, opName, args)) ++called;
  }
  return called;
}

// Name and arguments are checked now, while the caller can still get the error; true means that
// the timer was set, not that the operation ran.
bool ComponentRegistry::invokeLater(Component& component, std::string_view opName, float delay,
                                    const nlohmann::json& args, std::string* error) const {
  const ComponentType* type = typeOf(component);
  const OpInfo* op = type ? type->op(opName) : nullptr;
  if (!op) {
    if (error) *error = std::string(component.typeName()) + " has no operation '" + std::string(opName) + "'";
    return false;
  }
  nlohmann::json normalised;
  std::string why;
  if (!checkArgs(*op, args, normalised, why)) {
    if (error) *error = type->name() + ": " + why;
    return false;
  }
  Ref<Component> target(&component);
  auto invoke = op->invoke;
  // The lambda owns copies of the operation and the arguments, because the caller's are gone by
  // the time it fires. The Ref turns the call into nothing if the component no longer exists.
  component.Invoke(op->name, delay, [target, invoke, normalised] {
    if (Component* c = target.get()) invoke(*c, normalised);
  });
  return true;
}

Component* ComponentRegistry::findComponent(const GameObject& object, std::string_view typeName) const {
  const ComponentType* type = find(typeName);
  if (!type) return nullptr;
  for (const auto& c : object.components()) {
    // Disabled components count as found; only those already marked for destruction are passed
    // over.
    if (!c->destroyRequested() && type->isInstance(*c)) return c.get();
  }
  return nullptr;
}

Component* ComponentRegistry::findFirst(const World& world, std::string_view typeName) const {
  const ComponentType* type = find(typeName);
  if (!type) return nullptr;
  Component* inactive = nullptr;
  for (const auto& o : world.objects()) {
    if (o->destroyRequested()) continue;
    for (const auto& c : o->components()) {
      if (c->destroyRequested() || !type->isInstance(*c)) continue;
      if (o->activeInHierarchy()) return c.get();
      // Remembers just the first match on an inactive object and keeps searching, so an active
      // match later in the world still wins.
      if (!inactive) inactive = c.get();
    }
  }
  return inactive;
}

}  // namespace engine
