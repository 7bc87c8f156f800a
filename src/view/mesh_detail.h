// A coarse stand-in of a big mesh for the frames a software renderer draws while the camera moves.
#pragma once

#include <cstddef>
#include <vector>

#include "model/mesh.h"

// The triangles of Corners (three corners each) with the vertices in each
// cell of a cubic grid merged into their mean, the grid made as fine as lets
// about Budget triangles remain. A triangle whose corners fall in fewer than
// three cells vanishes; the others keep their winding. Empty when Corners
// holds Budget triangles or fewer, or nothing finite to measure.
std::vector<TVector3f> ClusterTriangles(const std::vector<TVector3f>& Corners, std::size_t Budget);
