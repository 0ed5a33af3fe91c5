#pragma once

#include <string>
#include <unordered_map>

#include "engine/core/MathTypes.h"

namespace engine {

// A linked GLSL program with cached uniform locations. Sources are written in
// the common subset of GLSL 3.30 and GLSL ES 3.00; build() puts the version
// line (and any defines) in front.
class GlShader {
 public:
  GlShader() = default;
  ~GlShader();
  GlShader(const GlShader&) = delete;
  GlShader& operator=(const GlShader&) = delete;

  /// `defines` is inserted after the version line ("#define SHADOWS 1\n"). False with the compiler log on failure.
  bool build(const std::string& name, const std::string& vertex, const std::string& fragment, std::string& error,
             const std::string& defines = "");
  void use() const;
  unsigned int id() const { return program_; }

  /// -1 when the program has no such active uniform.
  int location(const char* name);
  void set(const char* name, int v);
  void set(const char* name, float v);
  void set(const char* name, const Vec2& v);
  void set(const char* name, const Vec3& v);
  void set(const char* name, const Vec4& v);
  void set(const char* name, const Mat4& m);
  void set(const char* name, const glm::mat3& m);
  void setArray(const char* name, const Vec4* values, int count);

 private:
  unsigned int program_ = 0;
  std::unordered_map<std::string, int> locations_;
};

}  // namespace engine
