/*
 * Fills the registry with the rendering enums and components, so that cameras, lights, mesh
 * renderers, fog and occlusion volumes can be described by text names. The enums are added before
 * the components. Most components are a chain of member pointers on the builder that add returns;
 * MeshRenderer differs, since its material is a nested struct whose parts are flattened into
 * fields of the renderer by materialField.
 */
#include "engine/render/Camera.h"
#include "engine/render/FogEffect.h"
#include "engine/render/FogMode.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OcclusionArea.h"
#include "engine/render/OcclusionPortal.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/register/EngineComponents.h"

namespace engine {

namespace {

// A material is plain data inside the renderer; scene files reach its parts as "material.<part>".
template <class V>
void materialField(ComponentTypeBuilder<MeshRenderer>& type, const char* name, V Material::*part) {
  // A member pointer reaches only one level deep, so a part of the nested material needs a getter
  // and a setter of its own. For the name "color" the field becomes "material.color" and reads
  // r.material.color. Both lambdas hold the part pointer by value and so outlive this call; the
  // getter returns a copy of the part.
  type.field(
      std::string("material.") + name, [part](const MeshRenderer& r) { return r.material.*part; },
      [part](MeshRenderer& r, V value) { r.material.*part = std::move(value); });
}

}  // namespace

void registerRenderComponents(ComponentRegistry& registry) {
  // Each pair ties a name to its enumerator explicitly, so reordering the enum's declaration does
  // not disturb the names. A new enumerator has no name until a pair is added here.
  registry.addEnum<CameraClearFlags>("CameraClearFlags", {{"SolidColor", CameraClearFlags::SolidColor},
                                                          {"Depth", CameraClearFlags::Depth},
                                                          {"Nothing", CameraClearFlags::Nothing}});
  registry.addEnum<LightType>(
      "LightType", {{"Spot", LightType::Spot}, {"Directional", LightType::Directional}, {"Point", LightType::Point}});
  // None is listed like the real shapes, so a scene can state it outright instead of leaving the
  // field out.
  registry.addEnum<PrimitiveType>("PrimitiveType", {{"None", PrimitiveType::None},
                                                    {"Box", PrimitiveType::Box},
                                                    {"Plane", PrimitiveType::Plane},
                                                    {"Quad", PrimitiveType::Quad},
                                                    {"Cylinder", PrimitiveType::Cylinder},
                                                    {"Capsule", PrimitiveType::Capsule},
                                                    {"Sphere", PrimitiveType::Sphere}});
  registry.addEnum<TextureKind>("TextureKind", {{"None", TextureKind::None},
                                                {"Plaster", TextureKind::Plaster},
                                                {"Tiles", TextureKind::Tiles},
                                                {"Wood", TextureKind::Wood},
                                                {"Metal", TextureKind::Metal},
                                                {"Rust", TextureKind::Rust},
                                                {"Blood", TextureKind::Blood}});
  registry.addEnum<BlendMode>("BlendMode", {{"Opaque", BlendMode::Opaque}, {"Fade", BlendMode::Fade}});
  registry.addEnum<UvMode>("UvMode", {{"Mesh", UvMode::Mesh}, {"World", UvMode::World}});
  registry.addEnum<FogMode>("FogMode", {{"Linear", FogMode::Linear},
                                        {"Exponential", FogMode::Exponential},
                                        {"ExponentialSquared", FogMode::ExponentialSquared}});

  // cullingMask is registered with layerMask rather than field, which sets it apart from the plain
  // values around it; keep that call when moving or copying the line.
  registry.add<Camera>("Camera")
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("depth", &Camera::depth)
      .field("clearFlags", &Camera::clearFlags)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("viewportRect", &Camera::viewportRect)
      .layerMask("cullingMask", &Camera::cullingMask);
  // The set of fields is the same for each light type: spotAngle, for example, is registered
  // whatever the value of type.
  registry.add<Light>("Light")
      .field("type", &Light::type)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .field("spotAngle", &Light::spotAngle)
      .field("shadows", &Light::shadows);
  // The builder is kept in a variable because materialField takes it by non-const reference, and
  // the eight calls below must all add to this one type.
  auto renderer = registry.add<MeshRenderer>("MeshRenderer");
  renderer.field("primitive", &MeshRenderer::primitive);
  // V is deduced from the member pointer, so a new material part needs just one more line like
  // this.
  materialField(renderer, "color", &Material::color);
  materialField(renderer, "texture", &Material::texture);
  materialField(renderer, "textureScale", &Material::textureScale);
  materialField(renderer, "uvMode", &Material::uvMode);
  materialField(renderer, "emission", &Material::emission);
  materialField(renderer, "blendMode", &Material::blendMode);
  materialField(renderer, "specular", &Material::specular);
  materialField(renderer, "shininess", &Material::shininess);
  // Picks the chain up again on the same builder, so these fields follow the material parts in
  // registration order.
  renderer.field("castShadows", &MeshRenderer::castShadows)
      .field("receiveShadows", &MeshRenderer::receiveShadows)
      .field("isStatic", &MeshRenderer::isStatic);
  // The parameters of all fog modes sit side by side in one flat list: density and the two
  // distances are registered regardless of mode.
  registry.add<FogEffect>("FogEffect")
      .field("mode", &FogEffect::mode)
      .field("color", &FogEffect::color)
      .field("density", &FogEffect::density)
      .field("startDistance", &FogEffect::startDistance)
      .field("endDistance", &FogEffect::endDistance);
  registry.add<OcclusionArea>("OcclusionArea").field("center", &OcclusionArea::center).field("size", &OcclusionArea::size);
  // Shares no registered base with OcclusionArea, so center and size are listed again; open is the
  // addition.
  registry.add<OcclusionPortal>("OcclusionPortal")
      .field("center", &OcclusionPortal::center)
      .field("size", &OcclusionPortal::size)
      .field("open", &OcclusionPortal::open);
}

}  // namespace engine
