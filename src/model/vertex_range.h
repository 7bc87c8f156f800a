// The extent of a vertex list in one quick pass: least and greatest coordinates, and whether every coordinate is a finite number.
#pragma once

#include <vector>

#include "model/mesh.h"

struct TVertexRange {
    TVector3f Lo, Hi;
    bool Finite = true;
};

// Lo and Hi start from the given corners; a coordinate that is not a number
// leaves them alone (as std::min and std::max do) but clears Finite, as an
// infinite one does.
TVertexRange VertexRange(const std::vector<TVector3f>& Vertices, const TVector3f& Lo, const TVector3f& Hi);
