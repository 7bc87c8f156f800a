// GLSL sources of the 3D view: lit solids and mesh (two point lights, faceted or smooth), coloured lines, solid or dashed, and the path picture.
#pragma once

#include <string>

#include "view/scene_lighting.h"

// The lighting of the solids, lit per vertex, and the model, lit per pixel,
// with the scene lighting's numbers written in as constants: a shader
// compiler folds those as it folds any literal.
inline std::string ShadeSource(const TSceneLighting& Lighting)
{
    return std::string(R"(
uniform vec4 uDiffuse;
uniform vec4 uSpecular;
uniform float uShininess;
uniform vec3 uLights[2];

vec4 Shade(vec3 n, vec3 eye)
{
    vec3 colour = vec3()") + GlslFloat(Lighting.Ambient) + R"();
    float lit = 0.0;
    for (int i = 0; i < 2; ++i) {
        vec3 l = normalize(uLights[i] - eye);
        float d = dot(n, l);
        if (d > 0.0) {
            lit += d;
            colour += d * uDiffuse.rgb;
            vec3 h = normalize(l + vec3(0.0, 0.0, 1.0));
            colour += pow(max(dot(n, h), 0.0), uShininess) * uSpecular.rgb;
        }
    }
    colour += )" + GlslFloat(Lighting.Fill) + R"( * (1.0 - min(lit, 1.0)) * uDiffuse.rgb;
    return vec4(min(colour, vec3(1.0)), uDiffuse.a);
}
)";
}

// The solids: lit per vertex with their own normals, both sides of a face
// lit with its normal turned towards them where asked (the billet).
inline constexpr const char* LitVertexShader = R"(
in vec3 aPosition;
in vec3 aNormal;
uniform mat4 uModelView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform bool uTwoSided;
out vec4 vFront;
out vec4 vBack;

void main()
{
    vec4 eye = uModelView * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vFront = Shade(n, eye.xyz);
    vBack = uTwoSided ? Shade(-n, eye.xyz) : vFront;
    gl_Position = uProjection * eye;
}
)";

inline constexpr const char* LitFragmentShader = R"(
in vec4 vFront;
in vec4 vBack;
void main()
{
    gl_FragColor = gl_FrontFacing ? vFront : vBack;
}
)";

// The model: faceted, each pixel lit with the normal of the facet it lies
// on, found from how the eye position changes across the pixel. The vertices
// carry positions only, so a big mesh costs the vertex stage little; back
// faces are culled.
inline constexpr const char* MeshVertexShader = R"(
in vec3 aPosition;
uniform mat4 uModelView;
uniform mat4 uProjection;
out vec3 vEye;

void main()
{
    vec4 eye = uModelView * vec4(aPosition, 1.0);
    vEye = eye.xyz;
    gl_Position = uProjection * eye;
}
)";

inline constexpr const char* MeshFragmentShader = R"(
in vec3 vEye;
void main()
{
    vec3 n = cross(dFdx(vEye), dFdy(vEye));
    float length = length(n);
    gl_FragColor = Shade(length > 0.0 ? n / length : vec3(0.0), vEye);
}
)";

// Lines with a colour per vertex.
inline constexpr const char* LinesVertexShader = R"(
in vec3 aPosition;
in vec4 aColour;
uniform mat4 uMvp;
out vec4 vColour;
void main()
{
    gl_Position = uMvp * vec4(aPosition, 1.0);
    vColour = aColour;
}
)";

inline constexpr const char* LinesFragmentShader = R"(
in vec4 vColour;
void main()
{
    gl_FragColor = vColour;
}
)";

// Dashed lines: the dashes are measured in screen pixels from the line's
// provoking vertex, like a line stipple. A shader of their own, because a
// shader that may discard costs every line the early depth test.
inline constexpr const char* DashedVertexShader = R"(
in vec3 aPosition;
in vec4 aColour;
uniform mat4 uMvp;
uniform vec2 uViewport;
out vec4 vColour;
noperspective out vec2 vScreen;
flat out vec2 vStart;
void main()
{
    gl_Position = uMvp * vec4(aPosition, 1.0);
    vColour = aColour;
    vScreen = (gl_Position.xy / gl_Position.w * 0.5 + 0.5) * uViewport;
    vStart = vScreen;
}
)";

inline constexpr const char* DashedFragmentShader = R"(
in vec4 vColour;
noperspective in vec2 vScreen;
flat in vec2 vStart;
void main()
{
    if (mod(length(vScreen - vStart), 8.0) >= 4.0) discard;
    gl_FragColor = vColour;
}
)";

// A picture of the model or the path with its depth, laid over the frame
// pixel for pixel; pixels the picture left untouched (alpha 0) keep what the
// frame has.
inline constexpr const char* PictureVertexShader = R"(
in vec2 aCorner;
void main()
{
    gl_Position = vec4(aCorner, 0.0, 1.0);
}
)";

inline constexpr const char* PictureFragmentShader = R"(
uniform sampler2D uColour;
uniform sampler2D uDepth;
void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 c = texelFetch(uColour, p, 0);
    if (c.a == 0.0) discard;
    gl_FragColor = c;
    gl_FragDepth = texelFetch(uDepth, p, 0).r;
}
)";
