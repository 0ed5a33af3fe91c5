/*
 * Compiles a vertex and a fragment shader, links them into a program and sets its uniforms by
 * name. build() finishes the new program before it drops the old one, so a failed rebuild leaves
 * the previous program and its cached locations usable. The setters find their uniform through
 * location(), which asks the driver once per name. They write to whichever program is current, so
 * use() must come first.
 */
#include "engine/render/GlShader.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <vector>

namespace engine {

namespace {

// Returns 0 on failure, with the log in error and the failed shader already deleted.
unsigned int compile(GLenum type, const std::string& source, const std::string& name, std::string& error) {
  const GLuint s = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The length counts the closing zero. When there is no log, the one zeroed byte still makes a
    // valid empty string.
    std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, log.data());
    error = name + (type == GL_VERTEX_SHADER ? " vertex shader: " : " fragment shader: ") + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlShader::~GlShader() {
  if (program_) glDeleteProgram(program_);
}

bool GlShader::build(const std::string& name, const std::string& vertex, const std::string& fragment,
                     std::string& error, const std::string& defines) {
  // GLSL wants the version line ahead of any other code. The defines must end in a newline, or the
  // first source line would run into the last of them.
  const std::string header = "#version 330 core\n" + defines;
  const GLuint vs = compile(GL_VERTEX_SHADER, header + vertex, name, error);
  if (!vs) return false;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, header + fragment, name, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  // Fixed attribute slots shared by every mesh layout.
  glBindAttribLocation(p, 0, "aPosition");
  glBindAttribLocation(p, 1, "aNormal");
  glBindAttribLocation(p, 2, "aUv");
  glBindAttribLocation(p, 3, "aColor");
  // Attribute bindings take effect only when linking, so they have to be set before this call.
  glLinkProgram(p);
  // Still attached, the shaders are only marked here; GL frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
    glGetProgramInfoLog(p, len, nullptr, log.data());
    error = name + " link: " + log.data();
    glDeleteProgram(p);
    return false;
  }
  if (program_) glDeleteProgram(program_);
  program_ = p;
  // Locations belong to one linked program, and the old numbers could hit other uniforms in the
  // new one.
  locations_.clear();
  return true;
}

void GlShader::use() const { glUseProgram(program_); }

int GlShader::location(const char* name) {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  const int loc = glGetUniformLocation(program_, name);
  // A -1 is cached too. GL ignores writes to location -1, so setting a uniform the program lacks
  // does nothing.
  locations_.emplace(name, loc);
  return loc;
}

void GlShader::set(const char* name, int v) { glUniform1i(location(name), v); }
void GlShader::set(const char* name, float v) { glUniform1f(location(name), v); }
void GlShader::set(const char* name, const Vec2& v) { glUniform2fv(location(name), 1, glm::value_ptr(v)); }
void GlShader::set(const char* name, const Vec3& v) { glUniform3fv(location(name), 1, glm::value_ptr(v)); }
void GlShader::set(const char* name, const Vec4& v) { glUniform4fv(location(name), 1, glm::value_ptr(v)); }
// GL_FALSE means no transposing, since glm already stores matrices column by column as GL expects.
void GlShader::set(const char* name, const Mat4& m) { glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(m)); }
void GlShader::set(const char* name, const glm::mat3& m) {
  glUniformMatrix3fv(location(name), 1, GL_FALSE, glm::value_ptr(m));
}
void GlShader::setArray(const char* name, const Vec4* values, int count) {
  // With a count of 0, values is not touched and may be null.
  if (count > 0) glUniform4fv(location(name), count, glm::value_ptr(values[0]));
}

}  // namespace engine
