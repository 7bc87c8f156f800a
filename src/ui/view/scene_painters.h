// The 3D view's model and path painters: through the graphics pipeline, or by the view's own pixels where a software renderer would draw them slowly.
#pragma once

#include <cstddef>
#include <future>
#include <limits>
#include <vector>

#include "ui/view/scene_renderer.h"
#include "view/frame_picture.h"

class TSceneRenderer::TModelPainter {
public:
    virtual ~TModelPainter() = default;
    // The model's triangles go to the model buffer: once per load or
    // applied scale.
    virtual void Upload(const TFreeForm& Model) = 0;
    // Every scene drawn calls this after its opaque objects, the model shown
    // or not; it draws the model where it is shown.
    virtual void Draw(const QMatrix4x4& ModelMatrix, const TFrameInputs& In) = 0;
    // A model drawn apart from the frame goes into it now.
    virtual void Lay() {}
    virtual void Release() {}
};

class TSceneRenderer::TPathPainter {
public:
    virtual ~TPathPainter() = default;
    // The strip's first Vertices; a model drawn apart from the frame goes
    // into it with the path or before it.
    virtual void DrawWhole(std::size_t Vertices, const TFrameInputs& In) = 0;
    // The strip on from vertex First up to End, over what the frame holds.
    virtual void DrawOn(std::size_t First, std::size_t End) = 0;
};

class TSceneRenderer::TPipelineModel final : public TModelPainter {
public:
    explicit TPipelineModel(TSceneRenderer& Renderer) : R(Renderer) {}
    void Upload(const TFreeForm& Model) override { R.SendModel(Model); }
    void Draw(const QMatrix4x4& ModelMatrix, const TFrameInputs& In) override;

private:
    TSceneRenderer& R;
};

class TSceneRenderer::TPipelinePath final : public TPathPainter {
public:
    static constexpr std::size_t AlwaysSmooth = std::numeric_limits<std::size_t>::max();
    // Lines are smoothed while the path has no more than SmoothUpTo vertices.
    TPipelinePath(TSceneRenderer& Renderer, std::size_t SmoothUpTo) : R(Renderer), FSmoothUpTo(SmoothUpTo) {}
    void DrawWhole(std::size_t Vertices, const TFrameInputs&) override { DrawOn(0, Vertices); }
    void DrawOn(std::size_t First, std::size_t End) override;

private:
    TSceneRenderer& R;
    std::size_t FSmoothUpTo;
};

// The sizes from which a software renderer's frame draws by its own pixels.
// Paths of more vertices than this, which the pipeline then draws without
// smoothing too.
inline constexpr std::size_t SoftwareSmoothLimit = 20000;
// Meshes of more triangles than this.
inline constexpr std::size_t SoftwareMeshLimit = 20000;
// While the camera moves, a mesh of more triangles than this is drawn from
// its coarse stand-in.
inline constexpr std::size_t MovingModelBudget = 40000;

// What the view's own pixels are drawn into: a picture of the frame's size
// with its depth, laid over the frame.
struct TSceneRenderer::TOwnPicture {
    explicit TOwnPicture(TSceneRenderer& Renderer) : R(Renderer) {}
    TSceneRenderer& R;
    TFramePicture Picture, Spare;
    // The model drawn here waits in the picture for the path to be drawn
    // over it; its depth is the frame's as it stands.
    bool Pending = false;
    // The picture's depth is the scene's (its model was drawn so, and no
    // path has been drawn into the picture since).
    bool HoldsSceneDepth = false;

    // The depth of the frame so far into the picture.
    void ReadDepth(const TFrameInputs& In);
    // The picture over the frame with its depth.
    void Lay();
    // Lays a model picture still waiting for a path.
    void LayPending();
    bool Fits(const TFrameInputs& In) const { return Picture.Width == In.PixelWidth && Picture.Height == In.PixelHeight; }
};

class TSceneRenderer::TOwnPixelsModel final : public TModelPainter {
public:
    TOwnPixelsModel(TSceneRenderer& Renderer, TOwnPicture& Picture) : R(Renderer), P(Picture), FPipeline(Renderer) {}
    void Upload(const TFreeForm& Model) override;
    void Draw(const QMatrix4x4& ModelMatrix, const TFrameInputs& In) override;
    void Lay() override { P.LayPending(); }
    void Release() override;

private:
    TSceneRenderer& R;
    TOwnPicture& P;
    TPipelineModel FPipeline;
    // A big mesh's corners, which the frame draws itself.
    std::vector<TVector3f> FCorners;
    // The model's coarse stand-in for frames that follow a moving camera,
    // made on a thread of its own.
    std::vector<TVector3f> FCoarseCorners;
    std::future<std::vector<TVector3f>> FCoarseJob;
};

class TSceneRenderer::TOwnPixelsPath final : public TPathPainter {
public:
    TOwnPixelsPath(TSceneRenderer& Renderer, TOwnPicture& Picture)
        : R(Renderer), P(Picture), FPipeline(Renderer, SoftwareSmoothLimit)
    {
    }
    void DrawWhole(std::size_t Vertices, const TFrameInputs& In) override;
    void DrawOn(std::size_t First, std::size_t End) override { FPipeline.DrawOn(First, End); }

private:
    TSceneRenderer& R;
    TOwnPicture& P;
    TPipelinePath FPipeline;
};
