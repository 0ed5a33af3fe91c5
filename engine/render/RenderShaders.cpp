/*
 * Supplies the GLSL text for four jobs: lit surfaces, shadow depth, the full-screen post pass and
 * the UI. The forward pair and the post shader are compiled into variants through defines that the
 * caller puts in front, and LIGHT_COUNT and MAX_LIGHTS have no default here. Uniform names are a
 * contract with the renderer, which looks them up as strings, so a renamed uniform simply stops
 * receiving its value. The forward shader writes values that are already encoded, so the post pass
 * works on encoded colour, not on linear light.
 */
#include "engine/render/RenderShaders.h"

namespace engine {

// Normals get a matrix of their own, because a non-uniform scale in uModel would tilt them off the
// surface; their length is left to the fragment stage, which normalises after interpolation.
// SHADOWS must be defined for both stages or for neither, as the fragment stage reads vShadowPos.
// That position is passed on undivided: the divide by w has to happen per pixel to stay correct
// across a triangle, and w also shows which points lie behind the light. uShadowMatrix is expected
// to map into 0..1 already, so that the result can serve directly as texture coordinates and
// depth.
const char* const RenderShaders::kForwardVertex = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
#ifdef SHADOWS
uniform mat4 uShadowMatrix;
out vec4 vShadowPos;
#endif
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
#ifdef SHADOWS
  vShadowPos = uShadowMatrix * world;
#endif
  gl_Position = uViewProj * world;
}
)";

// Lighting is in linear space with the engine's world coordinates; the result
// is tone-mapped, graded and written sRGB-encoded.
const char* const RenderShaders::kForwardFragment = R"(
precision highp float;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
out vec4 fragColor;

uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uSpecular;
uniform float uShininess;
uniform sampler2D uAlbedo;
uniform int uTextured;
uniform int uWorldUv;
uniform vec2 uTexScale;

uniform vec3 uAmbient;
uniform vec3 uCameraPos;

uniform vec4 uLightPos[MAX_LIGHTS];    // xyz position, w 1/range
uniform vec4 uLightColor[MAX_LIGHTS];  // rgb colour x intensity, w type: 0 spot, 1 directional, 2 point
uniform vec4 uLightDir[MAX_LIGHTS];    // xyz direction the light shines, w cos(outer half angle)
uniform vec4 uLightCone[MAX_LIGHTS];   // x 1/(cos inner - cos outer), y 1 for the shadowed light

#ifdef SHADOWS
in vec4 vShadowPos;
uniform int uReceiveShadows;
#ifdef SOFT_SHADOWS
// Four hardware-filtered taps: soft edges, at a price on a software rasteriser.
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
float shadowFactor() {
  if (uReceiveShadows == 0 || vShadowPos.w <= 0.0) return 1.0;
  vec3 c = vShadowPos.xyz / vShadowPos.w;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  float o = uShadowTexel * 0.75;
  float s = texture(uShadowMap, vec3(c.xy + vec2(-o, -o), c.z));
  s += texture(uShadowMap, vec3(c.xy + vec2(o, -o), c.z));
  s += texture(uShadowMap, vec3(c.xy + vec2(-o, o), c.z));
  s += texture(uShadowMap, vec3(c.xy + vec2(o, o), c.z));
  return s * 0.25;
}
#else
// One unfiltered tap compared by hand: several times cheaper than a filtered
// comparison on llvmpipe, and the torch's edges stay crisp.
uniform sampler2D uShadowMap;
float shadowFactor() {
  if (uReceiveShadows == 0 || vShadowPos.w <= 0.0) return 1.0;
  vec3 c = vShadowPos.xyz / vShadowPos.w;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  return c.z <= texture(uShadowMap, c.xy).r ? 1.0 : 0.0;
}
#endif
#endif

uniform float uEncode;    // 1/2.2, times the post look's gamma
uniform vec4 uFogColor;   // rgb linear, w mode: -1 off, 0 linear, 1 exp, 2 exp2
uniform vec3 uFogParams;  // density, start, end

