// Writing a file whole or not at all: a temporary file beside the target, renamed over it once complete.
#pragma once

#include <string>

// Returns an empty text on success, otherwise the error to show the user.
// On failure the target keeps its old contents (or stays absent). An
// existing target without any write permission is refused, not replaced.
std::string WriteWholeFile(const std::string& FileName, const std::string& Bytes);
