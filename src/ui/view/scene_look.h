// The 3D view's materials and lights, and the sizes at which a software renderer draws differently.
#pragma once

#include <QVector3D>
#include <cstddef>

// A material of the scene: front diffuse and specular colours, shininess.
struct TSceneMaterial {
    float Diffuse[4];
    float Specular[4];
    float Shininess;
};

// The three named materials and the default one of the arrows and the disk.
inline constexpr float C255 = 1.0f / 255.0f;
inline const TSceneMaterial BlueMaterial{{196 * C255, 204 * C255, 1.0f, 1.0f}, {1, 1, 1, 1}, 51};
inline const TSceneMaterial TransparentMaterial{{204 * C255, 233 * C255, 1.0f, 0.762f},
                                                {1.0f, 0.859f, 1.0f, 0.198f}, 102};
inline const TSceneMaterial YellowMaterial{{1.0f, 217 * C255, 55 * C255, 0.865f}, {1, 1, 1, 1}, 106};
inline const TSceneMaterial DefaultMaterial{{0.8f, 0.8f, 0.8f, 1.0f}, {0, 0, 0, 1}, 0};

inline const QVector3D LightPositions[2] = {{-500, 0, 500}, {500, 0, 0}};

// A software renderer smooths no path of more vertices than this, and draws
// it by its own pixels.
inline constexpr std::size_t SoftwareSmoothLimit = 20000;
// Meshes of more triangles than this a software renderer's frame draws by
// its own pixels.
inline constexpr std::size_t SoftwareMeshLimit = 20000;
// While the camera moves, a software renderer draws a mesh of more
// triangles than this from its coarse stand-in.
inline constexpr std::size_t MovingModelBudget = 40000;
