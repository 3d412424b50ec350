/*
 * Supplies shader text in pieces that have to be joined and paired correctly. Both lit vertex
 * stages call normal_to_world without defining it, so kNormalToWorld goes ahead of them, and the
 * authored models' stages need kAssetCommon ahead as well. The two lit vertex stages write the
 * same set of outputs, which lets kLitFragment shade either path; a change to one output has to be
 * made in all three. Each depth vertex stage repeats the position arithmetic of its lit partner,
 * so that depths laid down first match those of the lighting drawn over them.
 */
#pragma once
// The GLSL of the 3D view, apart from the code that feeds it: the lit pass (every placed
// piece, its texture layer and emission, the sun's shadow, ambient light and fog), the depth
// pass that fills the sun's shadow map, and the sky behind everything. ShaderProgram gives
// each source its version line; the lit pass takes the quality's choices as #define lines in
// front of it (lit_defines). Besides its colour every pass that colours the scene writes the
// glow of what is brighter than white into a second target, a quarter of it so that 8 bits
// hold up to four times white; without that target the second output goes nowhere.

#include <string>

namespace velmaro::desktop::scene_shaders {

// The lit pass's switches: comparison lookups per shadowed point (1, 4 or 9) and whether the
// ambient light takes the occlusion texture.
inline std::string lit_defines(int shadow_taps, bool occlusion) {
    // The shader compares the count by thresholds, so 9 or more gives nine lookups, 4 to 8 gives
    // four and anything less gives one. Without occlusion its three uniforms are not declared at
    // all. Every line ends in a newline, so that source text can follow directly.
    return "#define SHADOW_TAPS " + std::to_string(shadow_taps) + "\n#define OCCLUSION " +
           (occlusion ? "1" : "0") + "\n";
}

// Both lit vertex stages turn normals the same way, so a part lights alike on either path.
inline constexpr const char* kNormalToWorld = R"(
// The inverse transpose of rotation times scale, without inverting a matrix.
vec3 normal_to_world(mat3 m, vec3 n) {
    vec3 inverse_square = vec3(1.0 / max(dot(m[0], m[0]), 1e-12),
                               1.0 / max(dot(m[1], m[1]), 1e-12),
                               1.0 / max(dot(m[2], m[2]), 1e-12));
    return m * (n * inverse_square);
}
)";

// Locations 0 to 2 change by vertex, 3 to 9 by instance, the placement arriving as four matrix
// columns. The position is worked out in two steps, world first and then clip, exactly as in
// kDepthVertex: invariant holds only while both stages use the same expressions, and merging the
// matrices in one of them could shift depths enough to make surfaces flicker. The instance's look
// passes flat, since it is the same at all corners. The last step maps the sun's clip range of -1
// to 1 onto 0 to 1, so -0.5 becomes 0.25.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec4 i_emission_layer;
layout(location = 9) in vec4 i_params;
uniform mat4 u_view_projection;
uniform mat4 u_light_view_projection;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
flat out vec4 v_color;
flat out vec4 v_emission_layer;
flat out vec4 v_params;
out vec3 v_shadow;
invariant gl_Position;
void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec4 world = model * vec4(a_position, 1.0);
    mat3 m = mat3(model);
    v_normal = normal_to_world(m, a_normal);
    v_world = world.xyz;
    v_uv = a_uv;
    v_color = i_color;
    v_emission_layer = i_emission_layer;
    v_params = i_params;
    // The sun's view is orthographic (w stays 1), so its map coordinates interpolate as they are.
    vec4 sun_clip = u_light_view_projection * world;
    v_shadow = sun_clip.xyz / sun_clip.w * 0.5 + 0.5;
    gl_Position = u_view_projection * world;
}
)";

