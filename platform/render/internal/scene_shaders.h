#pragma once
// The renderer's shaders for the 3D scene, one source each for the desktop's GLSL 3.30 and
// the phones' GLSL ES 3.00 (the context's prologue goes before them, see gl_objects.h).
//
// Colours are written in content as they look on screen (sRGB): the shaders light in
// linear light and encode the result for the screen once, at the end. Albedo textures are
// sRGB textures, so sampling them gives linear values already.

namespace render::shaders {

// Every lit mesh, batched or not. Batched vertices are already in world space (the model
// matrix is the identity) and carry their texture frame and colour; a single shape's
// vertices carry the unit shape and the draw sets the scale its texture repeats over.
inline constexpr const char* kMeshVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aTexPos;
layout(location = 3) in vec3 aTexNormal;
layout(location = 4) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec3 uTexScale;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec3 vNormal;
out vec3 vWorld;
out vec3 vTexPos;
out vec3 vTexNormal;
out vec4 vColor;
out vec4 vShadow;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vTexPos = aTexPos * uTexScale;
  vTexNormal = aTexNormal;
  vColor = aColor;
  // Looked up a little off the surface, along its normal: no self-shadowing acne.
  vShadow = uShadowMatrix * vec4(world.xyz + normalize(vNormal) * uShadowNormalOffset, 1.0);
  gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kMeshFragment = R"(in vec3 vNormal;
in vec3 vWorld;
in vec3 vTexPos;
in vec3 vTexNormal;
in vec4 vColor;
in vec4 vShadow;
uniform vec4 uColor;
uniform sampler2D uAlbedo;
uniform sampler2D uNormalMap;
uniform float uTilesPerUnit;
uniform float uShininess;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientZenith;
uniform vec3 uAmbientHorizon;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uFogPerUnit;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowDistance;
uniform mat3 uNormalMatrix;
// Short-lived point lights of effects (muzzle flashes, bursts): position and range, colour.
uniform int uFlashCount;
uniform vec4 uFlashPosRange[4];
uniform vec3 uFlashColor[4];
out vec4 fragColor;

vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }

// The texture projected along the surface's own axes in its scaled object space, blended
// by the normal: a box face takes one projection, rounded shapes blend smoothly.
vec3 Albedo() {
  vec3 w = pow(abs(normalize(vTexNormal)), vec3(8.0));
  w /= (w.x + w.y + w.z);
  vec3 p = vTexPos * uTilesPerUnit;
  return texture(uAlbedo, p.zy).rgb * w.x + texture(uAlbedo, p.xz).rgb * w.y +
         texture(uAlbedo, p.xy).rgb * w.z;
}

// The normal map's relief on the same three projections, blended onto the surface's normal
// in its object space; the change is carried into the world by the normal matrix (merged
// static shapes have theirs applied already and draw with the identity: their relief is
// exact on unrotated shapes, turned with the shape's own rotation otherwise).
vec3 Relief(vec3 worldNormal) {
  vec3 n = normalize(vTexNormal);
  vec3 w = pow(abs(n), vec3(8.0));
  w /= (w.x + w.y + w.z);
  vec3 p = vTexPos * uTilesPerUnit;
  // The pictures are uploaded top row first, so the picture's up (green) is -v here.
  const vec3 flip = vec3(2.0, -2.0, 2.0);
  vec3 tx = texture(uNormalMap, p.zy).xyz * flip - vec3(1.0, -1.0, 1.0);
  vec3 ty = texture(uNormalMap, p.xz).xyz * flip - vec3(1.0, -1.0, 1.0);
  vec3 tz = texture(uNormalMap, p.xy).xyz * flip - vec3(1.0, -1.0, 1.0);
  tx = vec3(tx.xy + n.zy, abs(tx.z) * n.x);
  ty = vec3(ty.xy + n.xz, abs(ty.z) * n.y);
  tz = vec3(tz.xy + n.xy, abs(tz.z) * n.z);
  vec3 bumped = normalize(tx.zyx * w.x + ty.xzy * w.y + tz.xyz * w.z);
  return normalize(worldNormal + uNormalMatrix * (bumped - n));
}

