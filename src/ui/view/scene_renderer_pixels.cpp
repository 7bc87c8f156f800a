// The 3D view's model and path as a software renderer draws them: by the view's own pixels where they are big, laid over the frame with their depth.
#include "ui/view/scene_renderer.h"

#include <algorithm>
#include <vector>

#include "view/mesh_raster.h"
#include "view/path_raster.h"

void TSceneRenderer::DrawWholePath(std::size_t Vertices, const TFrameInputs& In)
{
    if (!(FSoftware && OwnPixels && Vertices > SoftwareSmoothLimit && FPathSource)) {
        LayPendingPicture();
        DrawPath(0, Vertices);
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
    const bool fits = FPicture.Width == In.PixelWidth && FPicture.Height == In.PixelHeight;
    const bool over = FPicturePending && fits;
    if (!over) {
        LayPendingPicture();
        if (!(FPictureHoldsSceneDepth && fits)) ReadDepth(In);
    }
    FPicturePending = FPictureHoldsSceneDepth = false;
    float clip[16];
    std::copy_n((Projection * View).constData(), 16, clip);
    RasterStripOnTwoThreads(*FPathSource, Vertices, clip, FPicture, FSparePicture, over);
    LayPicture();
}

void TSceneRenderer::LayPendingPicture()
{
    if (!FPicturePending) return;
    FPicturePending = false;
    LayPicture();
}

void TSceneRenderer::ReadDepth(const TFrameInputs& In)
{
    FPicture.Width = In.PixelWidth;
    FPicture.Height = In.PixelHeight;
    FPicture.Depth.resize(std::size_t(In.PixelWidth) * std::size_t(In.PixelHeight));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, In.PixelWidth, In.PixelHeight, GL_DEPTH_COMPONENT, GL_FLOAT, FPicture.Depth.data());
}

void TSceneRenderer::LayPicture()
{
    if (FPicture.Right == 0) return;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, FPictureTextures[1]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, FPicture.Width, FPicture.Height, 0, GL_RED, GL_FLOAT,
                 FPicture.Depth.data());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, FPictureTextures[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, FPicture.Width, FPicture.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 FPicture.Colour.data());

    FPathPicture.bind();
    FPathPicture.setUniformValue("uColour", 0);
    FPathPicture.setUniformValue("uDepth", 1);
    FQuadBuffer.bind();
    FPathPicture.enableAttributeArray("aCorner");
    FPathPicture.setAttributeBuffer("aCorner", GL_FLOAT, 0, 2, 2 * sizeof(float));
    // Every pixel of the picture is written as it is, depth included.
    glDepthFunc(GL_ALWAYS);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glScissor(FPicture.Left, FPicture.Bottom, FPicture.Right - FPicture.Left, FPicture.Top - FPicture.Bottom);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisable(GL_SCISSOR_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    FPathPicture.disableAttributeArray("aCorner");
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

void TSceneRenderer::DrawModel(const QMatrix4x4& ModelMatrix, const TFrameInputs& In, bool Coarse)
{
    if (FModelVertices == 0) return;
    const std::vector<TVector3f>& corners = Coarse ? FCoarseCorners : FModelCorners;
    if (FSoftware && OwnPixels && corners.size() / 3 > SoftwareMeshLimit) {
        // A software rasteriser sets up every triangle on one thread at
        // about half a microsecond each, while a big mesh's triangles are
        // mostly smaller than a pixel: stepping them here on two threads
        // is many times quicker.
        TMeshLook look;
        std::copy_n((View * ModelMatrix).constData(), 16, look.ModelView);
        std::copy_n(Projection.constData(), 16, look.Projection);
        std::copy_n(Projection.inverted().constData(), 16, look.InverseProjection);
        for (int i = 0; i < 2; ++i) {
            const QVector3D eye = View.map(LightPositions[i]);
            look.Lights[i][0] = eye.x(), look.Lights[i][1] = eye.y(), look.Lights[i][2] = eye.z();
        }
        std::copy_n(YellowMaterial.Diffuse, 4, look.Diffuse);
        std::copy_n(YellowMaterial.Specular, 4, look.Specular);
        look.Shininess = std::max(YellowMaterial.Shininess, 1.0f);
        ReadDepth(In);
        if (RasterMesh(corners, look, FPicture, FSparePicture)) {
            // Laid over the frame with the path, or before anything else
            // is drawn.
            FPicturePending = FPictureHoldsSceneDepth = true;
            return;
        }
        // A triangle across the near plane: the camera is inside the
        // model's reach, and the graphics pipeline cuts it.
    }
    FMesh.bind();
    SetLights(FMesh);
    SetMaterial(FMesh, ModelMatrix, YellowMaterial);
    FModelBuffer.bind();
    FMesh.enableAttributeArray("aPosition");
    FMesh.setAttributeBuffer("aPosition", GL_FLOAT, 0, 3, sizeof(TVector3f));
    glDrawArrays(GL_TRIANGLES, 0, FModelVertices);
    FMesh.disableAttributeArray("aPosition");
}
