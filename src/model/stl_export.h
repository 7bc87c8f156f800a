// STL export of the placed model: the transform baked into a copy, written as binary STL whole or not at all.
#pragma once

#include <string>

#include "model/mesh.h"

// Replaces every vertex of every mesh object by its image under the 3 x 3
// part of the model's transform (orientation rows L*s, U*s, D*s); the
// position is not added. Normals are left alone.
void BakeModelTransform(TFreeForm& Model);

// Writes all triangles of all mesh objects, in mesh-object order, as binary
// STL: our label in the 80-byte header, the facet count, then per facet the
// unit normal of the vertex order, the three vertices and attribute 0. The
// file is written beside the target under a temporary name and renamed over
// it, so a failure never leaves a partial file. False with a message on
// failure.
bool WriteStlFile(const TFreeForm& Model, const std::string& FileName, std::string& Error);

// The export: bakes the transform into a copy of the model and writes that,
// so the job's own mesh, its view and its search tree stay as they are.
// Only the extension "stl" (any case) has a writer.
bool ExportModelStl(const TFreeForm& Model, const std::string& FileName, std::string& Error);

inline constexpr char StlExportLabel[] = "Velmora 4D binary STL export";
