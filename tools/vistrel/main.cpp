// Stand-in for the tutorial video player "Vistrel.exe": tells what it was asked to play and from where.
//
// With VISTREL_RECORD set it writes that file: its working folder on the first
// line, then each argument on a line of its own. Otherwise it says on standard
// output what it would play.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

int main(int argc, char* argv[])
{
    std::string folder;
    if (char* cwd = ::getcwd(nullptr, 0)) {
        folder = cwd;
        std::free(cwd);
    }
    const char* record = std::getenv("VISTREL_RECORD");
    if (!record || !*record) {
        std::printf("Vistrel: would play %s (working folder %s)\n", argc > 1 ? argv[1] : "nothing",
                    folder.c_str());
        return argc > 1 ? 0 : 1;
    }
    std::string text = folder + "\n";
    for (int i = 1; i < argc; ++i) text += std::string(argv[i]) + "\n";
    // Whoever waits for the record must never see half of it.
    const std::string temp = std::string(record) + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return 2;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !ok || std::rename(temp.c_str(), record) != 0) {
        std::remove(temp.c_str());
        return 2;
    }
    return 0;
}
