#pragma once
// The GLSL of the screen passes after the 3D view: the triangle that covers a target, the
// final picture (edge smoothing, the glow added back, the colours split at the edges), the
// glow's blur chain and the ambient occlusion from the depths. ShaderProgram gives each
// source its version line.

namespace velmaro::desktop::post_shaders {

// A triangle that covers the target, made from the vertex index alone.
inline constexpr const char* kFullScreenVertex = R"(
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The picture as the window shows it. FXAA (when defined to 1) looks along the edge a pixel
// lies on and blends across it; the glow's blur is added over the colour.
inline constexpr const char* kCompositeFragment = R"(
uniform sampler2D u_scene;
uniform sampler2D u_bloom;
uniform vec2 u_texel;
uniform float u_bloom_strength;  // 0: no glow
uniform float u_aberration;      // 0: colours together
in vec2 v_uv;
out vec4 o_color;

float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

vec3 smoothed(vec2 uv) {
    vec3 m = texture(u_scene, uv).rgb;
#if FXAA
    // Each corner lookup averages four pixels: their differences give the edge's direction.
    float nw = luma(texture(u_scene, uv + vec2(-0.5, -0.5) * u_texel).rgb);
    float ne = luma(texture(u_scene, uv + vec2(0.5, -0.5) * u_texel).rgb);
    float sw = luma(texture(u_scene, uv + vec2(-0.5, 0.5) * u_texel).rgb);
    float se = luma(texture(u_scene, uv + vec2(0.5, 0.5) * u_texel).rgb);
    float lm = luma(m);
    float low = min(lm, min(min(nw, ne), min(sw, se)));
    float high = max(lm, max(max(nw, ne), max(sw, se)));
    if (high - low < max(0.05, high * 0.125)) return m;  // no edge worth smoothing
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-6.0), vec2(6.0)) * u_texel;
    vec3 near = 0.5 * (texture(u_scene, uv - dir * (1.0 / 6.0)).rgb +
                       texture(u_scene, uv + dir * (1.0 / 6.0)).rgb);
    vec3 far = near * 0.5 + 0.25 * (texture(u_scene, uv - dir * 0.5).rgb +
                                    texture(u_scene, uv + dir * 0.5).rgb);
    float lf = luma(far);
    // The far lookups stepped off the edge onto something else: the near blend alone.
    return (lf < low || lf > high) ? near : far;
#else
    return m;
#endif
}

void main() {
    vec3 color;
    if (u_aberration > 0.0) {
        vec2 d = v_uv - 0.5;
        vec2 shift = d * dot(d, d) * u_aberration * 0.09;
        color = vec3(texture(u_scene, v_uv - shift).r, texture(u_scene, v_uv).g,
                     texture(u_scene, v_uv + shift).b);
    } else {
        color = smoothed(v_uv);
    }
    if (u_bloom_strength > 0.0) color += texture(u_bloom, v_uv).rgb * u_bloom_strength;
    o_color = vec4(color, 1.0);
}
)";

// A box of four bilinear lookups a source texel out: a quarter of the size in one pass, or
// the next level down the chain.
inline constexpr const char* kDownsampleFragment = R"(
uniform sampler2D u_source;
uniform vec2 u_texel;  // one texel of the source
in vec2 v_uv;
out vec4 o_color;
void main() {
    vec3 c = texture(u_source, v_uv + vec2(-1.0, -1.0) * u_texel).rgb +
             texture(u_source, v_uv + vec2(1.0, -1.0) * u_texel).rgb +
             texture(u_source, v_uv + vec2(-1.0, 1.0) * u_texel).rgb +
             texture(u_source, v_uv + vec2(1.0, 1.0) * u_texel).rgb;
    o_color = vec4(c * 0.25, 1.0);
}
)";

// A smaller level spread back over a larger one with a tent of four lookups, added on.
inline constexpr const char* kUpsampleFragment = R"(
uniform sampler2D u_source;
uniform vec2 u_texel;  // one texel of the source
in vec2 v_uv;
out vec4 o_color;
void main() {
    vec3 c = texture(u_source, v_uv + vec2(-0.5, -0.5) * u_texel).rgb +
             texture(u_source, v_uv + vec2(0.5, -0.5) * u_texel).rgb +
             texture(u_source, v_uv + vec2(-0.5, 0.5) * u_texel).rgb +
             texture(u_source, v_uv + vec2(0.5, 0.5) * u_texel).rgb;
    o_color = vec4(c * 0.25, 1.0);
}
)";

// How much of the sky each point sees, from the depths alone: points around it on a fixed
// spiral (turned by a fixed 4 x 4 pattern of the pixel's place, which the blur then evens out,
// so nothing crawls as the view moves), each occluding as far as it rises above the surface's
// plane within a metre and a half.
inline constexpr const char* kOcclusionFragment = R"(
uniform sampler2D u_depth;
uniform vec2 u_projection;  // the projection's z scale and offset: clip z = a z + b, w = z
uniform vec2 u_focal;       // its x and y scales
in vec2 v_uv;
out vec4 o_color;

const int kSamples = 8;
const float kRadius = 1.5;  // metres

vec3 view_point(vec2 uv) {
    float ndc = texture(u_depth, uv).r * 2.0 - 1.0;
    float z = u_projection.y / (ndc - u_projection.x);
    return vec3((uv * 2.0 - 1.0) * z / u_focal, z);
}

void main() {
    float depth = texture(u_depth, v_uv).r;
    if (depth >= 1.0) {
        o_color = vec4(1.0);
        return;
    }
    vec3 p = view_point(v_uv);
    vec3 n = normalize(cross(dFdx(p), dFdy(p)));
    if (dot(n, p) > 0.0) n = -n;
    ivec2 cell = ivec2(gl_FragCoord.xy) % 4;
    float turn = float(cell.x * 4 + cell.y) * 0.3927;  // sixteen angles round the circle
    // The radius on the screen, in texture coordinates.
    vec2 reach = kRadius * 0.5 * u_focal / p.z;
    float hidden = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        float f = (float(i) + 0.5) / float(kSamples);
        float a = turn + float(i) * 2.3999;  // the golden angle
        vec2 uv = v_uv + vec2(cos(a), sin(a)) * reach * f;
        vec3 v = view_point(uv) - p;
        float d2 = dot(v, v);
        float rise = dot(n, v) * inversesqrt(max(d2, 1e-6));
        hidden += max(rise - 0.1, 0.0) * (1.0 - smoothstep(0.0, kRadius * kRadius, d2));
    }
    float seen = 1.0 - 1.6 * hidden / float(kSamples);
    o_color = vec4(clamp(seen, 0.25, 1.0), 0.0, 0.0, 1.0);
}
)";

// Four bilinear lookups over the 4 x 4 texels the rotation pattern repeats over.
inline constexpr const char* kOcclusionBlurFragment = R"(
uniform sampler2D u_source;
uniform vec2 u_texel;
in vec2 v_uv;
out vec4 o_color;
void main() {
    // Each lookup on a texel corner averages four texels.
    float s = texture(u_source, v_uv + vec2(-0.5, -0.5) * u_texel).r +
              texture(u_source, v_uv + vec2(1.5, -0.5) * u_texel).r +
              texture(u_source, v_uv + vec2(-0.5, 1.5) * u_texel).r +
              texture(u_source, v_uv + vec2(1.5, 1.5) * u_texel).r;
    o_color = vec4(s * 0.25, 0.0, 0.0, 1.0);
}
)";

}  // namespace velmaro::desktop::post_shaders
