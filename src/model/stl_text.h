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
// without vertices, which is no error. A facet that is not whole, a line
// that is neither a facet nor the end of the solid, and a coordinate that is
// not a finite number are refused with a message that names the line. Only
// the first solid is read; Notes gets a line on what the others hold.
// FoundFacet, when given, tells whether a facet line was met: a file that
// gets that far is text, whatever went wrong after.
bool ReadStlText(const unsigned char* Data, std::size_t Size, std::vector<TMeshObject>& Meshes, std::string& Error,
                 std::vector<std::string>& Notes, bool* FoundFacet = nullptr);
