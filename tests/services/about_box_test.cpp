// Tests of the About box: its text, the glide, the font, the vase, and the real box under X.
#include <QFont>
#include <QImage>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <optional>

#include "services/about_box.h"
#include "services/about_scene.h"
#include "services/about_text.h"
#include "services/bitmap_font.h"
#include "services/vase_mesh.h"
#include "ui/ui_helpers.h"

Q_DECLARE_METATYPE(std::optional<TFileVersion>)

namespace {

QStringList Lines(const std::string& Text)
{
    return QString::fromStdString(Text).split(QStringLiteral("\r\n"));
}

// Pixels that are the scene's navy ground.
bool IsGround(QRgb P)
{
    return qRed(P) < 8 && qGreen(P) < 8 && std::abs(qBlue(P) - 64) < 8;
}

bool IsWhite(QRgb P)
{
    return qRed(P) > 240 && qGreen(P) > 240 && qBlue(P) > 240;
}

// Warm pixels: the wood, lit.
bool IsWood(QRgb P)
{
    return qRed(P) > qBlue(P) + 20 && qGreen(P) > qBlue(P);
}

int Count(const QImage& Image, const QRect& Area, bool (*Test)(QRgb))
{
    int n = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y) {
        for (int x = Area.left(); x <= Area.right(); ++x) n += Test(Image.pixel(x, y));
    }
    return n;
}

}  // namespace

