// The 3D view's lights and materials, one set of numbers for the shaders and for the view's own shading.
#pragma once

#include <string>

// Fixed-function lighting as the fixed pipeline does it: two white point
// lights with no attenuation and an infinitely distant viewer, an ambient
// part, and a fill where neither light reaches.
struct TSceneLighting {
    // Where the lights stand in the world.
    float Lights[2][3];
    // The material's ambient 0.2 times the scene's 0.2.
    float Ambient;
    // Both lights stand at y = 0, so the ends of the billet and the model
    // that face the camera's first place get no light and would show black;
    // this much of the diffuse colour, where the lights reach nothing, keeps
    // their shape readable.
    float Fill;
};

inline constexpr TSceneLighting SceneLighting{{{-500.0f, 0.0f, 500.0f}, {500.0f, 0.0f, 0.0f}}, 0.04f, 0.4f};

// A material of the scene: front diffuse and specular colours, shininess.
struct TSceneMaterial {
    float Diffuse[4];
    float Specular[4];
    float Shininess;
};

// The three named materials and the default one of the arrows and the disk.
inline constexpr float C255 = 1.0f / 255.0f;
inline constexpr TSceneMaterial BlueMaterial{{196 * C255, 204 * C255, 1.0f, 1.0f}, {1, 1, 1, 1}, 51};
inline constexpr TSceneMaterial TransparentMaterial{{204 * C255, 233 * C255, 1.0f, 0.762f},
                                                    {1.0f, 0.859f, 1.0f, 0.198f}, 102};
inline constexpr TSceneMaterial YellowMaterial{{1.0f, 217 * C255, 55 * C255, 0.865f}, {1, 1, 1, 1}, 106};
inline constexpr TSceneMaterial DefaultMaterial{{0.8f, 0.8f, 0.8f, 1.0f}, {0, 0, 0, 1}, 0};

// Value as a GLSL float literal that a shader compiler reads back as the
// same single-precision number.
std::string GlslFloat(float Value);
