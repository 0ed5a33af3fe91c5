/*
 * Draws a world with OpenGL: one spot light's shadow map, each camera's view into a scaled scene
 * buffer, the post look, then canvases and the overlay at window size. render() does nothing until
 * initialize() has succeeded. Within a frame the order matters, because the steps hand results on
 * through members: rooms feed batches and lights, lights pick the shadow caster, and the shadow
 * pass may still turn shadows off before the cameras choose shader variants. Renderers and batches
 * become DrawEntry lists, which are culled, sorted and drawn with the smallest fitting variant.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/ContentDirectory.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/CanvasRenderer.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/FogEffect.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Frustum.h"
#include "engine/render/GlMesh.h"
#include "engine/render/GlRenderTarget.h"
#include "engine/render/GlShader.h"
#include "engine/render/GlTexture.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderShaders.h"
#include "engine/render/RoomVisibility.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/StaticBatcher.h"
#include "engine/render/TextLayout.h"
#include "engine/render/UiPainter.h"
#include "engine/render/Window.h"
#include "engine/ui/UiDrawList.h"


namespace engine {

namespace {

constexpr int kMaxLights = 8;
// A variant key holds these flags in its low four bits and the light count above them. Shadows and
// specular with three lights give 1 + 4 + (3 << 4) = 53. A further flag would need kLightShift
// raised, or it would collide with the count.
constexpr int kShadows = 1, kSoftShadows = 2, kSpecular = 4, kEncodeSqrt = 8;
constexpr int kLightShift = 4;
// Shader variants exist for these light counts; a draw uses the smallest that holds its lights, padded with black ones.
constexpr std::array<int, 7> kLightBuckets = {0, 1, 2, 3, 4, 6, 8};

// Relies on the buckets being in ascending order: 5 lights give 6, and 7 give 8. A count above the
// last bucket falls back to kMaxLights, which is also the size of the shader's light arrays.
int lightBucket(int lights) {
  for (int b : kLightBuckets) {
    if (b >= lights) return b;
  }
  return kMaxLights;
}

// Colours in the API are sRGB as picked; lighting works in linear light.
Vec3 toLinear(const Vec3& c) { return glm::pow(glm::max(c, Vec3(0)), Vec3(2.2f)); }

}  // namespace

// A forward shader variant with its uniform locations looked up once.
struct Renderer::ForwardProgram {
  GlShader shader;
  // A location stays -1 when the variant has no such uniform, for example the shadow matrix
  // without SHADOWS. GL ignores writes to -1, so most setters below need no check.
  int model = -1, normalMatrix = -1, viewProj = -1, color = -1, emission = -1, specular = -1, shininess = -1;
  int textured = -1, worldUv = -1, texScale = -1, ambient = -1, cameraPos = -1;
  int lightPos = -1, lightColor = -1, lightDir = -1, lightCone = -1;
  int shadowMatrix = -1, shadowTexel = -1, receiveShadows = -1, fogColor = -1, fogParams = -1, encode = -1;
  // Uniform state lives in each program: what it last received, so switching variants re-sends only what changed.
  long passSerial = -1;
  // Needed beside the stored material: a first material that equals a default-constructed one
  // would otherwise look as if it had been sent already.
  bool hasMaterial = false;
  Material material;
  // The -1 is no light index, so the first comparison with a real selection differs, even when
  // that selection is empty.
  std::vector<int> lights{-1};

  bool build(const std::string& name, const std::string& defines, std::string& error) {
    if (!shader.build(name, RenderShaders::kForwardVertex, RenderShaders::kForwardFragment, error,
                      "#define MAX_LIGHTS " + std::to_string(kMaxLights) + "\n" + defines)) {
      return false;
    }
    const GLuint p = shader.id();
    auto loc = [&](const char* n) { return glGetUniformLocation(p, n); };
    model = loc("uModel");
    normalMatrix = loc("uNormalMatrix");
    viewProj = loc("uViewProj");
    color = loc("uColor");
    emission = loc("uEmission");
    specular = loc("uSpecular");
    shininess = loc("uShininess");
    textured = loc("uTextured");
    worldUv = loc("uWorldUv");
    texScale = loc("uTexScale");
    ambient = loc("uAmbient");
    cameraPos = loc("uCameraPos");
    lightPos = loc("uLightPos");
    lightColor = loc("uLightColor");
    lightDir = loc("uLightDir");
    lightCone = loc("uLightCone");
    shadowMatrix = loc("uShadowMatrix");
    shadowTexel = loc("uShadowTexel");
    receiveShadows = loc("uReceiveShadows");
    fogColor = loc("uFogColor");
    fogParams = loc("uFogParams");
    encode = loc("uEncode");
    // Sampler units are uniform state of the program in use, so it must be made current first.
    // They are set just once: the surface texture on unit 0, the shadow map on unit 2, where
    // drawCamera binds it.
    shader.use();
    glUniform1i(loc("uAlbedo"), 0);
    glUniform1i(loc("uShadowMap"), 2);
    return true;
  }
};

Renderer::Renderer(Window& window) : window_(window) {}

// The GL context must still be current here, as it must for the other GL objects this class owns.
Renderer::~Renderer() {
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

// initialized_ is set as the very last step, so a failure anywhere before it leaves render() doing
// nothing. A call after success returns at once.
bool Renderer::initialize(std::string& error) {
  if (initialized_) return true;
  if (!window_.isOpen()) {
    error = "the renderer needs an open window";
    return false;
  }
  fonts_ = std::make_unique<FontLibrary>(contentDirectory());
  sprites_ = std::make_unique<SpriteLibrary>(contentDirectory());
  // The plainest and the fullest variant, so that a shader which does not
  // build fails here; the fullest is let go again, as most levels never draw
  // with it. The rest are built as they come into use.
  if (!forwardProgram(kEncodeSqrt, &error)) return false;
  // All four flags with eight lights make the key 15 + 128 = 143.
  const int fullest = kShadows | kSoftShadows | kSpecular | kEncodeSqrt | (kMaxLights << kLightShift);
  if (!forwardProgram(fullest, &error)) return false;
  forward_.erase(fullest);
  batcher_ = std::make_unique<StaticBatcher>();
  rooms_ = std::make_unique<RoomVisibility>();
  shadowShader_ = std::make_unique<GlShader>();
  if (!shadowShader_->build("shadow", RenderShaders::kShadowVertex, RenderShaders::kShadowFragment, error)) return false;
  if (!postProgram(false, error)) return false;

  // Surface textures: generated once, a few tens of milliseconds in all.
  for (int k = 0; k < static_cast<int>(textures_.size()); ++k) {
    const auto kind = static_cast<TextureKind>(k);
    textures_[static_cast<std::size_t>(k)] = std::make_unique<GlTexture>();
    // Slot 0 holds one white texel. applyMaterial binds it for untextured materials, so the albedo
    // sampler has a valid texture even when uTextured is 0.
    if (kind == TextureKind::None) {
      TextureImage white(1, 1);
      white.rgba = {255, 255, 255, 255};
      textures_[0]->uploadRgba(white, false, GlTexture::Wrap::Repeat);
    } else {
      textures_[static_cast<std::size_t>(k)]->uploadRgba(ProceduralTextures::generate(kind, 256, 1), false,
                                                          kind == TextureKind::Blood ? GlTexture::Wrap::Clamp : GlTexture::Wrap::Repeat);
    }
  }
  painter_ = std::make_unique<UiPainter>(*fonts_, *sprites_);
  if (!painter_->initialize(error)) return false;
  canvases_ = std::make_unique<CanvasRenderer>(*painter_);
  scene_ = std::make_unique<GlRenderTarget>();
  final_ = std::make_unique<GlRenderTarget>();
  shadowMap_ = std::make_unique<GlRenderTarget>();
  // Core profiles refuse to draw without a vertex array bound, even though the full-screen
  // triangle reads no attributes.
  glGenVertexArrays(1, &emptyVao_);
  if (glGetError() != GL_NO_ERROR) {
    error = "OpenGL reported an error while the renderer started";
    return false;
  }
  initialized_ = true;
  return true;
}

void Renderer::releaseOtherLevels(const QualityProfile& quality, int encodeBit) {
  // Variants that this level and gamma never draw with (another level's
  // specular or soft shadows, another gamma's encoding) were built for a
  // setting that was left: a few megabytes each in a software GL, so they go.
  // Those of the torch on and off stay, as the torch switches often.
  auto unused = [&](int features) {
    // Specular has to match exactly, but a missing soft-shadow bit is no reason to drop a variant:
    // at a soft level, frames without a shadow light draw with variants that lack it. Only the
    // opposite case, soft variants at a level without them, goes.
    return ((features & kSpecular) != 0) != quality.specular || ((features & kSoftShadows) && !quality.softShadows) ||
           (features & kEncodeSqrt) != encodeBit;
  };
  for (auto it = forward_.begin(); it != forward_.end();) it = unused(it->first) ? forward_.erase(it) : std::next(it);
  // The record of prepared sets must be trimmed along with the programs. Otherwise
  // prepareForwardPrograms would take a returning level for ready, and its variants would be
  // compiled in the middle of drawing.
  for (auto it = preparedFeatures_.begin(); it != preparedFeatures_.end();) {
    it = unused(*it) ? preparedFeatures_.erase(it) : std::next(it);
  }
}

GlShader* Renderer::postProgram(bool calibrated, std::string& error) {
  // The calibrated variant is built when a player first moves the brightness off 1.
  std::unique_ptr<GlShader>& slot = post_[calibrated ? 1 : 0];
  if (slot) return slot.get();
  auto shader = std::make_unique<GlShader>();
  if (!shader->build(calibrated ? "post calibrated" : "post", RenderShaders::kFullscreenVertex, RenderShaders::kPostFragment, error,
                     calibrated ? "#define CALIBRATE 1\n" : "")) {
    return nullptr;
  }
  shader->use();
  shader->set("uScene", 0);
  slot = std::move(shader);
  return slot.get();
}

void Renderer::prepareForwardPrograms(int features, int maxLights) {
  // Every light count of the features this frame draws with, up to the
  // level's most lights per object, built when they first come into use (a
  // level chosen, the torch switched off), so that the frames after never
  // stall on a variant. Only what can be drawn is built: each variant holds
  // megabytes in a software GL driver.
  const int top = lightBucket(std::clamp(maxLights, 1, kMaxLights));
  // A repeated set fails to insert and returns here, so later passes pay for a single lookup. With
  // a limit of 5 lights, top is 6 and the loop builds the variants for 0, 1, 2, 3, 4 and 6.
  if (!preparedFeatures_.insert(features | (top << kLightShift)).second) return;
  for (int lights : kLightBuckets) {
    if (lights <= top) forwardProgram(features | (lights << kLightShift));
  }
}

// Finds a variant by its key or compiles it on first use. A failed build is stored as null, so
// that it is not compiled again for each draw; callers must be ready for null.
Renderer::ForwardProgram* Renderer::forwardProgram(int features, std::string* error) {
  auto it = forward_.find(features);
  if (it != forward_.end()) return it->second.get();
  std::string defines;
  if (features & kShadows) defines += "#define SHADOWS 1\n";
  if (features & kSoftShadows) defines += "#define SOFT_SHADOWS 1\n";
  if (features & kSpecular) defines += "#define SPECULAR 1\n";
  if (features & kEncodeSqrt) defines += "#define ENCODE_SQRT 1\n";
  defines += "#define LIGHT_COUNT " + std::to_string(features >> kLightShift) + "\n";
  auto program = std::make_unique<ForwardProgram>();
  std::string message;
  if (!program->build("forward " + std::to_string(features), defines, message)) {
    if (error) *error = message;
    forward_.emplace(features, nullptr);
    return nullptr;
  }
  return forward_.emplace(features, std::move(program)).first->second.get();
}

// The cache is keyed by address but holds the mesh weakly, so it keeps no mesh alive. If a mesh is
// freed and a new one lands at the same address, the weak pointer has expired or differs, and a
// fresh GPU copy is made. A changed version only uploads again into the existing copy.
const GlMesh* Renderer::gpuMesh(const std::shared_ptr<const Mesh>& mesh, int& triangles) {
  CachedMesh& c = meshCache_[mesh.get()];
  if (!c.gpu || c.mesh.expired() || c.mesh.lock() != mesh) {
    c.mesh = mesh;
    c.gpu = std::make_unique<GlMesh>();
    c.gpu->upload(*mesh);
  } else if (c.gpu->uploadedVersion() != mesh->version()) {
    c.gpu->upload(*mesh);
  }
  triangles = mesh->triangleCount();
  return c.gpu.get();
}

// A renderer's own mesh wins over its primitive type. Primitives are uploaded on first use and
// shared by the renderers of that type, with the triangle count kept beside them.
// PrimitiveType::None and out-of-range values give null, which means there is nothing to draw.
const GlMesh* Renderer::gpuMesh(const MeshRenderer& r, int& triangles) {
  if (r.mesh) return gpuMesh(r.mesh, triangles);
  const auto type = static_cast<std::size_t>(r.primitive);
  if (r.primitive == PrimitiveType::None || type >= primitives_.size()) return nullptr;
  static_assert(static_cast<int>(PrimitiveType::Sphere) < 7);
  auto& slot = primitives_[type];
  if (!slot) {
    const std::shared_ptr<Mesh> m = PrimitiveMesh::create(r.primitive);
    slot = std::make_unique<GlMesh>();
    slot->upload(*m);
    primitiveTriangles_[type] = m->triangleCount();
  }
  triangles = primitiveTriangles_[type];
  return slot.get();
}

// Frees the GPU copies of meshes that no longer exist; copies of living meshes stay, whether they
// were drawn lately or not.
void Renderer::sweepMeshCache() {
  for (auto it = meshCache_.begin(); it != meshCache_.end();) {
    it = it->second.mesh.expired() ? meshCache_.erase(it) : std::next(it);
  }
}

// Fills lights_ and lightComponents_ in step, so one index, shadowLight_ included, is valid in
// both. The shadow goes to the spot light nearest the reference camera that asks for one; on equal
// distance the light enabled earlier keeps it. Without a camera, or at a level without shadows,
// shadowLight_ stays -1.
void Renderer::collectLights(World& world, const Camera* reference, const QualityProfile& quality) {
  lights_.clear();
  lightComponents_.clear();
  shadowLight_ = -1;
  const RenderRegistry& registry = world.service<RenderRegistry>();
  const Vec3 eye = reference ? reference->transform().position() : Vec3(0);
  float best = INFINITY;
  for (const Light* l : registry.lights()) {
    // A light with no intensity or an all-black colour adds nothing, so it must not take one of an
    // object's few light places.
    if (l->intensity <= 0.0f || (l->color.x <= 0 && l->color.y <= 0 && l->color.z <= 0)) continue;
    FrameLight f = FrameLight::from(*l);
    // Intensity is applied after the conversion to linear light, so doubling it doubles the light.
    // Multiplying the sRGB colour first would make it about 4.6 times as strong (2 to the power
    // 2.2).
    f.color = toLinear(Vec3(l->color)) * std::max(0.0f, l->intensity);
    if (l->type != LightType::Directional) f.areas = rooms_->litBy(f.position, f.range);
    if (l->shadows && l->type == LightType::Spot && quality.shadowResolution > 0 && reference) {
      const Vec3 d = f.position - eye;
      const float d2 = glm::dot(d, d);
      if (d2 < best) {
        best = d2;
        shadowLight_ = static_cast<int>(lights_.size());
      }
    }
    lights_.push_back(f);
    lightComponents_.push_back(l);
  }
  // Marked after the loop, because a later light may still turn out to be nearer.
  if (shadowLight_ >= 0) lights_[static_cast<std::size_t>(shadowLight_)].shadowed = true;
}

// Renders depth as seen from the chosen light and leaves shadowMatrix_ and shadowTexel_ for the
// camera passes. shadowLight_ must be a valid index, and the batches and rooms must be up to date
// for this frame.
void Renderer::renderShadowMap(World& world, const QualityProfile& quality) {
  const Light& light = *lightComponents_[static_cast<std::size_t>(shadowLight_)];
  const FrameLight& f = lights_[static_cast<std::size_t>(shadowLight_)];
  const int res = std::clamp(quality.shadowResolution, 128, 4096);
  if (!shadowMap_->ensure(GlRenderTarget::Kind::ShadowDepth, res, res)) {
    // Without a target the frame carries on unshadowed: drawCamera reads this flag when it chooses
    // its variants.
    shadowsThisFrame_ = false;
    return;
  }
  const Transform& t = light.transform();
  // The map covers two degrees more than the cone, one on each side, so the lit edge does not fall
  // on the map's border: a 60 degree spot gets 62. The upper limit keeps clear of 180 degrees,
  // where a perspective projection breaks down.
  const float fov = std::clamp(light.spotAngle + 2.0f, 2.0f, 170.0f);
  const float farPlane = f.range;
  // The near plane grows with the range to save depth precision: a range of 20 gives 0.1, while
  // ranges of 10 and below give 0.05.
  const float nearPlane = std::max(0.05f, farPlane * 0.005f);
  const Mat4 viewProj = glm::perspective(fov * math::kDeg2Rad, 1.0f, nearPlane, farPlane) * Camera::viewMatrixFor(t.position(), t.rotation());
  // Scales first, then shifts, which takes -1..1 to 0..1 on all three axes: -1 becomes 0 and 1
  // becomes 1. Only the lookup matrix gets this; the map itself is drawn with plain viewProj.
  const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  shadowMatrix_ = bias * viewProj;
  shadowTexel_ = 1.0f / static_cast<float>(res);

  shadowMap_->bind();
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Casters are drawn two-sided (room shells are single-sided) with a slope
  // bias, which keeps acne off lit faces without detaching the shadows.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  shadowShader_->use();
  const GLint uModel = shadowShader_->location("uModel");
  glUniformMatrix4fv(shadowShader_->location("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  const Frustum frustum(viewProj);
  // Casters in rooms the torch cannot see through open portals leave the
  // map as it is (walls nearer the light hide them), so they are left out.
  if (roomCulling_) rooms_->see(f.position, viewProj);
  // Culled before their mesh is fetched, so a caster the torch cannot see is never uploaded.
  auto reached = [&](const Bounds& b, std::uint64_t areas) {
    // Tests the light's range, then its frustum, then the rooms. The last test depends on the
    // see() call above, made from the light's position.
    return b.sqrDistance(f.position) <= f.range * f.range && frustum.intersects(b) && (!roomCulling_ || rooms_->visible(areas, b));
  };
  auto cast = [&](const GlMesh* mesh, const Mat4& model, int triangles) {
    if (!mesh) return;
    glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(model));
    mesh->draw();
    ++stats_.shadowDrawCalls;
    stats_.triangles += triangles;
  };
  for (const StaticBatcher::Batch& batch : batcher_->batches()) {
    if (!batch.castShadows || !reached(batch.bounds, batch.areas)) continue;
    int triangles = 0;
    const GlMesh* mesh = gpuMesh(batch.mesh, triangles);
    // Batch vertices are in world space already, so they are drawn with the identity matrix.
    cast(mesh, identity_, triangles);
  }
  const RenderRegistry& registry = world.service<RenderRegistry>();
  for (const MeshRenderer* r : registry.renderers()) {
    // Faded and decal surfaces cast nothing; static ones are in the batches.
    if (!r->castShadows || r->material.color.w < 0.5f || r->material.texture == TextureKind::Blood || StaticBatcher::batchable(*r)) continue;
    const Bounds b = r->worldBounds();
    // The room lookup is skipped when culling is off, as reached() then ignores the mask.
    if (!reached(b, roomCulling_ ? rooms_->areasOf(b) : RoomVisibility::kEverywhere)) continue;
    int triangles = 0;
    const GlMesh* mesh = gpuMesh(*r, triangles);
    cast(mesh, r->transform().localToWorldMatrix(), triangles);
  }
  // The offset must not leak into the scene pass, where it would push surfaces back in depth. Face
  // culling is still off at this point; drawCamera turns it on again.
  glDisable(GL_POLYGON_OFFSET_FILL);
  stats_.shadowMap = true;
}

// Texture and uniforms are cached separately because they live in different places: the binding
// belongs to the GL context, the uniforms to the program. Another program may have bound a
// different texture since this one last drew, so the binding is checked even when the material is
// unchanged.
void Renderer::applyMaterial(ForwardProgram& p, const Material& m) {
  const bool sameUniforms = p.hasMaterial && p.material == m;
  const auto kindIndex = static_cast<std::size_t>(m.texture);
  const bool isTextured = m.texture != TextureKind::None && kindIndex < textures_.size();
  const GlTexture* wantedTexture = isTextured ? textures_[kindIndex].get() : textures_[0].get();
  if (wantedTexture != boundAlbedo_) {
    wantedTexture->bind(0);
    boundAlbedo_ = wantedTexture;
  }
  if (sameUniforms) return;
  const Vec3 c = toLinear(Vec3(m.color));
  glUniform4f(p.color, c.x, c.y, c.z, std::clamp(m.color.w, 0.0f, 1.0f));
  const Vec3 e = toLinear(m.emission);
  glUniform3f(p.emission, e.x, e.y, e.z);
  glUniform1f(p.specular, std::clamp(m.specular, 0.0f, 1.0f));
  // The exponent is held at 1 or more, since pow(0, 0) is undefined in GLSL and could occur with a
  // shininess of 0.
  glUniform1f(p.shininess, std::max(1.0f, m.shininess));
  const auto kind = static_cast<std::size_t>(m.texture);
  const bool textured = m.texture != TextureKind::None && kind < textures_.size();
  glUniform1i(p.textured, textured ? 1 : 0);
  glUniform1i(p.worldUv, m.uvMode == UvMode::World ? 1 : 0);
  glUniform2f(p.texScale, m.textureScale.x, m.textureScale.y);
  p.material = m;
  p.hasMaterial = true;
}

// Sends the values shared by a whole camera pass, once per program and pass; the serial number
// tells whether this has happened. The program must already be in use, because glUniform calls
// write to the current one.
void Renderer::usePassUniforms(ForwardProgram& p) {
  if (p.passSerial == pass_.serial) return;
  p.passSerial = pass_.serial;
  // The lights it holds are known by index only, and lights move between
  // frames (the torch with the view): a new pass sends them again.
  p.lights.assign(1, -1);
  glUniform1f(p.encode, encodeExponent_);
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(pass_.viewProj));
  glUniform3f(p.cameraPos, pass_.eye.x, pass_.eye.y, pass_.eye.z);
  glUniform3f(p.ambient, pass_.ambient.x, pass_.ambient.y, pass_.ambient.z);
  glUniform4f(p.fogColor, pass_.fog.color.x, pass_.fog.color.y, pass_.fog.color.z, pass_.fog.mode);
  glUniform3f(p.fogParams, pass_.fog.density, pass_.fog.start, pass_.fog.end);
  if (pass_.features & kShadows) {
    glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix_));
    glUniform1f(p.shadowTexel, shadowTexel_);
  }
}

// Draws the entries in the order given, so sorting is up to the caller. For each it selects the
// lights, takes the variant for that count, and sends only the state that differs from what the
// program last received. The pass_ values must be set beforehand.
void Renderer::drawEntries(const std::vector<DrawEntry>& entries, const QualityProfile& quality) {
  std::array<Vec4, kMaxLights> pos{}, color{}, dir{}, cone{};
  const int maxLights = std::clamp(quality.maxLightsPerObject, 1, kMaxLights);
  GLenum frontFace = GL_CW;
  glFrontFace(GL_CW);
  ForwardProgram* current = nullptr;
  for (const DrawEntry& e : entries) {
    LightSelector::select(lights_, e.bounds, maxLights, lightPick_, e.areas);
    stats_.lightAssignments += static_cast<int>(lightPick_.size());
    const int bucket = lightBucket(static_cast<int>(lightPick_.size()));
    ForwardProgram* program = forwardProgram(pass_.features | (bucket << kLightShift));
    // If the wanted variant did not build, the plain one with the same light count stands in,
    // without shadows or highlights. If that fails too, the entry is left out.
    if (!program) program = forwardProgram(bucket << kLightShift);
    if (!program) continue;
    ForwardProgram& p = *program;
    if (&p != current) {
      p.shader.use();
      usePassUniforms(p);
      current = &p;
    }
    // The comparison is with what this program last received, not with the previous entry, since
    // switching variants leaves each program's uniforms as they were.
    if (lightPick_ != p.lights) {
      const int n = static_cast<int>(lightPick_.size());
      // Runs to the bucket size, not to the number of lights: the shader loops over its full
      // LIGHT_COUNT, so with 5 lights in the variant for 6 the last slot must be overwritten with
      // the padding.
      for (int i = 0; i < bucket; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (i >= n) {
          // Padding: a black light that reaches nothing.
          pos[k] = Vec4(0, 0, 0, 1);
          color[k] = Vec4(0, 0, 0, 2);
          dir[k] = Vec4(0, 0, 1, -2);
          cone[k] = Vec4(1, 0, 0, 0);
          continue;
        }
        const FrameLight& l = lights_[static_cast<std::size_t>(lightPick_[k])];
        const float type = l.type == LightType::Spot ? 0.0f : (l.type == LightType::Directional ? 1.0f : 2.0f);
        const bool spot = l.type == LightType::Spot;
        // The shader treats every kind alike: directional lights get no falloff, non-spots a cone that never cuts.
        pos[k] = l.type == LightType::Directional ? Vec4(-l.direction, 0.0f) : Vec4(l.position, 1.0f / l.range);
        color[k] = Vec4(l.color, type);
        dir[k] = Vec4(l.direction, spot ? l.cosOuter : -2.0f);
        // The factor turns the cosine difference into a 0..1 fade: inner 0.9 and outer 0.8 give
        // 10, so an angle with cosine 0.85 is lit at half strength. The floor avoids a division by
        // zero when both angles are equal. For other kinds the shader computes at least (-1 + 2) *
        // 1 = 1, which its clamp turns into exactly 1.
        cone[k] = Vec4(spot ? 1.0f / std::max(l.cosInner - l.cosOuter, 1e-4f) : 1.0f, l.shadowed ? 1.0f : 0.0f, 0, 0);
      }
      if (bucket > 0) {
        glUniform4fv(p.lightPos, bucket, glm::value_ptr(pos[0]));
        glUniform4fv(p.lightColor, bucket, glm::value_ptr(color[0]));
        glUniform4fv(p.lightDir, bucket, glm::value_ptr(dir[0]));
        glUniform4fv(p.lightCone, bucket, glm::value_ptr(cone[0]));
      }
      p.lights = lightPick_;
    }
    const Mat4& model = *e.model;
    const glm::mat3 m3(model);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(model));
    // Keeps normals perpendicular under uneven scaling: with a scale of (2, 1, 1) the normal's x
    // is halved where the surface's x is doubled.
    const glm::mat3 normalMatrix = glm::inverseTranspose(m3);
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    // A mirroring scale turns the winding inside out.
    const GLenum wanted = glm::determinant(m3) < 0 ? GL_CCW : GL_CW;
    if (wanted != frontFace) {
      glFrontFace(wanted);
      frontFace = wanted;
    }
    applyMaterial(p, *e.material);
    if (p.receiveShadows >= 0) glUniform1i(p.receiveShadows, e.receiveShadows ? 1 : 0);
    e.mesh->draw();
    ++stats_.drawCalls;
    stats_.triangles += e.triangles;
  }
  // Restores the winding, as the last entry may have been a mirrored one.
  glFrontFace(GL_CW);
}

// Opaque entries are measured to their box and transparent ones to its centre, which gives large
// overlapping panes distinct depths to sort by. Squared distances are enough, because only their
// order counts.
void Renderer::queue(const DrawEntry& entry, bool transparent, const Vec3& eye) {
  DrawEntry e = entry;
  if (transparent) {
    const Vec3 d = e.bounds.center() - eye;
    e.distance = glm::dot(d, d);
    transparent_.push_back(e);
  } else {
    e.distance = e.bounds.sqrDistance(eye);
    opaque_.push_back(e);
  }
}

// Draws one camera into its rectangle of the scene buffer, which must be bound: opaque surfaces
// first, then world-space UI, then transparent surfaces. Each camera gets its own culling, lists
// and pass serial, while the lights and the shadow map are shared by the whole frame.
void Renderer::drawCamera(World& world, Camera& camera, const QualityProfile& quality, const FogState& fog, const Vec3& ambient) {
  const int w = scene_->width(), h = scene_->height();
  const Vec4 r = glm::clamp(camera.viewportRect, Vec4(0), Vec4(1));
  const int x0 = static_cast<int>(std::lround(r.x * static_cast<float>(w)));
  const int y0 = static_cast<int>(std::lround(r.y * static_cast<float>(h)));
  // The rectangle is a fraction of the scene buffer, not of the window: a width of 0.5 in a 1280
  // wide buffer gives 640 pixels. The minimum of 1 keeps the aspect ratio below from dividing by
  // zero.
  const int vw = std::max(1, static_cast<int>(std::lround(r.z * static_cast<float>(w))));
  const int vh = std::max(1, static_cast<int>(std::lround(r.w * static_cast<float>(h))));
  glViewport(x0, y0, vw, vh);
  // glClear ignores the viewport but obeys the scissor, so without this a split-screen camera
  // would wipe its neighbours' pictures.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x0, y0, vw, vh);
  // Depth is cleared only while depth writes are on.
  glDepthMask(GL_TRUE);
  if (camera.clearFlags == CameraClearFlags::SolidColor) {
    const Vec4& bg = camera.backgroundColor;
    glClearColor(bg.x, bg.y, bg.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (camera.clearFlags == CameraClearFlags::Depth) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  const Mat4 viewProj = camera.projectionMatrix(static_cast<float>(vw) / static_cast<float>(vh)) * camera.viewMatrix();
  const Frustum frustum(viewProj);
  const Vec3 eye = camera.transform().position();
  // The overlay draws its paths after all cameras are done, so the matrix of the one they refer to
  // is kept.
  if (&camera == reference_) {
    overlayViewProj_ = viewProj;
    overlayHasCamera_ = true;
  }

  opaque_.clear();
  transparent_.clear();
  // Sets the viewpoint for the visible() queries below. It has to be repeated for each camera,
  // because the shadow pass or an earlier camera has left its own viewpoint behind.
  if (roomCulling_) rooms_->see(eye, viewProj);
  auto visible = [&](int layer, const Bounds& b, std::uint64_t areas) {
    // Layer 3 corresponds to mask bit 8. A renderer excluded by its layer is not counted as
    // culled, so the statistics show only the work saved by visibility tests.
    if (!(camera.cullingMask & (1u << static_cast<unsigned>(layer)))) return false;
    if (!frustum.intersects(b)) {
      ++stats_.culled;
      return false;
    }
    if (roomCulling_ && !rooms_->visible(areas, b)) {
      ++stats_.roomCulled;
      return false;
    }
    return true;
  };
  for (const StaticBatcher::Batch& batch : batcher_->batches()) {
    if (!visible(batch.layer, batch.bounds, batch.areas)) continue;
    int triangles = 0;
    const GlMesh* mesh = gpuMesh(batch.mesh, triangles);
    queue({&batch.material, batch.receiveShadows, mesh, &identity_, batch.bounds, 0, triangles, batch.areas}, false, eye);
  }
  const RenderRegistry& registry = world.service<RenderRegistry>();
  for (const MeshRenderer* mr : registry.renderers()) {
    if (StaticBatcher::batchable(*mr)) continue;
    const Bounds b = mr->worldBounds();
    // Looked up even with room culling off, unlike in the shadow pass, because the mask also goes
    // into the draw entry, where it helps to choose the lights.
    const std::uint64_t areas = rooms_->areasOf(b);
    if (!visible(mr->gameObject().layer(), b, areas)) continue;
    int triangles = 0;
    const GlMesh* mesh = gpuMesh(*mr, triangles);
    if (!mesh) continue;
    if (mr->material.isTransparent() && mr->material.color.w <= 0.0f) continue;
    // The entry keeps pointers to the material and the matrix, so renderers must not be moved or
    // removed until this camera has finished drawing.
    queue({&mr->material, mr->receiveShadows, mesh, &mr->transform().localToWorldMatrix(), b, 0, triangles, areas},
          mr->material.isTransparent(), eye);
  }
  stats_.visible += static_cast<int>(opaque_.size() + transparent_.size());
  // Near to far: the depth test then rejects hidden pixels before they are shaded. Stable, so that coplanar faces
  // settle their depth ties the same way whatever else is in view.
  std::stable_sort(opaque_.begin(), opaque_.end(), [](const DrawEntry& a, const DrawEntry& b) { return a.distance < b.distance; });
  std::stable_sort(transparent_.begin(), transparent_.end(),
                   [](const DrawEntry& a, const DrawEntry& b) { return a.distance > b.distance; });

  // A new serial makes each program send its pass uniforms again the first time it is used in this
  // pass.
  pass_.serial = ++passSerial_;
  // The soft bit is set only together with the shadow bit. The default gamma of 1.1 gives 1.1 /
  // 2.2 = 0.5, which selects the square root; the tolerance absorbs float rounding.
  pass_.features = (shadowsThisFrame_ ? kShadows : 0) | (shadowsThisFrame_ && quality.softShadows ? kSoftShadows : 0) |
                   (quality.specular ? kSpecular : 0) | (std::fabs(encodeExponent_ - 0.5f) < 1e-4f ? kEncodeSqrt : 0);
  const int encodeBit = pass_.features & kEncodeSqrt;
  // Compares just the settings that decide which variants can be drawn, so a change of render
  // scale, for instance, throws nothing away. The first pass has no kept level and runs this as
  // well.
  if (!keptLevel_ || keptLevel_->specular != quality.specular || keptLevel_->softShadows != quality.softShadows ||
      keptEncodeBit_ != encodeBit) {
    releaseOtherLevels(quality, encodeBit);
    keptLevel_ = quality;
    keptEncodeBit_ = encodeBit;
  }
  prepareForwardPrograms(pass_.features, quality.maxLightsPerObject);
  pass_.viewProj = viewProj;
  pass_.eye = eye;
  pass_.ambient = ambient;
  pass_.fog = fog;
  // Anything may have been bound to unit 0 since the last pass, so the remembered texture is
  // forgotten.
  boundAlbedo_ = nullptr;
  if (shadowsThisFrame_) {
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadowMap_->depthTexture());
    // The soft variant samples with hardware comparison and filtering; the plain one reads raw depth.
    const bool soft = pass_.features & kSoftShadows;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, soft ? GL_COMPARE_REF_TO_TEXTURE : GL_NONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, soft ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, soft ? GL_LINEAR : GL_NEAREST);
    // Back to unit 0, or the next plain texture bind would replace the shadow map.
    glActiveTexture(GL_TEXTURE0);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  drawEntries(opaque_, quality);

  if (uiItems_) {
    bool any = false;
    for (const UiDrawItem& item : *uiItems_) {
      if (item.worldSpace && (camera.cullingMask & (1u << static_cast<unsigned>(item.object->layer())))) any = true;
    }
    if (any) {
      // The painter is started only when some world-space item lies on a layer this camera shows,
      // which spares the state changes otherwise. It runs before the transparent surfaces, so
      // those blend over it.
      painter_->begin(viewProj, true);
      canvases_->draw(*uiItems_, true, &world.log());
      painter_->end();
    }
  }

  if (!transparent_.empty()) {
    // The UI painter may have bound its own textures and changed depth, culling and blending, so
    // the state is set again in full.
    boundAlbedo_ = nullptr;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors, so that a target alpha of 1 stays 1: a pane of 0.3 gives 0.3 + 1
    // * 0.7. With the colour factors it would sink to 0.79.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are tested against depth but do not write it, so one pane cannot hide
    // another that is drawn after it.
    glDepthMask(GL_FALSE);
    drawEntries(transparent_, quality);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glDisable(GL_SCISSOR_TEST);
  ++stats_.cameras;
}

// Draws one complete frame and fills stats_. Presenting the window is left to the caller.
void Renderer::render(World& world) {
  if (!initialized_) return;
  const unsigned long long start = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  if (lastFrameCounter_ != 0) {
    // Measured from start to start, so it includes what happens between two calls. The last 60
    // values feed the overlay's average and worst time.
    frameTimes_.push_back(static_cast<double>(start - lastFrameCounter_) / frequency * 1000.0);
    if (frameTimes_.size() > 60) frameTimes_.pop_front();
  }
  lastFrameCounter_ = start;
  stats_ = RenderStats{};

  const glm::ivec2 size = window_.drawableSize();
  // A window without area, such as a minimised one, has nothing to draw into; the statistics then
  // stay at zero.
  if (size.x <= 0 || size.y <= 0) return;
  RenderSettings& settings = world.service<RenderSettings>();
  const QualityProfile& quality = settings.quality();
  const float scale = std::clamp(quality.renderScale, 0.25f, 1.0f);
  // A 1920 pixel wide window at scale 0.75 gives a 1440 pixel wide scene. The minimum of 1 keeps
  // tiny windows from asking for an empty buffer.
  const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(size.x) * scale)));
  const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(size.y) * scale)));
  if (!scene_->ensure(GlRenderTarget::Kind::ColorDepth, sw, sh) ||
      (retainFrames_ && !final_->ensure(GlRenderTarget::Kind::Color, size.x, size.y))) {
    world.log().error("renderer: cannot create its frame buffers");
    return;
  }
  stats_.sceneWidth = sw;
  stats_.sceneHeight = sh;

  RenderRegistry& registry = world.service<RenderRegistry>();
  // A copy, so that sorting leaves the registry's enabling order alone. Cameras with a higher
  // depth draw later and so on top; equal depths keep the order in which they were enabled.
  std::vector<Camera*> cameras = registry.cameras();
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  const Camera* reference = Camera::main(world);
  // Without a main camera the topmost one takes its part in choosing the shadow light and placing
  // the overlay's paths.
  if (!reference && !cameras.empty()) reference = cameras.back();

  // Rooms come first, because both the batches and the lights below ask them for their area masks.
  const bool roomsChanged = rooms_->update(registry);
  roomCulling_ = settings.roomCulling && rooms_->areaCount() > 0;
  // Rebuilt batches replace their meshes: their GPU copies go at once, not at the next sweep.
  if (batcher_->update(registry, rooms_.get(), roomsChanged)) sweepMeshCache();
  // The gamma is part of the look at every level; it costs nothing extra in the scene pass.
  encodeExponent_ = std::clamp(settings.gamma, 0.5f, 3.0f) / 2.2f;
  collectLights(world, reference, quality);
  stats_.lights = static_cast<int>(lights_.size());
  shadowsThisFrame_ = quality.shadowResolution > 0 && shadowLight_ >= 0;
  if (shadowsThisFrame_) renderShadowMap(world, quality);

  UiDrawList* ui = world.findService<UiDrawList>();
  // Built once per frame and shared by the cameras and the screen canvases. The pointer is cleared
  // after the UI is drawn, so it does not outlast this frame.
  uiItems_ = ui ? &ui->Build() : nullptr;

  FogState fog;
  // An enabled fog effect overrides the world's settings, and among several the one enabled first
  // counts. The mode travels as a float in the colour's fourth component, so the enum's values
  // must agree with the modes the shader expects.
  if (!registry.fogEffects().empty()) {
    const FogEffect& f = *registry.fogEffects().front();
    fog = {static_cast<float>(f.mode), toLinear(Vec3(f.color)), f.density, f.startDistance, f.endDistance};
  } else if (settings.fog) {
    fog = {static_cast<float>(settings.fogMode), toLinear(Vec3(settings.fogColor)), settings.fogDensity, settings.fogStartDistance,
           settings.fogEndDistance};
  }
  const Vec3 ambient = toLinear(Vec3(settings.ambientLight));

  scene_->bind();
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  // Clears the whole buffer before the cameras clear their own parts, so areas no camera covers
  // come out black.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  overlayHasCamera_ = false;
  reference_ = reference;
  for (Camera* c : cameras) drawCamera(world, *c, quality, fog, ambient);

  // Post look into the full-size frame: the window's back buffer, or a kept copy when frames are retained.
  if (retainFrames_) {
    final_->bind();
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  const float brightness = std::clamp(settings.brightness, RenderSettings::kMinBrightness, RenderSettings::kMaxBrightness);
  if (!quality.postEffects && brightness == 1.0f) {
    // Nothing to grade: a filtered blit scales the frame up at about half the
    // cost of the post shader on a software rasteriser.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_->framebuffer());
    glBlitFramebuffer(0, 0, scene_->width(), scene_->height(), 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                      scene_->width() == size.x && scene_->height() == size.y ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (retainFrames_) final_->bind();
  } else {
    std::string error;
    if (GlShader* post = postProgram(brightness != 1.0f, error)) {
      post->use();
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, scene_->colorTexture());
      post->set("uEffects", quality.postEffects ? 1 : 0);
      post->set("uVignette", std::clamp(settings.vignette, 0.0f, 1.0f));
      post->set("uGrain", std::clamp(settings.filmGrain, 0.0f, 0.3f));
      // The remainder keeps the seed below 997 however long the game runs, as the shader's float
      // hash would lose precision with huge inputs.
      post->set("uSeed", static_cast<float>(frames_ % 997));
      post->set("uBrightness", brightness);
      const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
      // Stretches the longer side, so that the vignette is round instead of oval: 16:9 gives
      // (1.78, 1), and the same window upright (1, 1.78).
      post->set("uAspect", aspect >= 1 ? Vec2(aspect, 1) : Vec2(1, 1 / aspect));
      glBindVertexArray(emptyVao_);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      glBindVertexArray(0);
    } else {
      world.log().error("renderer: " + error);
    }
  }

  // Canvases and the overlay, in the UI's screen units (those the input reports), at full resolution.
  Vec2 uiSize(size);
  if (const Input* input = world.findService<Input>()) uiSize = input->screenSize();
  painter_->resetCounters();
  // The origin is the lower left corner and y points up, which the overlay's layout relies on.
  painter_->begin(glm::ortho(0.0f, uiSize.x, 0.0f, uiSize.y, -1.0f, 1.0f));
  if (uiItems_) canvases_->draw(*uiItems_, false, &world.log());
  drawOverlay(world);
  painter_->end();
  stats_.uiDrawCalls = painter_->drawCalls();
  uiItems_ = nullptr;

  if (retainFrames_) {
    // The finished frame, UI included, is copied to the window, while final_ keeps it for
    // readFrame().
    glBindFramebuffer(GL_READ_FRAMEBUFFER, final_->framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  frameSize_ = size;

  if (++frames_ % 600 == 0) sweepMeshCache();
  stats_.cpuMilliseconds = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency * 1000.0;
}

// Must run between the painter's begin() and end(), as it only adds lines, boxes and text to what
// is being painted.
void Renderer::drawOverlay(World& world) {
  DebugOverlay* overlay = world.findService<DebugOverlay>();
  if (!overlay || !overlay->visible()) return;
  Vec2 uiSize(window_.drawableSize());
  if (const Input* input = world.findService<Input>()) uiSize = input->screenSize();

  // Paths first, so the text panel stays readable above them.
  if (overlayHasCamera_) {
    auto toScreen = [&](const Vec4& clip) {
      const Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
      return Vec2((ndc.x * 0.5f + 0.5f) * uiSize.x, (ndc.y * 0.5f + 0.5f) * uiSize.y);
    };
    const float nearW = 0.05f;
    for (const DebugOverlay::Path& path : overlay->paths()) {
      // Written as i + 1 < size because size() is unsigned: for an empty path, size() - 1 would
      // wrap round to a huge number.
      for (std::size_t i = 0; i + 1 < path.points.size(); ++i) {
        Vec4 a = overlayViewProj_ * Vec4(path.points[i], 1.0f);
        Vec4 b = overlayViewProj_ * Vec4(path.points[i + 1], 1.0f);
        if (a.w < nearW && b.w < nearW) continue;
        // Clip the part behind the eye so it does not wrap around the screen.
        if (a.w < nearW) a = glm::mix(a, b, (nearW - a.w) / (b.w - a.w));
        // At most one end needs clipping, since segments with both ends behind were skipped. With
        // b.w = -0.95 and a.w = 1.05 the factor is 1 / 2 = 0.5, and the new w is exactly 0.05.
        if (b.w < nearW) b = glm::mix(b, a, (nearW - b.w) / (a.w - b.w));
        painter_->line(toScreen(a), toScreen(b), 3.0f, path.color);
      }
      for (const Vec3& p : path.points) {
        const Vec4 c = overlayViewProj_ * Vec4(p, 1.0f);
        if (c.w < nearW) continue;
        const Vec2 s = toScreen(c);
        painter_->rect(s - Vec2(4), s + Vec2(4), path.color);
      }
    }
  }

  std::vector<std::string> lines;
  char buffer[160];
  double avg = 0, worst = 0;
  for (double t : frameTimes_) {
    avg += t;
    worst = std::max(worst, t);
  }
  if (!frameTimes_.empty()) avg /= static_cast<double>(frameTimes_.size());
  std::snprintf(buffer, sizeof buffer, "frame %.1f ms (%.0f fps, worst %.1f)", avg, avg > 0 ? 1000.0 / avg : 0.0, worst);
  lines.emplace_back(buffer);
  std::snprintf(buffer, sizeof buffer, "draws %d  shadow %d  tris %d  culled %d  lights %d", stats_.drawCalls, stats_.shadowDrawCalls,
                stats_.triangles, stats_.culled, stats_.lights);
  lines.emplace_back(buffer);
  const RenderSettings& settings = world.service<RenderSettings>();
  std::snprintf(buffer, sizeof buffer, "quality %d  scene %dx%d", settings.qualityLevel(), stats_.sceneWidth, stats_.sceneHeight);
  lines.emplace_back(buffer);
  for (const DebugOverlay::Line& l : overlay->lines()) lines.push_back(l.text);

  const int face = fonts_->find("DejaVuSansMono");
  // Without the font the text panel is left out; the paths are already painted by then.
  if (face < 0) return;
  TextStyle style;
  style.face = face;
  style.pixelSize = 14;
  style.wrap = false;
  std::vector<TextLayoutResult> layouts;
  float width = 0, height = 0;
  for (const std::string& l : lines) {
    layouts.push_back(TextLayout::layout(*fonts_, l, style, Vec2(0, 0)));
    width = std::max(width, layouts.back().size.x);
  }
  const float lineHeight = 18;
  height = lineHeight * static_cast<float>(lines.size());
  const Vec2 topLeft(8, uiSize.y - 8);
  painter_->rect(Vec2(topLeft.x, topLeft.y - height - 8), Vec2(topLeft.x + width + 12, topLeft.y), Vec4(0, 0, 0, 0.65f));
  UiPainter::BoxFrame frame;
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    // Each line's layout box has height 0: its baseline sits one ascent below the box top.
    frame.origin = Vec3(topLeft.x + 6, std::round(topLeft.y - 4 - lineHeight * static_cast<float>(i)), 0);
    // The first three lines are the built-in statistics, shown in green; lines added by others
    // follow in white.
    painter_->text(layouts[i], frame, i < 3 ? Vec4(0.6f, 1.0f, 0.6f, 1.0f) : Vec4(1, 1, 1, 1));
  }
}

// Blocks until the GPU has finished, so that a time taken around it covers the drawing and not
// just the queuing of commands.
void Renderer::finish() const { glFinish(); }

// Returns an empty image before the first frame. Without retained frames it reads the back buffer,
// whose contents are undefined after a swap, so it must then be called before the window is
// presented.
TextureImage Renderer::readFrame() const {
  if (frameSize_.x <= 0 || frameSize_.y <= 0 || (retainFrames_ && final_->framebuffer() == 0)) return {};
  const int w = frameSize_.x, h = frameSize_.y;
  TextureImage img(w, h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, retainFrames_ ? final_->framebuffer() : 0);
  if (!retainFrames_) glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  std::vector<std::uint8_t> rows(img.rgba.size());
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL rows run bottom-up; images top-down.
  const std::size_t stride = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    // With a height of 4, image row 0 comes from GL row 3 and image row 3 from GL row 0.
    std::copy_n(rows.data() + static_cast<std::size_t>(h - 1 - y) * stride, stride, img.rgba.data() + static_cast<std::size_t>(y) * stride);
  }
  return img;
}

// error may be null, both here and for the caller who only needs the result.
bool Renderer::saveScreenshot(const std::string& path, std::string* error) const {
  const TextureImage img = readFrame();
  if (img.empty()) {
    if (error) *error = "no frame has been rendered yet";
    return false;
  }
  return img.savePng(path, error);
}

}  // namespace engine
