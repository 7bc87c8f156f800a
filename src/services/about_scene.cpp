// The About box's 3D view: the wooden vase under one light, and two lines of screen text in the box's own font.
#include "services/about_scene.h"

#include <QOpenGLContext>
#include <cmath>

#include "services/bitmap_font.h"
#include "services/wood_texture.h"

namespace {

// The camera's lens: a 50 mm focal length on a screen of 96 dots per inch,
// looking from (5, 0, 0) at the vase, seeing 100 units deep.
constexpr double FocalPixels = 50 * 96 / 25.4;
// Draws a lit, textured vase and then two lines of text over it with fixed-function OpenGL. The
// mesh is built with the widget, but the textures wait for initializeGL, where a context is
// current. Each paint sets up its own matrices and state: DrawVase uses a perspective view with
// depth testing and lighting, then switches both off, and DrawHudText relies on that while it
// blends glyph quads in pixel coordinates. The owner changes the public text and turn fields and
// calls update() to have them drawn.
constexpr double DepthOfView = 100;
const double CameraPosition[3] = {5, 0, 0};
const double VasePosition[3] = {0.7, 0, 0};

// Sets one side's material; both sides share white highlights and give off no light themselves.
// The colour arrays need four elements, because OpenGL reads RGBA from them.
void SetMaterial(GLenum Face, const float Ambient[4], const float Diffuse[4], float Shininess)
{
    const float white[4] = {1, 1, 1, 1};
    const float black[4] = {0, 0, 0, 1};
    glMaterialfv(Face, GL_AMBIENT, Ambient);
    glMaterialfv(Face, GL_DIFFUSE, Diffuse);
    glMaterialfv(Face, GL_SPECULAR, white);
    glMaterialfv(Face, GL_EMISSION, black);
    glMaterialf(Face, GL_SHININESS, Shininess);
}

// Needs a current context and leaves the new texture bound. OpenGL copies the pixels during the
// upload, so the caller may free them afterwards; the texture itself is the caller's to delete.
unsigned MakeTexture(int Width, int Height, const std::uint8_t* Rgba)
{
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Only level 0 is uploaded. The default minifying filter expects mipmaps and would leave the
    // texture incomplete, so a plain linear filter is required.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, Width, Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, Rgba);
    return id;
}

// The view matrix of a camera at Eye looking at Target with +Y up.
void LookAt(const double Eye[3], const double Target[3])
{
    // Builds the axes by cross products: f points forward, s = f x up points right, u = s x f
    // points up. Eye and Target must differ and must not lie on one vertical line, or a length of
    // zero is divided by. From (5, 0, 0) to (0.7, 0, 0), f is (-1, 0, 0), s is (0, 0, -1) and u is
    // (0, 1, 0), so world -Z appears on the right.
    double f[3] = {Target[0] - Eye[0], Target[1] - Eye[1], Target[2] - Eye[2]};
    const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (double& v : f) v /= fl;
    const double up[3] = {0, 1, 0};
    double s[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2], f[0] * up[1] - f[1] * up[0]};
    const double sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    for (double& v : s) v /= sl;
    const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    // OpenGL reads matrices column by column, so s, u and -f form the rows. The translation
    // multiplied in after it acts on points first, moving the eye to the origin before the axes
    // are turned.
    const double m[16] = {s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0, s[2], u[2], -f[2], 0, 0, 0, 0, 1};
    glMultMatrixd(m);
    glTranslated(-Eye[0], -Eye[1], -Eye[2]);
}

}  // namespace

TAboutScene::TAboutScene(QWidget* Parent) : QOpenGLWidget(Parent), FVase(MakeVaseMesh()) {}

TAboutScene::~TAboutScene()
{
    // Both ids are still 0 when initializeGL never ran, and then there is nothing to release.
    // Otherwise the widget's context must be current for the deletion to reach its textures.
    if (!FWoodTexture && !FFontTexture) return;
    makeCurrent();
    const GLuint ids[2] = {FWoodTexture, FFontTexture};
    glDeleteTextures(2, ids);
    doneCurrent();
}

void TAboutScene::initializeGL()
{
    const std::vector<std::uint8_t> wood = MakeWoodTexture();
    FWoodTexture = MakeTexture(WoodTextureWidth, WoodTextureHeight, wood.data());
    const TGlyphAtlas font = MakeGlyphAtlas();
    FFontTexture = MakeTexture(font.Width, font.Height, font.Rgba.data());
    // DrawHudText divides by these sizes to turn atlas pixels into texture coordinates.
    FFontWidth = font.Width;
    FFontHeight = font.Height;
}

