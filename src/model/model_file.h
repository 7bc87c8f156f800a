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
// the problem and Model has no mesh objects. The quiet empty results of
// the STL text form (no "solid" start, a malformed facet) are successes.
bool ReadModelFile(const std::string& FileName, TFreeForm& Model, std::string& Error);

// A model larger than this on any axis (in its file's units) is refused when
// it is read: no billet comes near it, and a strategy over its length would
// run for hours. Far beyond it, float arithmetic on it overflows.
inline constexpr double MaxModelSize = 100000.0;
// Why the meshes are too large to use, or empty when they are not.
std::string ModelSizeError(const std::vector<TMeshObject>& Meshes);

// The readers on a file's bytes, for the dispatcher and the tests.
bool ReadStlData(const unsigned char* Data, std::size_t Size, std::vector<TMeshObject>& Meshes,
                 std::string& Error);
// A sound binary STL file read facet by facet, without holding its bytes.
// False, with no mesh objects, for any file that ReadStlData would not read
// as binary STL without complaint (text, damaged) or that cannot be read
// now: ReadStlData on the whole file then gives the result and the message.
bool ReadBinaryStlStream(const std::string& FileName, std::vector<TMeshObject>& Meshes);
bool Read3dsData(const unsigned char* Data, std::size_t Size, std::vector<TMeshObject>& Meshes,
                 std::string& Error);

// The whole file in one read; false with a message when it cannot be read.
bool ReadWholeFile(const std::string& FileName, std::vector<unsigned char>& Bytes, std::string& Error);