// 0 in shadow, 1 lit: nine filtered taps (each already a 2 x 2 comparison) soften the edge.
float Sunlit() {
  vec3 p = vShadow.xyz / vShadow.w;
  if (uShadowDistance <= 0.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0)
    return 1.0;
  float sum = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      sum += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, p.z));
  float lit = sum / 9.0;
  // Shadows fade out before the map's reach ends instead of stopping at a line.
  float fade = smoothstep(0.8 * uShadowDistance, uShadowDistance, length(vWorld - uCameraPosition));
  return mix(lit, 1.0, fade);
}

// Light from the whole sky: what a surface facing that way sees of the gradient.
vec3 SkyAmbient(vec3 n) {
  return n.y >= 0.0 ? mix(uAmbientHorizon, uAmbientZenith, n.y)
                    : mix(uAmbientHorizon, uAmbientGround, -n.y);
}

// What the effects' flashes add: each falls off to nothing at its range.
vec3 FlashLight(vec3 n) {
  vec3 sum = vec3(0.0);
  for (int i = 0; i < 4; ++i) {
    if (i >= uFlashCount) break;
    vec3 d = uFlashPosRange[i].xyz - vWorld;
    float f = clamp(1.0 - length(d) / uFlashPosRange[i].w, 0.0, 1.0);
    sum += uFlashColor[i] * (f * f * max(dot(n, normalize(d)), 0.0));
  }
  return sum;
}

void main() {
  vec3 n = Relief(normalize(vNormal));
  vec3 base = ToLinear(uColor.rgb * vColor.rgb) * Albedo();
  vec3 toLight = -uLightDirection;
  float sun = Sunlit() * max(dot(n, toLight), 0.0);
  vec3 toEye = normalize(uCameraPosition - vWorld);
  float power = mix(8.0, 64.0, uShininess);
  float specular = sun > 0.0 ? pow(max(dot(n, normalize(toLight + toEye)), 0.0), power) * uShininess * 0.5 : 0.0;
  vec3 color = base * (SkyAmbient(n) + uLightColor * sun + FlashLight(n)) + uLightColor * specular;
  // Half of the colour is fog at the fog distance, three quarters at twice that.
  float fog = 1.0 - exp2(-uFogPerUnit * length(uCameraPosition - vWorld));
  color = mix(color, uFogColor, clamp(fog, 0.0, 1.0));
  fragColor = vec4(pow(clamp(color, 0.0, 1.0), vec3(1.0 / 2.2)), uColor.a * vColor.a);
}
)";

// Depth from the sun for the shadow map.
inline constexpr const char* kShadowVertex = R"(layout(location = 0) in vec3 aPos;
uniform mat4 uLightViewProjection;
uniform mat4 uModel;
void main() {
  gl_Position = uLightViewProjection * uModel * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kShadowFragment = R"(out vec4 fragColor;
void main() {
  fragColor = vec4(1.0);
}
)";

// The sky: one triangle over the whole screen at the far plane, drawn where nothing else
// was; each pixel looks up its direction and takes the gradient's colour and the sun's.
inline constexpr const char* kSkyVertex = R"(out vec2 vNdc;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = corner;
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uLightDirection;
uniform vec3 uSunColor;
uniform float uSunCos;
out vec4 fragColor;
void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
  float up = dir.y;
  vec3 color = up >= 0.0 ? mix(uSkyHorizon, uSkyZenith, sqrt(up))
                         : mix(uSkyHorizon, uSkyGround, sqrt(min(-up * 4.0, 1.0)));
  float toSun = dot(dir, -uLightDirection);
  if (uSunCos < 1.0) {
    float disc = smoothstep(uSunCos - 0.0004, uSunCos + 0.0004, toSun);
    float glow = pow(max(toSun, 0.0), 200.0) * 0.35 + pow(max(toSun, 0.0), 12.0) * 0.08;
    color += uSunColor * (disc + glow);
  }
  fragColor = vec4(pow(clamp(color, 0.0, 1.0), vec3(1.0 / 2.2)), 1.0);
}
)";

}  // namespace render::shaders