vec3 tonemap(vec3 x) {
  // Linear through the darks and mid-tones (the game lives there), then a
  // Reinhard shoulder so the torch's hot spot rolls off instead of clipping.
  const float knee = 0.6;
  vec3 t = max(x - knee, 0.0) / (1.0 - knee);
  return min(x, vec3(knee)) + (1.0 - knee) * t / (1.0 + t);
}

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec4 albedo = uColor;
  if (uTextured != 0) {
    vec2 uv = vUv;
    if (uWorldUv != 0) {
      vec3 an = abs(n);
      uv = an.y > max(an.x, an.z) ? vWorldPos.xz : (an.x > an.z ? vWorldPos.zy : vWorldPos.xy);
    }
    // Textures hold sRGB values; squaring is close enough to decoding them and
    // far cheaper than the sampler's own conversion on a software rasteriser.
    vec4 t = texture(uAlbedo, uv * uTexScale);
    albedo *= vec4(t.rgb * t.rgb, t.a);
  }

#ifdef SPECULAR
  vec3 viewDir = normalize(uCameraPos - vWorldPos);
#endif
  vec3 lit = uAmbient * albedo.rgb;
#ifdef SHADOWS
  // Looked up once, outside the loop: the software rasteriser runs both sides
  // of every branch, so a lookup inside it would be paid once per light.
  float shadow = shadowFactor();
#endif
  // LIGHT_COUNT is fixed per shader variant, so the loop unrolls with
  // constant indices: the software rasteriser would otherwise gather every
  // uniform of a dynamically indexed light lane by lane. The body has no
  // branches, which it would run on every lane anyway.
  for (int i = 0; i < LIGHT_COUNT; ++i) {
    vec4 lp = uLightPos[i];
    vec4 lc = uLightColor[i];
    vec4 ld = uLightDir[i];
    vec3 toLight = lp.xyz - vWorldPos;
    float d2 = max(dot(toLight, toLight), 1e-8);
    // Directional lights carry 1/range = 0 and a position of -direction, so the same maths serves all three kinds.
    vec3 l = lc.w > 0.5 && lc.w < 1.5 ? -ld.xyz : toLight * inversesqrt(d2);
    // Falls as 1/(1 + 25 (d/r)^2) and reaches exactly 0 at the range.
    float r2 = d2 * lp.w * lp.w;
    float window = clamp(1.0 - r2 * r2, 0.0, 1.0);
    float attenuation = window * window / (1.0 + 25.0 * r2);
    // Spot cone (cos outer = -2 for the other kinds, so the factor is 1).
    attenuation *= clamp((dot(-l, ld.xyz) - ld.w) * uLightCone[i].x, 0.0, 1.0);
    float ndl = max(dot(n, l), 0.0);
#ifdef SHADOWS
    attenuation *= uLightCone[i].y > 0.5 ? shadow : 1.0;
#endif
#ifdef SPECULAR
    vec3 h = normalize(l + viewDir);
    float specularTerm = uSpecular * pow(max(dot(n, h), 0.0), uShininess) * ndl;
    lit += lc.rgb * attenuation * (albedo.rgb * ndl + vec3(specularTerm));
#else
    lit += lc.rgb * (attenuation * ndl) * albedo.rgb;
#endif
  }
  lit += uEmission;

  // Every mode is worked out on every pixel whatever the branches say (see
  // the shadow above), so the two exponential modes share one exp.
  float fogDistance = length(uCameraPos - vWorldPos);
  float k = uFogParams.x * fogDistance;
  float fogExp = 1.0 - exp(-k * (uFogColor.w < 1.5 ? 1.0 : k));
  float fogLinear = clamp((fogDistance - uFogParams.y) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
  if (uFogColor.w >= 0.0) lit = mix(lit, uFogColor.rgb, uFogColor.w < 0.5 ? fogLinear : fogExp);

  vec3 c = tonemap(lit);
  // A cold, slightly drained grade: the school should never look warm.
  float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
  c = mix(vec3(luma), c, 0.82) * vec3(0.96, 1.0, 1.06);
  // One power does both the sRGB encoding and the post look's gamma; at the
  // default gamma of 1.1 the exponent is exactly 1/2, a square root.
#ifdef ENCODE_SQRT
  fragColor = vec4(sqrt(clamp(c, 0.0, 1.0)), albedo.a);
#else
  fragColor = vec4(pow(clamp(c, 0.0, 1.0), vec3(uEncode)), albedo.a);
#endif
}
)";

