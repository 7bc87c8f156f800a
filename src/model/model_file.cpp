#include "model/model_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "model/page_advice.h"

namespace {

std::string LowerExtension(const std::string& FileName)
{
    std::string ext = std::filesystem::path(FileName).extension().string();
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

}  // namespace

bool ReadWholeFile(const std::string& FileName, std::vector<unsigned char>& Bytes, std::string& Error)
{
    Bytes.clear();
    std::error_code ec;
    if (std::filesystem::is_directory(FileName, ec)) {
        Error = "Cannot read \"" + FileName + "\": it is a folder, not a file.";
        return false;
    }
    std::FILE* f = std::fopen(FileName.c_str(), "rb");
    if (!f) {
        Error = "Cannot open \"" + FileName + "\": " + std::strerror(errno) + ".";
        return false;
    }
    // The size comes from the file system, so the buffer is never sized by
    // a count read from the file itself.
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        Bytes.resize(static_cast<std::size_t>(size));
        ok = Bytes.empty() || std::fread(Bytes.data(), 1, Bytes.size(), f) == Bytes.size();
    }
    std::fclose(f);
    if (!ok) {
        Bytes.clear();
        Error = "Cannot read \"" + FileName + "\".";
        return false;
    }
    return true;
}

bool ReadModelFile(const std::string& FileName, TFreeForm& Model, std::string& Error)
{
    Model.MeshObjects.clear();
    const std::string ext = LowerExtension(FileName);
    const bool isStl = ext == "stl";
    const bool is3ds = ext == "3ds" || ext == "prj";
    if (!isStl && !is3ds) {
        Error = "Cannot open \"" + FileName + "\": there is no reader for files of type \"" +
                (ext.empty() ? std::string("(none)") : "." + ext) +
                "\". Open an STL or 3DS file.";
        return false;
    }
    std::vector<TMeshObject> meshes;
    if (isStl && ReadBinaryStlStream(FileName, meshes)) {
        Model.MeshObjects = std::move(meshes);
        return true;
    }
    TFileBytes bytes;
    if (!bytes.Open(FileName, Error)) return false;
    const bool ok = isStl ? ReadStlData(bytes.Data(), bytes.Size(), meshes, Error)
                          : Read3dsData(bytes.Data(), bytes.Size(), meshes, Error);
    if (!ok) {
        Error = "Cannot read \"" + FileName + "\": " + Error;
        return false;
    }
    Model.MeshObjects = std::move(meshes);
    return true;
}