// v_params steers the look. Above zero, x is the tile size in metres and replaces the mesh's
// coordinates: a 12 metre wall with a tile of 6 repeats twice. y is gloss; z makes the emission
// steady (0), blinking (1, or 2 in opposite phase) or scaled by u_night (3); w is the roof's
// layer, negative for none. Points outside the sun's map count as lit, and the depth bias grows
// from 0.0008 to 0.0033 as a face turns edge-on, against self-shadowing. Glow is taken before the
// tone curve clamps: an exposed 2.0 leaves 0.4, stored as 0.1 without fog.
inline constexpr const char* kLitFragment = R"(
uniform sampler2DArray u_textures;
uniform sampler2DShadow u_shadow;
uniform vec3 u_to_light;  // unit length
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_ground_ambient;
uniform float u_exposure;
uniform float u_night;
uniform vec3 u_camera;
uniform vec3 u_fog_color;
uniform float u_fog_density;
uniform float u_time;
uniform float u_shadow_texel;  // one texel of the sun's map, in its coordinates
#if OCCLUSION
uniform sampler2D u_occlusion;
uniform float u_occlusion_strength;  // 0 where no occlusion was worked out for the view
uniform vec2 u_screen_texel;         // one pixel of the window, in texture coordinates
#endif
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
flat in vec4 v_color;
flat in vec4 v_emission_layer;
flat in vec4 v_params;
in vec3 v_shadow;
layout(location = 0) out vec4 o_color;
layout(location = 1) out vec4 o_glow;

// Brighter than this (after exposure) a lit surface starts to glow.
const float kGlowFrom = 1.6;

float lit_fraction(vec3 n, vec3 l) {
    vec3 p = v_shadow;
    // Towards the map's edge the shadows fade out rather than stop at a line.
    float edge = min(min(p.x, p.y), min(1.0 - p.x, 1.0 - p.y));
    if (edge <= 0.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0008 + 0.0025 * (1.0 - max(dot(n, l), 0.0));
    float z = p.z - bias;
    // Each comparison lookup blends the four nearest texels; a few of them half a texel or a
    // texel apart soften the edge into a penumbra a few texels wide.
#if SHADOW_TAPS >= 9
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            lit += texture(u_shadow, vec3(p.xy + vec2(x, y) * u_shadow_texel, z));
        }
    }
    lit /= 9.0;
#elif SHADOW_TAPS >= 4
    float h = 0.5 * u_shadow_texel;
    float lit = 0.25 * (texture(u_shadow, vec3(p.xy + vec2(-h, -h), z)) +
                        texture(u_shadow, vec3(p.xy + vec2(h, -h), z)) +
                        texture(u_shadow, vec3(p.xy + vec2(-h, h), z)) +
                        texture(u_shadow, vec3(p.xy + vec2(h, h), z)));
#else
    float lit = texture(u_shadow, vec3(p.xy, z));
#endif
    return mix(1.0, lit, smoothstep(0.0, 0.06, edge));
}

void main() {
    vec3 n = normalize(v_normal);
    vec2 uv = v_uv;
    float layer = v_emission_layer.w;
    if (v_params.x > 0.0) {
        vec3 a = abs(n);
        uv = (a.y > 0.7 ? v_world.xz : (a.x > a.z ? vec2(v_world.z, -v_world.y) : vec2(v_world.x, -v_world.y))) / v_params.x;
        // Facades keep their windows off the roof.
        if (a.y > 0.7 && v_params.w >= 0.0) layer = v_params.w;
    }
    vec4 texel = texture(u_textures, vec3(uv, layer));
    vec4 base = texel * v_color;
    vec3 l = u_to_light;
    float shade = max(dot(n, l), 0.0);
    float sun = shade > 0.0 ? lit_fraction(n, l) : 0.0;
    vec3 v = normalize(u_camera - v_world);
    vec3 h = normalize(l + v);
    float gloss = v_params.y;
    float highlight = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, gloss)) * gloss * sun;
    // Sky light from above, the ground's bounce from below.
    vec3 ambient = mix(u_ground_ambient, u_ambient, n.y * 0.5 + 0.5);
    bool city = v_params.x > 0.0;
    if (city && abs(n.y) < 0.7) {
        // The foot of a wall sees less sky: darker where it meets the street.
        ambient *= mix(0.45, 1.0, smoothstep(0.0, 4.0, v_world.y));
    }
#if OCCLUSION
    // Corners, gaps and the ground under things see less of the sky.
    ambient *= mix(1.0, texture(u_occlusion, gl_FragCoord.xy * u_screen_texel).r,
                   u_occlusion_strength);