// Only the position matters to a depth pass, so normals and texture coordinates are not read.
// uViewProj is the light's plain projection into -1..1 clip space, without the shift to 0..1 that
// the forward shader's lookup matrix contains; swapping the two would squeeze the casters into one
// quarter of the map.
const char* const RenderShaders::kShadowVertex = R"(
in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0)); }
)";

// The empty body is enough: the rasteriser writes the depth of each fragment by itself, and no
// colour output is declared. Without a discard or a depth write in here, the driver may also test
// depth before running the stage.
const char* const RenderShaders::kShadowFragment = R"(
precision highp float;
void main() {}
)";

// One triangle that covers the screen; no vertex buffer needed.
const char* const RenderShaders::kFullscreenVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// uEffects switches vignette and grain off at run time, so the same shader can serve a level that
// needs only the calibration curve. The hash lies in 0..1 and is shifted by -0.5, which lets grain
// darken as often as it lightens. Its weight is 1 at black and 0.4 at white: with uGrain at 0.05,
// a black pixel moves by at most 0.025 and a white one by 0.01. uSeed shifts the pattern, so a new
// value per frame makes the grain move. The clamp has to precede the calibration power, since
// grain can push a channel below zero and pow is undefined there.
const char* const RenderShaders::kPostFragment = R"(
precision highp float;
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uScene;
uniform int uEffects;
uniform float uVignette;
uniform float uGrain;
uniform float uSeed;
uniform vec2 uAspect;
uniform float uBrightness;  // the player's calibration: the same curve as RenderSettings::Calibrated

float hash(vec2 p) {
  vec3 p3 = fract(vec3(p.xyx) * 0.1031);
  p3 += dot(p3, p3.yzx + 33.33);
  return fract((p3.x + p3.y) * p3.z);
}

void main() {
  vec3 c = texture(uScene, vUv).rgb;
  if (uEffects != 0) {
    vec2 q = (vUv - 0.5) * uAspect;
    float v = smoothstep(0.85, 0.2, length(q));
    c *= mix(1.0, v, uVignette);
    // Grain weighs most in the darks, where film shows it.
    float g = hash(gl_FragCoord.xy + vec2(uSeed * 37.0, uSeed * 91.0)) - 0.5;
    c += g * uGrain * (1.0 - 0.6 * c);
  }
  c = clamp(c, 0.0, 1.0);
#ifdef CALIBRATE
  // A variant of its own: the software rasteriser would work the three
  // powers out on every pixel behind a branch too.
  c = pow(c, vec3(1.0 / uBrightness));
#endif
  fragColor = vec4(c, 1.0);
}
)";

// The normal attribute carries no direction here: its x tells glyphs from sprites, so both can go
// through one shader and one vertex layout. The flag is interpolated like any other output, so all
// corners of a triangle need the same value for the 0.5 test in the fragment stage to hold across
// it.
const char* const RenderShaders::kUiVertex = R"(
in vec3 aPosition;
in vec3 aNormal;  // x: 1 for glyph coverage, 0 for sprite colour
in vec2 aUv;
in vec4 aColor;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
out float vGlyph;
void main() {
  vUv = aUv;
  vColor = aColor;
  vGlyph = aNormal.x;
  gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

// A glyph texel holds only coverage in its red channel. It becomes the alpha of a white colour, so
// the vertex colour alone decides the text's tint: coverage 0.5 with a vertex alpha of 0.8 gives
// 0.4. Sprites are multiplied by the vertex colour in all four channels. The discard drops pixels
// too faint to show, which then touch neither the colour nor the depth buffer.
const char* const RenderShaders::kUiFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
in float vGlyph;
out vec4 fragColor;
uniform sampler2D uSprite;
uniform sampler2D uGlyphs;
void main() {
  vec4 t = vGlyph > 0.5 ? vec4(1.0, 1.0, 1.0, texture(uGlyphs, vUv).r) : texture(uSprite, vUv);
  fragColor = vColor * t;
  if (fragColor.a <= 0.002) discard;
}
)";

}  // namespace engine
