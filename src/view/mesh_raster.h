// The model's triangles drawn by the processor for a software renderer: small triangles stepped pixel by pixel and lit per pixel as the view's mesh shader lights them.
#pragma once

#include <vector>

#include "model/mesh.h"
#include "view/frame_picture.h"
#include "view/scene_lighting.h"

// How the model is seen and lit: its model-view and projection matrices and
// the projection's inverse (column-major, as OpenGL takes them), the two
// lights in eye coordinates, the material, and the scene's ambient part and
// fill.
struct TMeshLook {
    float ModelView[16];
    float Projection[16];
    float InverseProjection[16];
    float Lights[2][3];
    float Diffuse[4];
    float Specular[4];
    float Shininess = 1.0f;
    float Ambient = SceneLighting.Ambient;
    float Fill = SceneLighting.Fill;
};

// Draws the triangles of Corners (three corners each) into Picture against
// the depth it holds on entry: front faces only (counter-clockwise on the
// screen), every pixel whose centre a triangle covers and that is not
// behind what is there, lit with the triangle's normal at the pixel's eye
// position. Two threads draw half the triangles each, the second into
// Spare. False, with the picture's colour empty, when a triangle reaches
// across the near plane: the caller then draws the mesh another way.
bool RasterMesh(const std::vector<TVector3f>& Corners, const TMeshLook& Look, TFramePicture& Picture,
                TFramePicture& Spare);

// The lighting of the view's mesh shader for the unit normal N at the eye
// position Eye (TSceneLighting); channels 0 ... 1.
void ShadeMesh(const TMeshLook& Look, const float (&N)[3], const float (&Eye)[3], float (&Colour)[3]);
