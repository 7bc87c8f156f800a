// The 3D view's model and path as a software renderer draws them: by the view's own pixels where they are big, laid over the frame with their depth.
#include <algorithm>
#include <chrono>
#include <system_error>
#include <vector>

#include "ui/view/scene_painters.h"
#include "view/mesh_detail.h"
#include "view/mesh_raster.h"
#include "view/path_raster.h"

void TSceneRenderer::TOwnPixelsModel::Upload(const TFreeForm& Model)
{
    // The coarse stand-in is made on a thread of its own; until it is there
    // the moving frames draw the whole mesh.
    FCoarseJob = {};
    FCoarseCorners = {};
    std::vector<TVector3f> triangles = R.SendModel(Model);
    FCorners.clear();
    if (triangles.size() / 3 <= SoftwareMeshLimit) return;
    FCorners = std::move(triangles);
    // The corners stay as they are until the next upload, which waits for
    // the job first.
    if (FCorners.size() / 3 > MovingModelBudget) {
        // Without a thread for it there is no coarse model: a moving camera
        // draws the whole mesh, as it does until the job is done.
        try {
            FCoarseJob =
                std::async(std::launch::async, [this] { return ClusterTriangles(FCorners, MovingModelBudget); });
        } catch (const std::system_error&) {
        }
    }
}

void TSceneRenderer::TOwnPixelsModel::Release()
{
    FCoarseJob = {};
    FCorners = FCoarseCorners = {};
}

void TSceneRenderer::TOwnPixelsModel::Draw(const QMatrix4x4& ModelMatrix, const TFrameInputs& In)
{
    // A scene starts here: the picture's depth is not its depth.
    P.HoldsSceneDepth = false;
    if (!In.ModelVisible || R.FModelVertices == 0) return;
    if (FCoarseJob.valid() && FCoarseJob.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        FCoarseCorners = FCoarseJob.get();
    // While the camera moves, the coarse stand-in keeps the frames up with
    // the mouse.
    const std::vector<TVector3f>& corners = In.Moving && !FCoarseCorners.empty() ? FCoarseCorners : FCorners;
    if (R.OwnPixels && corners.size() / 3 > SoftwareMeshLimit) {
        // A software rasteriser sets up every triangle on one thread at
        // about half a microsecond each, while a big mesh's triangles are
        // mostly smaller than a pixel: stepping them here on two threads
        // is many times quicker.
        TMeshLook look;
        std::copy_n((R.View * ModelMatrix).constData(), 16, look.ModelView);
        std::copy_n(R.Projection.constData(), 16, look.Projection);
        std::copy_n(R.Projection.inverted().constData(), 16, look.InverseProjection);
        for (int i = 0; i < 2; ++i) {
            const QVector3D eye = R.EyeLight(i);
            look.Lights[i][0] = eye.x(), look.Lights[i][1] = eye.y(), look.Lights[i][2] = eye.z();
        }
        look.Ambient = SceneLighting.Ambient;
        look.Fill = SceneLighting.Fill;
        std::copy_n(YellowMaterial.Diffuse, 4, look.Diffuse);
        std::copy_n(YellowMaterial.Specular, 4, look.Specular);
        look.Shininess = std::max(YellowMaterial.Shininess, 1.0f);
        P.ReadDepth(In);
        if (RasterMesh(corners, look, P.Picture, P.Spare)) {
            // Laid over the frame with the path, or before anything else
            // is drawn.
            P.Pending = P.HoldsSceneDepth = true;
            return;
        }
        // A triangle across the near plane: the camera is inside the
        // model's reach, and the graphics pipeline cuts it.
    }
    FPipeline.Draw(ModelMatrix, In);
}

void TSceneRenderer::TOwnPixelsPath::DrawWhole(std::size_t Vertices, const TFrameInputs& In)
{
    // Judged by the path's longest extent, so that the save's thinning of
    // a long path does not change how its lines look.
    if (!(R.OwnPixels && std::max(Vertices, R.FPathPeak) > SoftwareSmoothLimit && R.FPathSource)) {
        P.LayPending();
        FPipeline.DrawWhole(Vertices, In);
        return;
    }
    // A software rasteriser pays about a microsecond for every line it
    // sets up, which a long path has by the hundred thousand; stepping
    // the strip's pixels here against the depth drawn so far is much
    // cheaper, and the picture goes into the frame with its depth. A model
    // drawn by the view's own pixels just before is still in the picture:
    // the path is drawn over it, and both go into the frame at once.
    // A path started anew over a scene whose model was drawn so takes the
    // scene's depth from the picture too, without reading the frame back.
    const bool fits = P.Fits(In);
    const bool over = P.Pending && fits;
    if (!over) {
        P.LayPending();
        if (!(P.HoldsSceneDepth && fits)) P.ReadDepth(In);
    }
    P.Pending = P.HoldsSceneDepth = false;
    float clip[16];
    std::copy_n((R.Projection * R.View).constData(), 16, clip);
    RasterStripOnTwoThreads(*R.FPathSource, Vertices, clip, P.Picture, P.Spare, over);
    P.Lay();
}

void TSceneRenderer::TOwnPicture::LayPending()
{
    if (!Pending) return;
    Pending = false;
    Lay();
}

void TSceneRenderer::TOwnPicture::ReadDepth(const TFrameInputs& In)
{
    Picture.Width = In.PixelWidth;
    Picture.Height = In.PixelHeight;
    Picture.Depth.resize(std::size_t(In.PixelWidth) * std::size_t(In.PixelHeight));
    R.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    R.glReadPixels(0, 0, In.PixelWidth, In.PixelHeight, GL_DEPTH_COMPONENT, GL_FLOAT, Picture.Depth.data());
}

void TSceneRenderer::TOwnPicture::Lay()
{
    if (Picture.Right == 0) return;
    R.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    R.glActiveTexture(GL_TEXTURE1);
    R.glBindTexture(GL_TEXTURE_2D, R.FPictureTextures[1]);
    R.glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, Picture.Width, Picture.Height, 0, GL_RED, GL_FLOAT,
                   Picture.Depth.data());
    R.glActiveTexture(GL_TEXTURE0);
    R.glBindTexture(GL_TEXTURE_2D, R.FPictureTextures[0]);
    R.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Picture.Width, Picture.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   Picture.Colour.data());

    QOpenGLShaderProgram& program = R.FPathPicture;
    program.bind();
    program.setUniformValue("uColour", 0);
    program.setUniformValue("uDepth", 1);
    R.FQuadBuffer.bind();
    program.enableAttributeArray("aCorner");
    program.setAttributeBuffer("aCorner", GL_FLOAT, 0, 2, 2 * sizeof(float));
    // Every pixel of the picture is written as it is, depth included.
    R.glDepthFunc(GL_ALWAYS);
    R.glDisable(GL_CULL_FACE);
    R.glEnable(GL_SCISSOR_TEST);
    R.glScissor(Picture.Left, Picture.Bottom, Picture.Right - Picture.Left, Picture.Top - Picture.Bottom);
    R.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    R.glDisable(GL_SCISSOR_TEST);
    R.glDepthFunc(GL_LEQUAL);
    R.glEnable(GL_CULL_FACE);
    program.disableAttributeArray("aCorner");
    R.glBindTexture(GL_TEXTURE_2D, 0);
    R.glActiveTexture(GL_TEXTURE1);
    R.glBindTexture(GL_TEXTURE_2D, 0);
    R.glActiveTexture(GL_TEXTURE0);
}
