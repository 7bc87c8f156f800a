// Pieces shared by the STL readers: the text form and the winding rule.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/mesh.h"

// Puts P, Q, R in the order that agrees with the stored normal N: when N
// and the unit normal of (Q - P) x (R - P) do not make a positive dot
// product, P and R change places. A zero N keeps the vertex order.
void OrderByStoredNormal(const TVector3f& N, TVector3f& P, TVector3f& Q, TVector3f& R);

// The text form. A file not starting with "solid" gives one mesh object
// without vertices; a malformed facet gives no mesh object at all; neither
// is an error. Coordinates that are not finite numbers are refused.
bool ReadStlText(const unsigned char* Data, std::size_t Size, std::vector<TMeshObject>& Meshes,
                 std::string& Error);
