#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Prefab parameters in use: a string value "$name" is replaced by the
// parameter's value (of any JSON type); "$width / 2 - 0.1" is arithmetic over
// numeric parameters (+ - * / and parentheses). "$$" starts a literal "$".
class ParameterExpression {
 public:
  /// `text` without its leading "$". False with `why` on an unknown name or bad syntax.
  static bool evaluate(std::string_view text, const nlohmann::json& parameters, nlohmann::json& out, std::string& why);
  /// Replaces every "$..." string inside `value`; `where` names the spot of the first failure.
  static bool substitute(nlohmann::json& value, const nlohmann::json& parameters, std::string& where, std::string& why);
};

}  // namespace engine
