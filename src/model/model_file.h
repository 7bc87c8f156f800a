// Reading a model file into mesh objects: STL (binary and text) and 3DS, chosen by extension.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/mesh.h"

// Reads FileName into Model's mesh objects, replacing them (the transform
// is left alone). The reader is chosen by the extension, letters compared
// without regard to case: stl, 3ds, prj. On refusal (no reader for the
// extension, a file that is not a regular file, unreadable or damaged, a
// model larger than MaxModelSize) the result is false, Error names
// the problem and Model has no mesh objects. The quiet empty result of
// the STL text form (no "solid" start) is a success. Notes gets a line for
// each part of the file that a reader left out (facets beyond the count
// of a binary STL, solids after the first of a text STL).
bool ReadModelFile(const std::string& FileName, TFreeForm& Model, std::string& Error);
bool ReadModelFile(const std::string& FileName, TFreeForm& Model, std::string& Error,
                   std::vector<std::string>& Notes);

// A model larger than this on any axis (in its file's units) is refused when
// it is read: no billet comes near it, and a strategy over its length would
// run for hours. Far beyond it, float arithmetic on it overflows.
inline constexpr double MaxModelSize = 100000.0;
// Why the meshes are too large to use, or empty when they are not.
std::string ModelSizeError(const std::vector<TMeshObject>& Meshes);

// A model smaller than this on every axis (in its file's units) is refused
// when it is opened. The program writes lengths to a thousandth of a
// millimetre or a ten-thousandth of an inch (the part program, the size and
// billet fields), and this is the coarser of the two: anything smaller
// shows as a point and a billet of diameter 0 in one unit or the other,
// whatever its placement.
inline constexpr double MinModelSize = 0.00254;
// Why a model whose largest extent is Size is too small to machine, or
// empty when it is not.
std::string ModelTooSmallError(double Size);

// The readers on a file's bytes, for the dispatcher and the tests; Notes
// as for ReadModelFile.
bool ReadStlData(const unsigned char* Data, std::size_t Size, std::vector<TMeshObject>& Meshes,
                 std::string& Error);
bool ReadStlData(const unsigned char* Data, std::size_t Size, std::vector<TMeshObject>& Meshes, std::string& Error,
                 std::vector<std::string>& Notes);
// A sound binary STL file read facet by facet, without holding its bytes.
// False, with no mesh objects, for any file that ReadStlData would not read
// as binary STL without complaint (text, damaged) or that cannot be read
// now: ReadStlData on the whole file then gives the result and the message.
bool ReadBinaryStlStream(const std::string& FileName, std::vector<TMeshObject>& Meshes);
bool ReadBinaryStlStream(const std::string& FileName, std::vector<TMeshObject>& Meshes,
                         std::vector<std::string>& Notes);
bool Read3dsData(const unsigned char* Data, std::size_t Size, std::vector<TMeshObject>& Meshes,
                 std::string& Error);

// The whole file in one read; false with a message when it cannot be read.
bool ReadWholeFile(const std::string& FileName, std::vector<unsigned char>& Bytes, std::string& Error);