class AboutBoxTest : public QObject {
    Q_OBJECT

private slots:
    void VersionLine_data()
    {
        QTest::addColumn<std::optional<TFileVersion>>("Version");
        QTest::addColumn<QString>("FirstLine");
        QTest::newRow("pre-release") << std::optional(TFileVersion{4, 1, 0, 12, true, false}) << " Ver: 4.1.0.12 Beta";
        QTest::newRow("special pre-release") << std::optional(TFileVersion{4, 1, 0, 12, true, true}) << " Ver: 4.1.0.12a  Beta";
        QTest::newRow("special") << std::optional(TFileVersion{4, 1, 0, 12, false, true}) << " Ver: 4.1.0.12a ";
        QTest::newRow("release") << std::optional(TFileVersion{65535, 0, 7, 0, false, false}) << " Ver: 65535.0.7.0";
        QTest::newRow("no version") << std::optional<TFileVersion>() << "Hello";
    }
    void VersionLine()
    {
        QFETCH(std::optional<TFileVersion>, Version);
        QFETCH(QString, FirstLine);
        const QStringList lines = Lines(AboutText(Version));
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0], FirstLine);
        // The credits follow in every case.
        QCOMPARE(lines[1], QString());
        QCOMPARE(lines[2], QStringLiteral("  Written by:"));
        QVERIFY(lines[3].startsWith("   ") && lines[3].trimmed().size() > 0);
        QCOMPARE(lines[4], QString());
        QCOMPARE(lines[5], QStringLiteral("   Thanks to"));
        QVERIFY(!lines[6].trimmed().isEmpty());
    }

    void ParseVersion_data()
    {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QList<int>>("Expected");  // empty: no version
        QTest::newRow("four parts") << "4.1.0.12" << QList<int>{4, 1, 0, 12};
        QTest::newRow("three parts") << "0.1.0" << QList<int>{0, 1, 0, 0};
        QTest::newRow("largest part") << "65535.1" << QList<int>{65535, 1, 0, 0};
        QTest::newRow("empty") << "" << QList<int>{};
        QTest::newRow("part too large") << "65536.0" << QList<int>{};
        QTest::newRow("five parts") << "1.2.3.4.5" << QList<int>{};
        QTest::newRow("empty part") << "1..2" << QList<int>{};
        QTest::newRow("trailing dot") << "1.2." << QList<int>{};
        QTest::newRow("letters") << "v1.2" << QList<int>{};
        QTest::newRow("sign") << "-1.2" << QList<int>{};
    }
    void ParseVersion()
    {
        QFETCH(QString, Text);
        QFETCH(QList<int>, Expected);
        const auto v = ParseFileVersion(Text.toStdString(), true, false);
        QCOMPARE(v.has_value(), !Expected.isEmpty());
        if (v) {
            QCOMPARE((QList<int>{int(v->Major), int(v->Minor), int(v->Release), int(v->Build)}), Expected);
            QVERIFY(v->PreRelease && !v->SpecialBuild);
        }
    }

    void Glide_data()
    {
        QTest::addColumn<double>("Y");
        QTest::addColumn<bool>("Up");
        QTest::addColumn<double>("Seconds");
        QTest::addColumn<double>("ExpectedY");
        QTest::addColumn<bool>("ExpectedUp");
        QTest::newRow("one second from the start") << 360.0 << true << 1.0 << 294.0 << true;
        QTest::newRow("down half a second") << 200.0 << false << 0.5 << 233.0 << false;
        QTest::newRow("stops at the top and turns") << 60.0 << true << 20 / 66.0 << 50.0 << false;
        QTest::newRow("stops at the bottom and turns") << 350.0 << false << 20 / 66.0 << 360.0 << true;
        QTest::newRow("long frame clamps") << 100.0 << true << 10.0 << 50.0 << false;
        QTest::newRow("reaching the limit exactly goes on") << 116.0 << true << 1.0 << 50.0 << true;
    }
    void Glide()
    {
        QFETCH(double, Y);
        QFETCH(bool, Up);
        QFETCH(double, Seconds);
        QFETCH(double, ExpectedY);
        QFETCH(bool, ExpectedUp);
        TGlide g{Y, Up};
        GlideStep(g, Seconds);
        QVERIFY(std::abs(g.Y - ExpectedY) < 1e-9);
        QCOMPARE(g.ScrollUp, ExpectedUp);
    }

    void GlideBouncesBackDown()
    {
        TGlide g{60, true};
        GlideStep(g, 20 / 66.0);
        GlideStep(g, 0.1);
        QVERIFY(std::abs(g.Y - 56.6) < 1e-9);
    }

    void FontMapsAndLaysOut()
    {
        for (char c = 'a'; c <= 'z'; ++c) QCOMPARE(GlyphIndex(c), GlyphIndex(char(c - 'a' + 'A')));
        QCOMPARE(GlyphIndex(' '), 0);
        QCOMPARE(GlyphIndex('Z'), GlyphCount - 1);
        for (char c : {'[', '`', '{', '~', '\t', char(0xE9)}) QCOMPARE(GlyphIndex(c), -1);

        // Cells of 30 plus 3 across and 30 plus 6 down, scaled; a line break
        // with or without CR; a missing character keeps its place.
        const auto q = LayoutHudText("Ab\r\nc~D\nE", 45, 360, 0.8f);
        QCOMPARE(q.size(), size_t(5));
        const struct { char Letter; float X, Y; } expected[] = {
            {'A', 45, 360}, {'B', 45 + 26.4f, 360}, {'C', 45, 360 + 28.8f}, {'D', 45 + 2 * 26.4f, 360 + 28.8f},
            {'E', 45, 360 + 2 * 28.8f}};
        for (size_t i = 0; i < q.size(); ++i) {
            QCOMPARE(q[i].Glyph, GlyphIndex(expected[i].Letter));
            QVERIFY(std::abs(q[i].X - expected[i].X) < 1e-3);
            QVERIFY(std::abs(q[i].Y - expected[i].Y) < 1e-3);
            QVERIFY(std::abs(q[i].Size - 24) < 1e-3);
        }
    }

    // Every glyph has a picture of its own inside its cell, and the gaps
    // between cells stay clear so letters never bleed into each other.
    void GlyphPicturesAreDistinct()
    {
        const TGlyphAtlas atlas = MakeGlyphAtlas();
        QImage image(atlas.Rgba.data(), atlas.Width, atlas.Height, QImage::Format_RGBA8888);
        QSet<QByteArray> seen;
        for (int g = 0; g < GlyphCount; ++g) {
            const QImage cell = image.copy(GlyphCellX(g), GlyphCellY(g), GlyphCell, GlyphCell);
            QByteArray bits(reinterpret_cast<const char*>(cell.constBits()), int(cell.sizeInBytes()));
            QVERIFY2(!seen.contains(bits), qPrintable(QString("glyph %1").arg(QChar(FirstGlyph + g))));
            seen.insert(bits);
            const bool blank = Count(cell, cell.rect(), [](QRgb p) { return qAlpha(p) > 0; }) == 0;
            QCOMPARE(blank, g == 0);
            QCOMPARE(Count(image, QRect(GlyphCellX(g) + GlyphCell, GlyphCellY(g), 1, GlyphCell + 1),
                           [](QRgb p) { return qAlpha(p) > 0; }), 0);
        }
    }

    void VaseProfileAndSurface()
    {
        const std::vector<TProfilePoint> nodes(VaseNodes.begin(), VaseNodes.end());
        const auto profile = BezierProfile(nodes, VaseDivisions);
        QCOMPARE(profile.size(), size_t(7 * 16 + 1));
        QCOMPARE(profile.front().X, 0.4f);
        QCOMPARE(profile.front().Y, -2.0f);
        QCOMPARE(profile.back().X, 0.0f);
        QCOMPARE(profile.back().Y, 2.5f);
        // A degree-seven curve: halfway is the binomial mix of the nodes.
        const double w[8] = {1, 7, 21, 35, 35, 21, 7, 1};
        double mx = 0, my = 0;
        for (int i = 0; i < 8; ++i) {
            mx += w[i] * nodes[i].X / 128;
            my += w[i] * nodes[i].Y / 128;
        }
        QVERIFY(std::abs(profile[56].X - mx) < 1e-5 && std::abs(profile[56].Y - my) < 1e-5);

        const TRevolutionMesh mesh = MakeVaseMesh();
        QCOMPARE(mesh.Rows, 113);
        QCOMPARE(mesh.Columns, 65);
        QCOMPARE(mesh.Positions.size(), size_t(113 * 65 * 3));
        QCOMPARE(mesh.Indices.size(), size_t(112 * 64 * 6));
        auto at = [&](const std::vector<float>& V, unsigned I, int C) { return V[I * 3 + C]; };
        for (unsigned i = 0; i < mesh.Positions.size() / 3; ++i) {
            const double n = std::hypot(at(mesh.Normals, i, 0), at(mesh.Normals, i, 1), at(mesh.Normals, i, 2));
            QVERIFY(std::abs(n - 1) < 1e-5);
        }
        // Triangles face the way their normals point, and on the bulge that is
        // away from the axis: the outside is the front.
        const unsigned row = 80 * 65;
        for (unsigned k : {0u, 16u, 40u}) {
            const unsigned a = row + k;
            QVERIFY(at(mesh.Normals, a, 0) * at(mesh.Positions, a, 0) + at(mesh.Normals, a, 2) * at(mesh.Positions, a, 2) > 0);
            const unsigned* t = &mesh.Indices[(80 * 64 + k) * 6];
            double e1[3], e2[3];
            for (int c = 0; c < 3; ++c) {
                e1[c] = at(mesh.Positions, t[1], c) - at(mesh.Positions, t[0], c);
                e2[c] = at(mesh.Positions, t[2], c) - at(mesh.Positions, t[0], c);
            }
            const double cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                     e1[0] * e2[1] - e1[1] * e2[0]};
            double dot = 0;
            for (int c = 0; c < 3; ++c) dot += cross[c] * at(mesh.Normals, t[0], c);
            QVERIFY(dot > 0);
        }
        // The seam column closes the ring.
        for (int c = 0; c < 3; ++c) QVERIFY(std::abs(at(mesh.Positions, row, c) - at(mesh.Positions, row + 64, c)) < 1e-5);
    }

    void BoxLooksAndActsAsDesigned()
    {
        TAboutBox box;
        box.show();
        QVERIFY(MakeActive(&box));
        QCOMPARE(box.windowTitle(), QStringLiteral("About Velmora 4D"));
        QCOMPARE(box.size(), QSize(452, 332));
        QCOMPARE(box.Button1->text(), QStringLiteral("OK"));
        QCOMPARE(box.Button1->geometry(), QRect(381, 309, 68, 20));
        QVERIFY(box.Button1->font().bold());
        QCOMPARE(QApplication::focusWidget(), box.Button1);
        QVERIFY(QString::fromStdString(box.GLSceneViewer1->HudText1.Text).startsWith(" Ver: "));
        QVERIFY(!box.GLSceneViewer1->accessibleDescription().isEmpty());

        QTest::mouseClick(box.Button1, Qt::LeftButton);
        QCOMPARE(box.result(), int(QDialog::Accepted));
        QVERIFY(!box.isVisible());
    }

    // A frame of the animation moves the text and turns the vase, and the
    // picture shows the wood, the white title and the change between frames.
    void FramesAnimateThePicture()
    {
        TAboutBox box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The box's own clock runs only while events are processed, which
        // nothing here does, and it has moved the text up from 360 by a few
        // pixels at most.
        const double turn = box.GLSceneViewer1->VaseTurn;
        const double y = box.Glide().Y;
        box.GLCadencer1Progress(1.0);
        QVERIFY(box.ScrollUp());
        QVERIFY(std::abs(box.Glide().Y - (y - 66)) < 1e-9);
        QCOMPARE(box.GLSceneViewer1->HudText1.Y, float(box.Glide().Y));
        QCOMPARE(box.GLSceneViewer1->VaseTurn, turn + 0.5);

        const QImage first = box.GLSceneViewer1->grabFramebuffer();
        QVERIFY(Count(first, QRect(60, 10, 330, 30), IsWhite) > 300);
        QVERIFY(Count(first, QRect(120, 60, 220, 200), IsWood) > 2000);
        QVERIFY(Count(first, QRect(0, 0, 40, 40), IsGround) == 1600);
        for (int i = 0; i < 30; ++i) box.GLCadencer1Progress(0.1);
        const QImage second = box.GLSceneViewer1->grabFramebuffer();
        QVERIFY(first != second);
    }
};

QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
