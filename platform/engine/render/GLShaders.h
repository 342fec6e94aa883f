/*
 * Holds the shader text for drawing scene geometry, its shadows, the sky and the full-screen
 * passes. None of the strings has a #version line, so whoever compiles them must put one first,
 * followed by any #defines. The scene pair passes world position, normal, UV, colour and projector
 * coordinates from vertex to fragment stage, and the defines choose which of these the fragment
 * stage uses. The sky and post fragments read only the vUv that kFullScreenVertex makes.
 */
#pragma once

// GLSL ES 3.00 sources of our programs. The scene program is compiled once per variant with
// #defines; the post and sky programs draw one full-screen triangle.
namespace engine::glsl {

// The model matrix arrives as four column attributes, at locations 4 to 7. Dividing the normal by
// each column's squared length before multiplying gives the inverse-transpose: a scale of 2 along
// x has squared length 4, so the normal's x becomes 2 / 4 = 0.5 of itself. This holds only while
// the columns are perpendicular, so not for shear. The 1e-12 floor guards against a zero scale,
// and the result isn't unit length, so the fragment stage normalizes it.
inline constexpr const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProj;
uniform vec4 uMainTexST;
uniform mat4 uProjector;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vProj;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    // Inverse-transpose of a rotation-and-scale matrix without building an inverse.
    mat3 m = mat3(model);
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / max(s2, vec3(1e-12)));
    vUv = aUv * uMainTexST.xy + uMainTexST.zw;
    vColor = aColor;
    vProj = uProjector * world;
    gl_Position = uViewProj * world;
}
)";

// PROJECTOR returns early and skips lighting and fog; CARPAINT works only together with LIT, since
// its blocks sit inside it. Lighting returns the diffuse sum and hands back untinted highlights in
// spec, which main tints. Falloff is squared and reaches zero at the range: 5 away with range 10
// gives 0.5 x 0.5 = 0.25. Only light 0 is shadowed, so the shadow-casting light must come first,
// and points outside the shadow map count as lit. Uniform arrays hold 8 lights, the loop's limit.
// Fog comes after emission, so glow fades with distance too; without BLEND alpha is forced to 1.
inline constexpr const char* kSceneFragment = R"(
precision highp float;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vProj;
out vec4 fragColor;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform int uLightCount;
uniform vec4 uLightPos[8];    // w 0: directional, xyz the way it shines; w 1: xyz position
uniform vec4 uLightColor[8];  // rgb colour x intensity, a range
uniform vec4 uLightSpot[8];   // xyz spot direction, w cos(half angle), -2 for no cone
uniform vec4 uEmission;
uniform float uIntensity;
uniform float uGloss;
uniform float uMetallic;
uniform vec4 uSpecColor;
uniform sampler2D uOverlayTex;
uniform vec4 uOverlayColor;
uniform float uHasOverlay;
uniform vec4 uFogColor;
uniform vec3 uFog;            // start, end, on
uniform vec3 uProjForward;
uniform highp sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform vec2 uShadow;         // on (0 or 1), strength

// How much of the first light reaches this point: 1 lit, 0 in its shadow (4-tap filtered).
float ShadowFactor(vec3 n, vec3 l) {
    if (uShadow.x < 0.5) return 1.0;
    vec4 s = uShadowMatrix * vec4(vWorldPos, 1.0);
    vec3 p = s.xyz / s.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0015 + 0.003 * (1.0 - clamp(dot(n, l), 0.0, 1.0));
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float lit = 0.0;
    lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * texel, p.z - bias));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * texel, p.z - bias));
    lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * texel, p.z - bias));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * texel, p.z - bias));
    return mix(1.0, lit * 0.25, uShadow.y);
}

vec3 Lighting(vec3 n, vec3 albedo, float gloss, float metallic, out vec3 spec) {
    vec3 diffuse = uAmbient;
    spec = vec3(0.0);
    vec3 v = normalize(uCameraPos - vWorldPos);
    for (int i = 0; i < 8; ++i) {
        if (i >= uLightCount) break;
        vec3 l;
        float atten = 1.0;
        if (uLightPos[i].w < 0.5) {
            l = -normalize(uLightPos[i].xyz);
        } else {
            vec3 d = uLightPos[i].xyz - vWorldPos;
            float dist = length(d);
            l = d / max(dist, 1e-4);
            float r = max(uLightColor[i].a, 1e-3);
            float x = clamp(1.0 - dist / r, 0.0, 1.0);
            atten = x * x;
            if (uLightSpot[i].w > -1.5) {
                float c = dot(-l, normalize(uLightSpot[i].xyz));
                atten *= smoothstep(uLightSpot[i].w, mix(uLightSpot[i].w, 1.0, 0.2), c);
            }
        }
        float ndl = max(dot(n, l), 0.0);
        if (i == 0) atten *= ShadowFactor(n, l);
        diffuse += uLightColor[i].rgb * ndl * atten;
        if (gloss > 0.0) {
            vec3 h = normalize(l + v);
            float power = exp2(10.0 * gloss + 1.0);
            spec += uLightColor[i].rgb * pow(max(dot(n, h), 0.0), power) * atten * ndl * (power + 8.0) / 25.0;
        }
    }
    return diffuse;
}