void TAboutScene::paintGL()
{
    glClearColor(0, 0, 64 / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The vase goes first: the text is blended over what is already in the picture.
    DrawVase();
    DrawHudText(HudText1);
    DrawHudText(HudText2);
}

void TAboutScene::DrawVase()
{
    // A widget with no width or height counts as one pixel, which keeps the divisions below
    // defined.
    const double w = std::max(1, width());
    const double h = std::max(1, height());
    // The near plane sits where one viewer pixel spans the lens's own scale.
    const double nearPlane = FocalPixels * 2 / std::max(w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The focal length cancels out, so the longer side always spans -1 to 1 on the near plane. At
    // 452 x 332 the near plane is 188.98 * 2 / 452 = 0.836 away, and the half-height is 332 / 452
    // = 0.735.
    glFrustum(-nearPlane * w / 2 / FocalPixels, nearPlane * w / 2 / FocalPixels, -nearPlane * h / 2 / FocalPixels,
              nearPlane * h / 2 / FocalPixels, nearPlane, nearPlane + DepthOfView);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    LookAt(CameraPosition, VasePosition);

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const float sceneAmbient[4] = {0.2f, 0.2f, 0.2f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, sceneAmbient);
    // Inside and outside of the vase are both seen, each lit from its own side.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    const float lightPosition[4] = {200, -50, -80, 1};
    const float white[4] = {1, 1, 1, 1};
    const float black[4] = {0, 0, 0, 1};
    // The position is transformed by the modelview matrix current at this call. Only the camera is
    // in it yet, so the light stays put in the world; set after the rotations below, it would turn
    // with the vase.
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1);
    glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0);
    glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0);

    const float frontAmbient[4] = {0.125f, 0.118f, 0.157f, 1};
    const float frontDiffuse[4] = {0.922f, 1.0f, 0.890f, 1};
    const float backAmbient[4] = {0.580f, 0.580f, 0.549f, 1};
    const float backDiffuse[4] = {0.8f, 0.8f, 0.8f, 1};
    SetMaterial(GL_FRONT, frontAmbient, frontDiffuse, 23);
    SetMaterial(GL_BACK, backAmbient, backDiffuse, 16);

    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, FWoodTexture);
    // Modulating multiplies the wood colour by the lit material colour, so the shading shows
    // through the texture.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    glPushMatrix();
    // The last transform acts on the vertices first: the vase spins about its own Y axis, is then
    // rolled and pitched, and finally moved into place. The axis therefore keeps its tilt while
    // the vase turns.
    glTranslated(VasePosition[0], VasePosition[1], VasePosition[2]);
    glRotated(33, 1, 0, 0);  // pitch
    glRotated(35, 0, 0, 1);  // roll
    glRotated(VaseTurn, 0, 1, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // These pointers refer straight to FVase's vectors, which are read during glDrawElements.
    // Stride 0 means tightly packed values: three floats for a position or normal, two for a
    // texture coordinate.
    glVertexPointer(3, GL_FLOAT, 0, FVase.Positions.data());
    glNormalPointer(GL_FLOAT, 0, FVase.Normals.data());
    glTexCoordPointer(2, GL_FLOAT, 0, FVase.TexCoords.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(FVase.Indices.size()), GL_UNSIGNED_INT, FVase.Indices.data());
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();

    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
}

void TAboutScene::DrawHudText(const THudText& Hud)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom and top are swapped so that y grows downward from the upper left corner, one unit per
    // widget pixel, as the text positions expect.
    glOrtho(0, width(), height(), 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, FFontTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The texture is multiplied by the current colour, so white leaves the glyphs' own shades
    // unchanged.
    glColor4f(1, 1, 1, 1);

    const float aw = static_cast<float>(FFontWidth);
    const float ah = static_cast<float>(FFontHeight);
    glBegin(GL_QUADS);
    for (const TGlyphQuad& q : LayoutHudText(Hud.Text, Hud.X, Hud.Y, Hud.Scale)) {
        // The atlas's first pixel row was uploaded first and lies at v = 0, so v0 belongs to the
        // quad's upper edge.
        const float u0 = GlyphCellX(q.Glyph) / aw, u1 = (GlyphCellX(q.Glyph) + GlyphCell) / aw;
        const float v0 = GlyphCellY(q.Glyph) / ah, v1 = (GlyphCellY(q.Glyph) + GlyphCell) / ah;
        glTexCoord2f(u0, v0);
        glVertex2f(q.X, q.Y);
        glTexCoord2f(u0, v1);
        glVertex2f(q.X, q.Y + q.Size);
        glTexCoord2f(u1, v1);
        glVertex2f(q.X + q.Size, q.Y + q.Size);
        glTexCoord2f(u1, v0);
        glVertex2f(q.X + q.Size, q.Y);
    }
    glEnd();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
}