#endif
    vec3 color = base.rgb * (ambient + u_light_color * shade * sun) + u_light_color * highlight * 0.5;
    vec3 emission = v_emission_layer.rgb;
    if (city && v_params.w >= 0.0 && u_night > 0.0) {
        // After dark the warm panes of the facades are lit from inside.
        vec3 t = texel.rgb;
        float pane = step(0.7, t.r) * step(0.68, t.g) * step(0.4, t.b) * step(t.b, 0.62);
        emission += vec3(1.0, 0.8, 0.5) * pane * u_night * 0.6;
    }
    if (v_params.z > 2.5) {
        emission *= u_night;
    } else if (v_params.z > 0.5) {
        float phase = v_params.z > 1.5 ? 3.14159 : 0.0;
        emission *= step(0.0, sin(u_time * 9.0 + phase));
    }
    // What glows: the emission, and whatever light is brighter than a sunlit white wall.
    vec3 glow = emission * u_exposure + max(color * u_exposure - kGlowFrom, 0.0);
    color += emission;
    // A filmic curve: bright streets without burnt highlights, shadows kept apart.
    vec3 x = color * u_exposure;
    color = clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
    float d = length(u_camera - v_world);
    float depth = d * u_fog_density;
    float fog = 1.0 - exp(-depth * depth);
    o_color = vec4(mix(color, u_fog_color, fog), base.a);
    o_glow = vec4(glow * (0.25 * (1.0 - fog)), base.a);
}
)";

// u_light_view_projection holds whichever view the depths are for: the sun's for its map, or the
// camera's ahead of the lit pass. The attribute locations match kLitVertex, so both can read the
// same instance layout.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
uniform mat4 u_light_view_projection;
// The depth pass before the lit one must land on exactly the same depths.
invariant gl_Position;
void main() {
    vec4 world = mat4(i_model0, i_model1, i_model2, i_model3) * vec4(a_position, 1.0);
    gl_Position = u_light_view_projection * world;
}
)";

// Depth comes from the rasteriser, so the white written here carries no information. Nothing is
// discarded either: a piece leaves its whole shape in the depths, whatever its texture's alpha.
inline constexpr const char* kDepthFragment = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

// Builds one triangle larger than the screen from the vertex number alone, so it takes a draw of
// three vertices and no attributes. Numbers 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3), which
// cover the view without a diagonal seam. With z equal to w the depth is 1, the far plane, so the
// sky loses to anything nearer; against a depth cleared to 1 the test has to accept equal values.
inline constexpr const char* kSkyVertex = R"(
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Takes the pixel back to a world point on the far plane, where the division by w is needed under
// perspective, and colours by the direction from the camera to it. The zenith colour is reached in
// full where the direction's y is 0.55. The light direction points away from the sun, hence the
// minus. Of the sun's two lobes only the tight disc goes into the glow, at the same quarter scale
// as the lit pass: 3.0 at its centre is stored as 0.75 of the light's colour. No exposure or tone
// curve is applied here.
inline constexpr const char* kSkyFragment = R"(
uniform mat4 u_inverse_view_projection;
uniform vec3 u_camera;
uniform vec3 u_horizon;
uniform vec3 u_zenith;
uniform vec3 u_light_direction;
uniform vec3 u_light_color;
in vec2 v_ndc;
layout(location = 0) out vec4 o_color;
layout(location = 1) out vec4 o_glow;
void main() {
    vec4 far_point = u_inverse_view_projection * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(far_point.xyz / far_point.w - u_camera);
    float up = dir.y;
    vec3 color = mix(u_horizon, u_zenith, smoothstep(0.0, 0.55, up));
    color = mix(color, u_horizon * 0.85, smoothstep(0.0, -0.3, up));
    float sun = max(dot(dir, -normalize(u_light_direction)), 0.0);
    float disc = pow(sun, 600.0) * 3.0;
    color += u_light_color * (disc + pow(sun, 12.0) * 0.18);
    o_color = vec4(color, 1.0);
    o_glow = vec4(u_light_color * (disc * 0.25), 1.0);
}
)";