void main() {
    vec4 tex = texture(uMainTex, vUv);
#if defined(PROJECTOR)
    vec3 p = vProj.xyz / vProj.w;
    if (vProj.w <= 0.0 || any(greaterThan(abs(p), vec3(1.0)))) discard;
    vec4 t = texture(uMainTex, p.xy * 0.5 + 0.5) * uColor;
    // Fade with depth through the projector's volume and on faces turned away from it.
    float facing = clamp(dot(normalize(vNormal), -uProjForward) * 2.0, 0.0, 1.0);
    float fade = (1.0 - clamp(p.z * 0.5 + 0.5, 0.0, 1.0)) * facing;
    fragColor = vec4(t.rgb, t.a * fade);
    return;
#endif
    vec4 base = tex * uColor;
#if defined(VERTEX_COLOR)
    base *= vColor;
#endif
    vec3 color = base.rgb;
#if defined(LIT)
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float gloss = 0.0;
    float metallic = 0.0;
#if defined(CARPAINT)
    if (uHasOverlay > 0.5) {
        vec4 o = texture(uOverlayTex, vUv) * uOverlayColor;
        base.rgb = mix(base.rgb, o.rgb, o.a);
    }
    gloss = uGloss;
    metallic = uMetallic;
#endif
    vec3 spec;
    vec3 diffuse = Lighting(n, base.rgb, gloss, metallic, spec);
    color = base.rgb * diffuse * (1.0 - 0.5 * metallic);
#if defined(CARPAINT)
    vec3 specTint = mix(vec3(0.04 + 0.3 * gloss), base.rgb, metallic);
    color += spec * specTint;
    // A cheap sky reflection that grows with gloss.
    vec3 r = reflect(-normalize(uCameraPos - vWorldPos), n);
    vec3 env = mix(uAmbient * 0.8, uAmbient * 1.6 + vec3(0.1), clamp(r.y * 0.5 + 0.5, 0.0, 1.0));
    color += env * specTint * gloss * 0.5;
#endif
#endif
#if defined(EMISSIVE)
    color += uEmission.rgb * max(uIntensity, 0.0) + base.rgb * tex.a * uEmission.a;
#endif
    if (uFog.z > 0.5) {
        float f = clamp((length(uCameraPos - vWorldPos) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
        color = mix(color, uFogColor.rgb, f);
    }
#if defined(BLEND)
    fragColor = vec4(color, base.a);
#else
    fragColor = vec4(color, 1.0);
#endif
}
)";

// Reads no inputs and leaves gl_FragDepth alone, so the depth stored is the rasterizer's own and
// the colour is just a constant white.
inline constexpr const char* kShadowFragment = R"(
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Builds its corners from gl_VertexID, so it needs no vertex attributes, only a draw of three
// vertices. IDs 0, 1 and 2 give p of (0,0), (2,0) and (0,2), hence clip positions (-1,-1), (3,-1)
// and (-1,3). That one triangle covers the whole screen, and the part inside it has vUv running
// from 0 to 1.
inline constexpr const char* kFullScreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Unprojects the pixel at the near and far planes, and the difference is the view ray, so the
// camera's position drops out. Below the horizon the ground colour is complete once d.y reaches
// -1/6. uSunDir is the way the light shines, so it is negated to point at the sun. uSunSize is the
// disc's angular radius in radians: the disc is full within 80% of it and fades out at the edge.
// It must be above 0, as smoothstep is undefined when its two edges are equal.
inline constexpr const char* kSkyFragment = R"(
precision highp float;
in vec2 vUv;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform vec4 uGround;
uniform vec3 uSunDir;
uniform vec4 uSunColor;
uniform float uSunSize;
void main() {
    vec4 far = uInvViewProj * vec4(vUv * 2.0 - 1.0, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(vUv * 2.0 - 1.0, -1.0, 1.0);
    vec3 d = normalize(far.xyz / far.w - near.xyz / near.w);
    vec3 c;
    if (d.y >= 0.0) {
        c = mix(uHorizon.rgb, uTop.rgb, pow(d.y, 0.6));
    } else {
        c = mix(uHorizon.rgb, uGround.rgb, clamp(-d.y * 6.0, 0.0, 1.0));
    }
    float sun = dot(d, -normalize(uSunDir));
    float disc = smoothstep(cos(uSunSize), cos(uSunSize * 0.8), sun);
    float glow = pow(max(sun, 0.0), 64.0) * 0.35;
    c += uSunColor.rgb * (disc + glow);
    fragColor = vec4(c, 1.0);
}
)";

// The blur gets nine taps from five fetches by sampling between texels, which needs linear
// filtering on uSource. It works along uStep only, so a two-way blur takes two passes, one per
// axis. The weights add up to 1 (0.227 + 2 x 0.316 + 2 x 0.070), which keeps brightness unchanged.
// In mode 2 uAmount is the share of uHistory; the cap at 0.95 lets at least 5% of the new picture
// in, so old frames fade out.
inline constexpr const char* kPostFragment = R"(
precision highp float;
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uSource;
uniform sampler2D uHistory;
uniform vec2 uStep;      // texel offset per tap
uniform float uAmount;
uniform int uMode;       // 0 copy, 1 blur, 2 accumulate
void main() {
    if (uMode == 1) {
        // 9-tap Gaussian.
        vec4 sum = texture(uSource, vUv) * 0.2270270270;
        sum += texture(uSource, vUv + uStep * 1.3846153846) * 0.3162162162;
        sum += texture(uSource, vUv - uStep * 1.3846153846) * 0.3162162162;
        sum += texture(uSource, vUv + uStep * 3.2307692308) * 0.0702702703;
        sum += texture(uSource, vUv - uStep * 3.2307692308) * 0.0702702703;
        fragColor = sum;
    } else if (uMode == 2) {
        fragColor = mix(texture(uSource, vUv), texture(uHistory, vUv), clamp(uAmount, 0.0, 0.95));
    } else {
        fragColor = texture(uSource, vUv);
    }
}
)";

}  // namespace engine::glsl
