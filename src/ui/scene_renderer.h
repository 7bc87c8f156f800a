// Draws the 3D view's scene with OpenGL: shaders, vertex buffers of the mesh, the solids and the toolpath, and the frame.
#pragma once

#include <QColor>
#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QString>
#include <cstddef>

#include "model/mesh.h"

class TModelScene;
class TLinesCache;

// A material of the scene: front diffuse and specular colours, shininess.
struct TSceneMaterial {
    float Diffuse[4];
    float Specular[4];
    float Shininess;
};

// What one frame shows, besides the scene data itself.
struct TFrameInputs {
    int Width = 1, Height = 1;            // view pixels, for the projection
    int PixelWidth = 1, PixelHeight = 1;  // framebuffer pixels
    double PixelsPerInch = 96.0;
    TVector3f CameraTarget{};
    TVector3f CameraOffset{};
    QColor Background;
    bool BilletVisible = true;
    bool ModelVisible = true;
};

class TSceneRenderer : protected QOpenGLFunctions {
public:
    TSceneRenderer() = default;
    TSceneRenderer(const TSceneRenderer&) = delete;
    TSceneRenderer& operator=(const TSceneRenderer&) = delete;

    // Needs the current context; false with the reason when the shaders
    // cannot be built (the view then says 3D display is unavailable).
    bool Initialize(QString& Error);
    // Frees the buffers while the context is still current.
    void Release();

    // Uploads the model's triangles: once per load or applied scale.
    void UploadModel(const TFreeForm& Model);
    // Sends the vertices of the path cache that the buffer does not hold
    // yet; Kept leading vertices are as the buffer already has them.
    void UploadPath(const TLinesCache& Cache, std::size_t Kept);

    void Render(const TModelScene* Scene, bool PathDrawn, const TFrameInputs& In);

    // The matrices of the last frame, so that a world point can be found on
    // the screen.
    QMatrix4x4 Projection, View;

    // Bytes held in vertex buffers, for the memory figures.
    std::size_t BufferBytes() const { return FModelBytes + FPathCapacity * PathVertexBytes + FStaticBytes; }

private:
    static constexpr std::size_t PathVertexBytes = 16;

    QOpenGLShaderProgram FLit, FMesh, FLines, FDashed;
    QOpenGLBuffer FModelBuffer{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer FSolidBuffer{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer FFigureBuffer{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer FPathBuffer{QOpenGLBuffer::VertexBuffer};
    int FModelVertices = 0;
    bool FSoftware = false;
    std::size_t FModelBytes = 0, FStaticBytes = 0;
    std::size_t FPathCapacity = 0, FPathUploaded = 0;
    // Ranges in the solid and figure buffers.
    struct TRange {
        int First = 0, Count = 0;
    };
    TRange FCylinder, FOpenCylinder, FArrow, FDisk, FBox, FAxes;

    void DrawSolid(const TRange& Range, const QMatrix4x4& Model, const TSceneMaterial& Material);
    void DrawFigure(QOpenGLShaderProgram& Program, const TRange& Range, const QMatrix4x4& Model);
    void BindFigures(QOpenGLShaderProgram& Program);
    void DrawModel(const TModelScene& Scene);
    void DrawPath(const TFrameInputs& In);
    void SetLights(QOpenGLShaderProgram& Program);
    void SetMaterial(QOpenGLShaderProgram& Program, const QMatrix4x4& Model, const TSceneMaterial& Material);
};