// The authored models: vertices carry their material, each instance's placement, slot looks
// and palette (skin and node matrices) lie in the float texture u_data (AssetMeshes' layout:
// 14 texels an instance from u_first on, 4 texels a matrix), fetched texel by texel. The lit and
// depth versions share this start, so the depth pass lands on the lit pass's depths.
inline constexpr const char* kAssetCommon = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_joints;
layout(location = 4) in vec4 a_weights;
layout(location = 5) in vec4 a_color;
layout(location = 6) in vec4 a_emission_gloss;
layout(location = 7) in vec4 a_look;  // slot, shade, blink group, own texture layer
uniform highp sampler2D u_data;
uniform int u_first;
invariant gl_Position;
vec4 texel(int i) { return texelFetch(u_data, ivec2(i % 1024, i / 1024), 0); }
mat4 matrix_at(int i) { return mat4(texel(i), texel(i + 1), texel(i + 2), texel(i + 3)); }
int record() { return (u_first + gl_InstanceID) * 14; }
// The placement of this vertex in the model: its joints' blend, or its rigid part's node.
mat4 skin(vec4 params) {
    int palette = int(params.y + 0.5);
    ivec4 j = ivec4(a_joints + 0.5) * 4;
    mat4 m = a_weights.x * matrix_at(palette + j.x);
    if (a_weights.y > 0.0) m += a_weights.y * matrix_at(palette + j.y);
    if (a_weights.z > 0.0) m += a_weights.z * matrix_at(palette + j.z);
    if (a_weights.w > 0.0) m += a_weights.w * matrix_at(palette + j.w);
    return m;
}
)";

// A record holds the placement in texels 0 to 3, slot colours in 4 to 7, slot emissions in 8 to
// 11, then the settings and an added emission. With u_first 2, instance 1 starts at texel 42, so
// slot 2 has its colour at 48 and its emission at 52. A negative alpha keeps the part's own colour
// and a negative emission w its own layer; a slot number outside 0 to 3 skips the lookup. Settings
// x scales the alpha, y is where the palette starts and z turns on the flat magenta. The fixed 0
// and -1 in v_params switch off world tiling and roofs in kLitFragment.
inline constexpr const char* kAssetLitVertex = R"(
uniform mat4 u_view_projection;
uniform mat4 u_light_view_projection;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
flat out vec4 v_color;
flat out vec4 v_emission_layer;
flat out vec4 v_params;
out vec3 v_shadow;
void main() {
    int r = record();
    mat4 model = matrix_at(r);
    vec4 params = texel(r + 12);
    mat4 posed = skin(params);
    vec4 world = model * (posed * vec4(a_position, 1.0));
    mat3 m = mat3(model) * mat3(posed);
    v_normal = normal_to_world(m, a_normal);
    v_world = world.xyz;
    v_uv = a_uv;
    // The part's own look, or its slot's when the scene fills the slot.
    vec4 color = a_color;
    vec3 emission = a_emission_gloss.rgb;
    float layer = a_look.w;
    int slot = int(floor(a_look.x + 0.5));
    if (slot >= 0 && slot < 4) {
        vec4 slot_color = texel(r + 4 + slot);
        vec4 slot_emission = texel(r + 8 + slot);
        if (slot_color.a >= 0.0) color = vec4(slot_color.rgb * a_look.y, slot_color.a);
        emission += slot_emission.rgb;
        if (slot_emission.w >= 0.0) layer = slot_emission.w;
    }
    color.a *= params.x;
    emission += texel(r + 13).rgb;
    if (params.z > 0.5) {
        color = vec4(0.0, 0.0, 0.0, 1.0);
        emission = vec3(8.0, 0.0, 8.0);
    }
    v_color = color;
    v_emission_layer = vec4(emission, layer);
    v_params = vec4(0.0, a_emission_gloss.w, a_look.z, -1.0);
    vec4 sun_clip = u_light_view_projection * world;
    v_shadow = sun_clip.xyz / sun_clip.w * 0.5 + 0.5;
    gl_Position = u_view_projection * world;
}
)";

// Poses the vertex before placing it, with the brackets grouped as in kAssetLitVertex; multiplying
// the two matrices together first would round differently and break the match in depth. Of the
// settings only the palette's start matters here, so faded and masked instances leave the same
// depths as whole ones.
inline constexpr const char* kAssetDepthVertex = R"(
uniform mat4 u_light_view_projection;
void main() {
    int r = record();
    vec4 world = matrix_at(r) * (skin(texel(r + 12)) * vec4(a_position, 1.0));
    gl_Position = u_light_view_projection * world;
}
)";

}  // namespace velmaro::desktop::scene_shaders
