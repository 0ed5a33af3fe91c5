#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/render/Bounds.h"
#include "engine/render/LightSelector.h"
#include "engine/render/QualityProfile.h"
#include "engine/render/RenderStats.h"
#include "engine/render/TextureImage.h"

namespace engine {

class Camera;
class CanvasRenderer;
class FontLibrary;
class GlMesh;
class GlRenderTarget;
class GlShader;
class GlTexture;
class Light;
class Mesh;
class MeshRenderer;
class RenderSettings;
class RoomVisibility;
class SpriteLibrary;
class StaticBatcher;
class UiPainter;
class Window;
class World;
struct Material;
struct UiDrawItem;

// Draws a world into a window: every enabled camera by depth (each clearing
// as its flags say), forward lighting with a few lights per object, the
// torch's shadow map, fog, the post look, then the UI canvases and the
// developer overlay at full resolution. The frame ends in the window's back
// buffer (the caller swaps). It can be read back for screenshots until the
// swap, or until the next frame when frames are retained.
class Renderer {
 public:
  explicit Renderer(Window& window);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Builds shaders and generates the textures (the window's context must be current). False with a reason.
  bool initialize(std::string& error);
  bool initialized() const { return initialized_; }

  /// Draws one frame of `world`.
  void render(World& world);
  /// Waits until the GL has finished the frame (benchmarks; the software rasteriser works behind the calls).
  void finish() const;

  /// The last frame as shown (top row first), empty before the first frame. Read it before Window::swap() unless
  /// frames are retained.
  TextureImage readFrame() const;
  /// PNG of the last frame (same rule as readFrame).
  bool saveScreenshot(const std::string& path, std::string* error = nullptr) const;
  /// Keeps each frame in a copy of its own, readable after the swap too, for one extra full-screen copy per frame.
  void setRetainFrames(bool retain) { retainFrames_ = retain; }
  bool retainFrames() const { return retainFrames_; }

  const RenderStats& stats() const { return stats_; }
  FontLibrary& fonts() { return *fonts_; }
  SpriteLibrary& sprites() { return *sprites_; }

 private:
  struct DrawEntry {
    const Material* material;
    bool receiveShadows;
    const GlMesh* mesh;
    const Mat4* model;
    Bounds bounds;
    float distance;
    int triangles;
    std::uint64_t areas;  // the rooms it touches, for the lights that reach it
  };
  struct ForwardProgram;
  struct FogState {
    float mode = -1;  // -1 off, 0 linear, 1 exponential, 2 exponential squared
    Vec3 color{0};
    float density = 0, start = 0, end = 1;
  };

  const GlMesh* gpuMesh(const MeshRenderer& r, int& triangles);
  const GlMesh* gpuMesh(const std::shared_ptr<const Mesh>& mesh, int& triangles);
  void collectLights(World& world, const Camera* reference, const QualityProfile& quality);
  void renderShadowMap(World& world, const QualityProfile& quality);
  void drawCamera(World& world, Camera& camera, const QualityProfile& quality, const FogState& fog, const Vec3& ambient);
  void queue(const DrawEntry& entry, bool transparent, const Vec3& eye);
  void drawEntries(const std::vector<DrawEntry>& entries, const QualityProfile& quality);
  void usePassUniforms(ForwardProgram& program);
  void applyMaterial(ForwardProgram& program, const Material& m);
  void drawOverlay(World& world);
  void sweepMeshCache();
  /// A forward shader variant by feature bits (shadows, soft shadows, specular; light count from bit 3), built on
  /// first use; nullptr if it does not compile.
  ForwardProgram* forwardProgram(int features, std::string* error = nullptr);
  void prepareForwardPrograms(int features, int maxLights);
  /// The post shader without or with the player's brightness curve, built on first use; nullptr with a reason.
  GlShader* postProgram(bool calibrated, std::string& error);
  /// Frees the variants that the level and gamma in use never draw with.
  void releaseOtherLevels(const QualityProfile& quality, int encodeBit);

  Window& window_;
  bool initialized_ = false;
  std::unique_ptr<FontLibrary> fonts_;
  std::unique_ptr<SpriteLibrary> sprites_;
  std::unique_ptr<UiPainter> painter_;
  std::unique_ptr<CanvasRenderer> canvases_;
  std::map<int, std::unique_ptr<ForwardProgram>> forward_;
  std::set<int> preparedFeatures_;  // feature sets with the most lights they were built for (from kLightShift)
  std::optional<QualityProfile> keptLevel_;  // the level whose variants are kept
  int keptEncodeBit_ = 0;
  std::unique_ptr<StaticBatcher> batcher_;
  std::unique_ptr<RoomVisibility> rooms_;
  bool roomCulling_ = false;  // this frame
  const Mat4 identity_{1.0f};
  std::unique_ptr<GlShader> shadowShader_;
  std::array<std::unique_ptr<GlShader>, 2> post_;  // without and with the brightness curve
  std::unique_ptr<GlRenderTarget> scene_;
  std::unique_ptr<GlRenderTarget> final_;
  std::unique_ptr<GlRenderTarget> shadowMap_;
  std::array<std::unique_ptr<GlTexture>, 7> textures_;
  std::array<std::unique_ptr<GlMesh>, 7> primitives_;
  std::array<int, 7> primitiveTriangles_{};
  struct CachedMesh {
    std::weak_ptr<const Mesh> mesh;
    std::unique_ptr<GlMesh> gpu;
  };
  std::map<const Mesh*, CachedMesh> meshCache_;
  unsigned int emptyVao_ = 0;

  std::vector<FrameLight> lights_;
  std::vector<int> lightPick_;
  int shadowLight_ = -1;
  Mat4 shadowMatrix_{1.0f};
  float shadowTexel_ = 0;
  bool shadowsThisFrame_ = false;
  std::vector<DrawEntry> opaque_;
  std::vector<DrawEntry> transparent_;
  const GlTexture* boundAlbedo_ = nullptr;

  // What every forward variant needs for the current camera.
  struct PassUniforms {
    long serial = 0;
    int features = 0;
    Mat4 viewProj{1.0f};
    Vec3 eye{0};
    Vec3 ambient{0};
    FogState fog;
  };
  PassUniforms pass_;
  long passSerial_ = 0;
  const std::vector<UiDrawItem>* uiItems_ = nullptr;
  std::vector<const Light*> lightComponents_;

  float encodeExponent_ = 1.0f / 2.2f;
  bool retainFrames_ = false;
  glm::ivec2 frameSize_{0};
  RenderStats stats_;
  long frames_ = 0;
  unsigned long long lastFrameCounter_ = 0;
  std::deque<double> frameTimes_;
  Mat4 overlayViewProj_{1.0f};
  const Camera* reference_ = nullptr;
  bool overlayHasCamera_ = false;
};

}  // namespace engine
