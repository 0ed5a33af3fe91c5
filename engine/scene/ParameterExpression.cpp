/*
 * Evaluates arithmetic over named JSON parameters and writes the results back into a JSON tree.
 * substitute walks the tree and hands the text after a leading dollar sign to evaluate, which
 * copies the value of a lone name and gives everything else to a recursive descent parser working
 * in doubles. In the parser, expression, term and factor run from the loosest to the tightest
 * binding and share one read position and one error text.
 */
#include "engine/scene/ParameterExpression.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Keeps a view of the text and a reference to the parameters, so both must outlive it. The
// position only moves forward, so one instance serves one run.
class Parser {
 public:
  Parser(std::string_view text, const nlohmann::json& parameters) : text_(text), parameters_(parameters) {}

  bool run(double& out, std::string& why) {
    if (!expression(out)) {
      why = error_;
      return false;
    }
    skipSpace();
    // Text left after a complete expression is an error: "2 3" stops after the 2 and reports
    // "unexpected '3'".
    if (pos_ != text_.size()) {
      why = "unexpected '" + std::string(text_.substr(pos_)) + "'";
      return false;
    }
    return true;
  }

 private:
  void skipSpace() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  bool eat(char c) {
    skipSpace();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }
  bool expression(double& out) {
    if (!term(out)) return false;
    // Folding into out from the left makes the operators left associative: "8 - 3 - 2" goes 8, 5,
    // 3.
    while (true) {
      if (eat('+')) {
        double rhs;
        if (!term(rhs)) return false;
        out += rhs;
      } else if (eat('-')) {
        double rhs;
        if (!term(rhs)) return false;
        out -= rhs;
      } else {
        return true;
      }
    }
  }
  bool term(double& out) {
    if (!factor(out)) return false;
    while (true) {
      if (eat('*')) {
        double rhs;
        if (!factor(rhs)) return false;
        out *= rhs;
      } else if (eat('/')) {
        double rhs;
        if (!factor(rhs)) return false;
        // Tested first because dividing doubles by zero would give infinity or NaN instead of an
        // error.
        if (rhs == 0) return fail("division by zero");
        out /= rhs;
      } else {
        return true;
      }
    }
  }
  bool factor(double& out) {
    skipSpace();
    if (eat('-')) {
      if (!factor(out)) return false;
      out = -out;
      return true;
    }
    if (eat('(')) {
      if (!expression(out)) return false;
      if (!eat(')')) return fail("missing ')'");
      return true;
    }
    if (pos_ >= text_.size()) return fail("expression ends too early");
    const char c = text_[pos_];
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      // strtod needs a terminated string, which a view does not promise, so the rest is copied.
      // The end pointer then tells how far to advance; "2e3" is taken whole as 2000.
      const std::string rest(text_.substr(pos_));
      char* end = nullptr;
      out = std::strtod(rest.c_str(), &end);
      if (end == rest.c_str()) return fail("bad number");
      pos_ += static_cast<std::size_t>(end - rest.c_str());
      return true;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) ++pos_;
      const std::string name(text_.substr(start, pos_ - start));
      if (!parameters_.is_object() || !parameters_.contains(name)) return fail("unknown parameter '" + name + "'");
      // Reading a const object with operator[] requires the key to exist, which the contains test
      // has just ensured.
      const auto& value = parameters_[name];
      if (!value.is_number()) return fail("parameter '" + name + "' is not a number");
      out = value.get<double>();
      return true;
    }
    return fail(std::string("unexpected '") + c + "'");
  }

  std::string_view text_;
  const nlohmann::json& parameters_;
  std::size_t pos_ = 0;
  std::string error_;
};

bool isName(std::string_view text) {
  if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
  for (char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

}  // namespace

bool ParameterExpression::evaluate(std::string_view text, const nlohmann::json& parameters, nlohmann::json& out,
                                   std::string& why) {
  std::string_view trimmed = text;
  while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.front()))) trimmed.remove_prefix(1);
  while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back()))) trimmed.remove_suffix(1);
  // A lone name keeps its JSON type, so it may yield a string, list or object; the parser accepts
  // numbers only.
  if (isName(trimmed)) {
    const std::string name(trimmed);
    if (!parameters.is_object() || !parameters.contains(name)) {
      why = "unknown parameter '" + name + "'";
      return false;
    }
    out = parameters[name];
    return true;
  }
  double value = 0;
  Parser parser(trimmed, parameters);
  if (!parser.run(value, why)) return false;
  // Whole results stay integers so they also fit int fields.
  if (std::floor(value) == value && std::fabs(value) < 1e15) {
    // The bound keeps the cast within long long and excludes infinity, which also equals its own
    // floor. With width 4, "width / 2" gives the integer 2; with width 5 it gives 2.5.
    out = static_cast<long long>(value);
  } else {
    out = value;
  }
  return true;
}

bool ParameterExpression::substitute(nlohmann::json& value, const nlohmann::json& parameters, std::string& where,
                                     std::string& why) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (text.size() >= 2 && text[0] == '$' && text[1] == '$') {
      value = text.substr(1);
      return true;
    }
    if (!text.empty() && text[0] == '$') {
      // A separate result is needed because text refers to the string inside value and is still
      // used for the message.
      nlohmann::json result;
      if (!evaluate(std::string_view(text).substr(1), parameters, result, why)) {
        why = "'" + text + "': " + why;
        return false;
      }
      value = std::move(result);
    }
    return true;
  }
  if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) {
      // On failure each level puts its own step in front while the recursion unwinds, so a bad
      // second item of "size" is reported as ".size[1]".
      if (!substitute(value[i], parameters, where, why)) {
        where.insert(0, std::string("[").append(std::to_string(i)).append("]"));
        return false;
      }
    }
    return true;
  }
  if (value.is_object()) {
    for (auto& [key, inner] : value.items()) {
      if (!substitute(inner, parameters, where, why)) {
        where.insert(0, std::string(".").append(key));
        return false;
      }
    }
  }
  return true;
}

}  // namespace engine
