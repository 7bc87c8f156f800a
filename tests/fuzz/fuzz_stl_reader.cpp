// Fuzz target: the STL reader (binary and text) on any bytes, and a walk over what it returns.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/model_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    std::vector<TMeshObject> meshes;
    std::string error;
    if (!ReadStlData(Data, Size, meshes, error)) return 0;
    // Every triangle the reader hands on must be readable whole.
    TFreeForm model;
    model.MeshObjects = std::move(meshes);
    volatile float sum = 0.0f;
    ForEachTriangle(model, [&](const TVector3f& a, const TVector3f& b, const TVector3f& c) { sum = sum + a.x + b.y + c.z; });
    return 0;
}
