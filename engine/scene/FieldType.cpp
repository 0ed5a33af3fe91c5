/*
 * Builds the descriptions of field and argument types and tests JSON values against them. The
 * factories fill only the members their kind needs, and the checks pick their branch by kind
 * before reading those members. A check recurses through list elements and binding arguments, and
 * passes non-null references on to the reference context, which looks up the path. Failures travel
 * back as false plus a text in `why`, to which lists and bindings add the index of the entry. The
 * JSON value is only read, never altered.
 */
#include "engine/scene/FieldType.h"

#include <climits>
#include <cstdint>

#include "engine/core/JsonDepth.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EnumTable.h"
#include "engine/scene/TagsAndLayers.h"

namespace engine {

namespace {

// Integer JSON numbers count too, so 3 is as good as 3.0 for a float or a vector part.
bool isGameNumber(const nlohmann::json& v) { return v.is_number() && math::fitsFloat(v.get<double>()); }

bool isNumberArray(const nlohmann::json& v, std::size_t size) {
  if (!v.is_array() || v.size() != size) return false;
  for (const auto& e : v) {
    if (!isGameNumber(e)) return false;
  }
  return true;
}

// A character that is no hex digit gives -1, which parseColour tests for before it combines two
// digits.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Catches misspelt keys, which would otherwise go unnoticed. It stops at the first unknown key and
// names it; missing keys are left to the caller. `v` must be an object, since an array would be
// walked with its indices as keys.
bool checkKeys(const nlohmann::json& v, std::initializer_list<const char*> allowed, std::string& why) {
  for (const auto& [key, value] : v.items()) {
    bool known = false;
    for (const char* a : allowed) known = known || key == a;
    if (!known) {
      why = "unknown key '" + key + "'";
      return false;
    }
  }
  return true;
}

}  // namespace

FieldType FieldType::of(Kind kind) {
  FieldType t;
  t.kind_ = kind;
  // The bounds default to 0 and 0, so a plain Int must be widened to the range of int or it would
  // accept nothing but 0.
  if (kind == Kind::Int) {
    t.min_ = INT_MIN;
    t.max_ = INT_MAX;
  }
  return t;
}

// Both bounds are inclusive: integer(1, 5) accepts 1 and 5 and refuses 0 and 6.
FieldType FieldType::integer(long long minimum, long long maximum) {
  FieldType t = of(Kind::Int);
  t.min_ = minimum;
  t.max_ = maximum;
  return t;
}

// Keeps the address of the table, so the table must outlive this type and its copies.
FieldType FieldType::enumeration(const EnumTable& table) {
  FieldType t = of(Kind::Enum);
  t.enumTable_ = &table;
  return t;
}

// Copies of a list type share one element description, and const keeps one holder from changing it
// for the others.
FieldType FieldType::list(FieldType element) {
  FieldType t = of(Kind::List);
  t.element_ = std::make_shared<const FieldType>(std::move(element));
  return t;
}

FieldType FieldType::binding(std::vector<FieldType> eventArgs) {
  FieldType t = of(Kind::Binding);
  t.eventArgs_ = std::move(eventArgs);
  return t;
}

// Without a registry a component reference gets a general wording, since the name is looked up
// there from the type index. A list describes its element in turn, so nested lists read "list of
// list of int".
std::string FieldType::describe(const ComponentRegistry* registry) const {
  switch (kind_) {
    case Kind::Bool: return "bool";
    case Kind::Int: return "int";
    case Kind::Float: return "float";
    case Kind::String: return "string";
    case Kind::Vec2: return "Vec2";
    case Kind::Vec3: return "Vec3";
    case Kind::Vec4: return "Vec4 (or colour)";
    case Kind::Euler: return "Euler angles";
    case Kind::Enum: return enumTable_->name();
    case Kind::LayerMask: return "layer mask";
    case Kind::List: return "list of " + element_->describe(registry);
    case Kind::ObjectRef: return "reference to an object";
    case Kind::TransformRef: return "reference to a Transform";
    case Kind::ComponentRef:
      return "reference to " + (registry ? registry->nameOf(componentType_) : std::string("a component"));
    case Kind::Binding: return "list of bound calls";
  }
  return "?";
}

// A list counts when its element does, at whatever depth. A binding counts because each of its
// calls names a target object.
bool FieldType::hasReferences() const {
  switch (kind_) {
    case Kind::ObjectRef:
    case Kind::TransformRef:
    case Kind::ComponentRef:
    case Kind::Binding: return true;
    case Kind::List: return element_->hasReferences();
    default: return false;
  }
}

// Tables are compared by address, so two tables with equal contents are still different
// enumerations. Lists compare their elements recursively.
bool FieldType::sameAs(const FieldType& other) const {
  if (kind_ != other.kind_) return false;
  if (kind_ == Kind::Enum) return enumTable_ == other.enumTable_;
  if (kind_ == Kind::List) return element_->sameAs(*other.element_);
  return true;
}

// Answers for a type without needing an instance of it, where fitsComponent needs a live
// component. Types not made by componentRef have no `catches_` and fit nothing.
bool FieldType::fitsType(const ComponentType& type) const { return catches_ && catches_(type.thrower()); }

std::string FieldType::quote(const nlohmann::json& value) {
  // Only the head of a value is shown, and the writer recurses, so a value
  // nested thousands deep is summed up instead of written; bad UTF-8 in a
  // string is shown as U+FFFD rather than throwing from inside a message.
  const bool deep = nestedDeeperThan(value, 4);
  if (deep) return value.is_array() ? "[...] (nested too deep to show)" : "{...} (nested too deep to show)";
  std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // 45 bytes and three dots make 48, so a text of 60 bytes shrinks to 48 and one of exactly 48
  // stays whole.
  if (text.size() > 48) text = text.substr(0, 45) + "...";
  return text;
}

bool FieldType::parseColour(std::string_view text, Vec4& out) {
  if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return false;
  // Alpha starts at 1, so the form without alpha digits is opaque.
  float channels[4] = {0, 0, 0, 1};
  // Reads two digits per round: 7 characters give three rounds and 9 give four. "#FF8000" becomes
  // 255/255 = 1, 128/255 = about 0.502 and 0, with the preset alpha of 1.
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int hi = hexDigit(text[1 + i * 2]);
    const int lo = hexDigit(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  // Written only after every digit has passed, so a refused text leaves `out` as it was.
  out = Vec4(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

// Turns a value into a query without looking anything up. Null is refused here with the "expected"
// message, so check deals with null before calling. After a failure the query may be partly
// filled.
bool FieldType::parseReference(const nlohmann::json& value, ReferenceContext::Query& query, std::string& why) const {
  query = {};
  // The query points at this type and must not outlive it. A reference context can use it to test
  // whether a component fits the field.
  query.field = this;
  switch (kind_) {
    case Kind::ObjectRef: query.kind = ReferenceContext::Kind::Object; break;
    case Kind::TransformRef: query.kind = ReferenceContext::Kind::Transform; break;
    case Kind::ComponentRef: query.kind = ReferenceContext::Kind::Component; break;
    default: why = "not a reference"; return false;
  }
  if (value.is_string()) {
    query.path = value.get<std::string>();
  } else if (value.is_object() && kind_ == Kind::ComponentRef) {
    if (!checkKeys(value, {"object", "component"}, why)) return false;
    // The key is tested first because operator[] on a const JSON object requires it to exist.
    if (!value.contains("object") || !value["object"].is_string()) {
      why = "a component reference needs \"object\": path";
      return false;
    }
    query.path = value["object"].get<std::string>();
    if (value.contains("component")) {
      if (!value["component"].is_string()) {
        why = "\"component\" must be a type name";
        return false;
      }
      query.componentName = value["component"].get<std::string>();
    }
  } else {
    why = "expected " + describe() + " as a path" +
          (kind_ == Kind::ComponentRef ? " or {\"object\": path, \"component\": type}" : "") + ", got " + quote(value);
    return false;
  }
  if (query.path.empty()) {
    why = "empty path";
    return false;
  }
  return true;
}

bool FieldType::check(const nlohmann::json& v, const FieldContext& context, std::string& why) const {
  // Returns false so that a case can write `test || expected(...)`, which fills `why` and fails in
  // one expression.
  auto expected = [&](const std::string& what) {
    why = "expected " + what + ", got " + quote(v);
    return false;
  };
  switch (kind_) {
    case Kind::Bool:
      return v.is_boolean() || expected("bool");
    case Kind::Int: {
      if (!v.is_number_integer()) return expected("int");
      // Values above the signed range must be refused before the conversion: 18446744073709551615
      // would turn into -1 and could then pass the range test.
      if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(LLONG_MAX)) {
        return expected("int in " + std::to_string(min_) + ".." + std::to_string(max_));
      }
      const long long n = v.get<long long>();
      if (n < min_ || n > max_) return expected("int in " + std::to_string(min_) + ".." + std::to_string(max_));
      return true;
    }
    case Kind::Float:
      if (!v.is_number()) return expected("float");
      return isGameNumber(v) || expected("float, finite and within a float's range");
    case Kind::String:
      return v.is_string() || expected("string");
    case Kind::Vec2:
      return isNumberArray(v, 2) || expected("Vec2 [x, y] of finite floats");
    case Kind::Vec3:
      return isNumberArray(v, 3) || expected("Vec3 [x, y, z] of finite floats");
    case Kind::Vec4: {
      Vec4 colour;
      if (isNumberArray(v, 4)) return true;
      // The parsed colour is thrown away; only whether the text parses matters here.
      if (v.is_string() && parseColour(v.get<std::string>(), colour)) return true;
      return expected("Vec4 [x, y, z, w] or colour \"#RRGGBB\"/\"#RRGGBBAA\"");
    }
    case Kind::Euler:
      return isNumberArray(v, 3) || expected("Euler angles [pitch, yaw, roll] in degrees");
    case Kind::Enum: {
      if (v.is_string()) {
        if (enumTable_->valueOf(v.get<std::string>())) return true;
        why = quote(v) + " is not a value of " + enumTable_->name() + " (" + enumTable_->listNames() + ")";
        return false;
      }
      if (v.is_number_integer()) {
        const long long n = v.get<long long>();
        // The range test guards the cast: 4294967296 would be narrowed to 0 and could match a
        // named value.
        if (n >= INT_MIN && n <= INT_MAX && enumTable_->contains(static_cast<int>(n))) return true;
        why = quote(v) + " is not a value of " + enumTable_->name() + " (" + enumTable_->listNames() + ")";
        return false;
      }
      return expected(enumTable_->name() + " value name");
    }
    case Kind::LayerMask: {
      // A bare integer is the whole bit mask, while a number inside a list is one layer: 5 stands
      // for bits 0 and 2, but [5] for layer 5. An empty list passes.
      if (v.is_number_integer()) {
        if (v.is_number_unsigned() || v.get<long long>() >= 0) {
          if (v.get<std::uint64_t>() <= 0xFFFFFFFFull) return true;
        }
        return expected("layer mask 0..0xFFFFFFFF");
      }
      if (!v.is_array()) return expected("layer mask (an int, or a list of layer names or numbers)");
      for (const auto& e : v) {
        if (e.is_number_integer()) {
          const long long n = e.get<long long>();
          if (n < 0 || n >= TagsAndLayers::kLayerCount) {
            why = "layer " + quote(e) + " is not 0..31";
            return false;
          }
        } else if (e.is_string()) {
          if (!context.layers || !context.layers->layerIndex(e.get<std::string>())) {
            why = "unknown layer name " + quote(e);
            return false;
          }
        } else {
          why = "expected a layer name or number, got " + quote(e);
          return false;
        }
      }
      return true;
    }
    case Kind::List: {
      if (!v.is_array()) return expected(describe(context.registry));
      // Stops at the first bad element. Nested lists chain their prefixes, so a bad second item in
      // the first inner list reads "[0]: [1]: ...".
      for (std::size_t i = 0; i < v.size(); ++i) {
        std::string inner;
        if (!element_->check(v[i], context, inner)) {
          why = "[" + std::to_string(i) + "]: " + inner;
          return false;
        }
      }
      return true;
    }
    case Kind::ObjectRef:
    case Kind::TransformRef:
    case Kind::ComponentRef: {
      if (v.is_null()) return true;
      ReferenceContext::Query query;
      if (!parseReference(v, query, why)) return false;
      // Only the object form of a component reference gives a name. Its existence and fit are
      // tested before the path is looked up, so a wrong type is reported first if both are wrong.
      if (!query.componentName.empty()) {
        const ComponentType* named = context.registry ? context.registry->find(query.componentName) : nullptr;
        if (!named) {
          why = "unknown component type '" + query.componentName + "'";
          return false;
        }
        if (!fitsType(*named)) {
          why = query.componentName + " is not a " +
                (context.registry ? context.registry->nameOf(componentType_) : std::string("fitting component"));
          return false;
        }
      }
      if (!context.references) {
        why = "references cannot be resolved here";
        return false;
      }
      return context.references->check(query, why);
    }
    case Kind::Binding:
      return checkBinding(v, context, why);
  }
  return false;
}

// Checks the calls in order and stops at the first fault. Null counts as no calls. Within an entry
// the steps build on each other: values are read only after their JSON kind was tested, and
// parameters only once the operation is known.
bool FieldType::checkBinding(const nlohmann::json& v, const FieldContext& context, std::string& why) const {
  if (v.is_null()) return true;
  if (!v.is_array()) {
    why = "expected a list of {\"object\", \"component\", \"op\", \"arg\"} calls, got " + quote(v);
    return false;
  }
  for (std::size_t i = 0; i < v.size(); ++i) {
    const auto& entry = v[i];
    auto fail = [&](const std::string& what) {
      why = "[" + std::to_string(i) + "]: " + what;
      return false;
    };
    if (!entry.is_object()) return fail("expected {\"object\", \"component\", \"op\", \"arg\"}, got " + quote(entry));
    std::string keyProblem;
    if (!checkKeys(entry, {"object", "component", "op", "arg", "args"}, keyProblem)) return fail(keyProblem);
    if (!entry.contains("object") || !entry["object"].is_string()) return fail("needs \"object\": path");
    if (!entry.contains("component") || !entry["component"].is_string()) return fail("needs \"component\": type");
    if (!entry.contains("op") || !entry["op"].is_string()) return fail("needs \"op\": operation name");
    if (entry.contains("arg") && entry.contains("args")) return fail("give \"arg\" or \"args\", not both");
    const std::string componentName = entry["component"].get<std::string>();
    const std::string opName = entry["op"].get<std::string>();
    const ComponentType* type = context.registry ? context.registry->find(componentName) : nullptr;
    if (!type) return fail("unknown component type '" + componentName + "'");
    const OpInfo* op = type->op(opName);
    if (!op) {
      std::string names;
      for (const OpInfo& o : type->ops()) names += (names.empty() ? "" : ", ") + o.name;
      return fail("'" + opName + "' is not an operation of " + componentName + " (" +
                  (names.empty() ? "it has none" : names) + ")");
    }
    // Stays null only if neither key is given. An explicit "arg": null becomes [null], one
    // argument that a reference parameter accepts, while "args": null is refused.
    nlohmann::json args;
    if (entry.contains("arg")) {
      // Wrapped so that both spellings share the checks below. "arg": [1, 2] is therefore one list
      // argument, while "args": [1, 2] is two arguments.
      args = nlohmann::json::array({entry["arg"]});
    } else if (entry.contains("args")) {
      if (!entry["args"].is_array()) return fail("\"args\" must be a list");
      args = entry["args"];
    }
    if (args.is_null()) {
      // No argument of its own: the entry takes what the event passes, which must fit exactly.
      bool fits = op->params.size() == eventArgs_.size();
      for (std::size_t k = 0; fits && k < op->params.size(); ++k) fits = op->params[k].sameAs(eventArgs_[k]);
      if (!fits) {
        // An empty parameter list can only fail because the event passes something, so params[0]
        // exists on the line after this. With "args": [] the same operation passes, as 0 arguments
        // match 0 parameters.
        if (op->params.empty()) return fail(opName + " takes no argument but the event passes one");
        return fail(opName + " needs \"arg\" (" + op->params[0].describe(context.registry) + ")");
      }
    } else {
      // The counts must agree before the loop uses one index for both lists.
      if (args.size() != op->params.size()) {
        return fail(opName + " takes " + std::to_string(op->params.size()) + " argument(s), got " +
                    std::to_string(args.size()));
      }
      for (std::size_t k = 0; k < args.size(); ++k) {
        std::string inner;
        if (!op->params[k].check(args[k], context, inner)) return fail("argument of " + opName + ": " + inner);
      }
    }
    ReferenceContext::Query query;
    // No field is set on this query, as the entry itself names the component type. The target is
    // looked up last, once the call is known to be well formed.
    query.kind = ReferenceContext::Kind::Component;
    query.path = entry["object"].get<std::string>();
    query.componentName = componentName;
    if (query.path.empty()) return fail("empty path");
    if (!context.references) return fail("references cannot be resolved here");
    std::string inner;
    if (!context.references->check(query, inner)) return fail(inner);
  }
  return true;
}

}  // namespace engine
