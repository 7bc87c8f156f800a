// An INI text file held in memory: case-blind lookup, edits in place, written whole or not at all.
#include "base/ini_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char Bom[] = "\xEF\xBB\xBF";

char LowerAscii(char C)
{
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

// The section name of a header line ("[NAME]"), or false when the line is no header.
bool SectionName(const std::string& Line, std::string& Name)
{
    const std::string t = TrimBlanks(Line);
    if (t.empty() || t[0] != '[') return false;
    const auto close = t.find(']');
    Name = TrimBlanks(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

// The key and value of a "key=value" line, or false when the line has no '='.
bool KeyValue(const std::string& Line, std::string& Key, std::string& Value)
{
    const auto eq = Line.find('=');
    if (eq == std::string::npos) return false;
    Key = TrimBlanks(Line.substr(0, eq));
    Value = TrimBlanks(Line.substr(eq + 1));
    return true;
}

bool WriteAll(int Fd, const std::string& Data)
{
    size_t done = 0;
    while (done < Data.size()) {
        const ssize_t n = ::write(Fd, Data.data() + done, Data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool SameText(const std::string& A, const std::string& B)
{
    if (A.size() != B.size()) return false;
    for (size_t i = 0; i < A.size(); ++i) {
        if (LowerAscii(A[i]) != LowerAscii(B[i])) return false;
    }
    return true;
}

std::string TrimBlanks(const std::string& S)
{
    const auto first = S.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = S.find_last_not_of(" \t");
    return S.substr(first, last - first + 1);
}

bool TIniFile::Load(const std::string& FileName)
{
    FLines.clear();
    FBom = false;
    FLoaded = false;
    std::ifstream in(FileName, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return false;
    SetText(text.str());
    FLoaded = true;
    return true;
}

void TIniFile::SetText(const std::string& Text)
{
    FLines.clear();
    FBom = Text.compare(0, 3, Bom) == 0;
    size_t pos = FBom ? 3 : 0;
    while (pos < Text.size()) {
        auto end = Text.find('\n', pos);
        if (end == std::string::npos) end = Text.size();
        std::string line = Text.substr(pos, end - pos);
        // Files edited on other systems may carry CR LF line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        FLines.push_back(std::move(line));
        pos = end + 1;
    }
}

std::string TIniFile::Text() const
{
    std::string out = FBom ? Bom : "";
    for (const auto& line : FLines) {
        out += line;
        out += '\n';
    }
    return out;
}

int TIniFile::FindSection(const std::string& Section) const
{
    std::string name;
    for (size_t i = 0; i < FLines.size(); ++i) {
        if (SectionName(FLines[i], name) && SameText(name, Section)) return static_cast<int>(i);
    }
    return -1;
}

int TIniFile::SectionEnd(int Header) const
{
    std::string name;
    for (size_t i = Header + 1; i < FLines.size(); ++i) {
        if (SectionName(FLines[i], name)) return static_cast<int>(i);
    }
    return static_cast<int>(FLines.size());
}

bool TIniFile::Find(const std::string& Section, const std::string& Key, std::string& Value) const
{
    const int header = FindSection(Section);
    if (header < 0) return false;
    const int end = SectionEnd(header);
    std::string k, v;
    for (int i = header + 1; i < end; ++i) {
        if (KeyValue(FLines[i], k, v) && SameText(k, Key)) {
            Value = v;
            return true;
        }
    }
    return false;
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Key,
                                 const std::string& Default) const
{
    std::string value;
    return Find(Section, Key, value) ? value : Default;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Key, const std::string& Value)
{
    const std::string line = Key + "=" + Value;
    const int header = FindSection(Section);
    if (header < 0) {
        if (!FLines.empty() && !TrimBlanks(FLines.back()).empty()) FLines.emplace_back();
        FLines.push_back("[" + Section + "]");
        FLines.push_back(line);
        return;
    }
    const int end = SectionEnd(header);
    std::string k, v;
    int lastFilled = header;
    for (int i = header + 1; i < end; ++i) {
        if (KeyValue(FLines[i], k, v) && SameText(k, Key)) {
            FLines[i] = line;
            return;
        }
        if (!TrimBlanks(FLines[i]).empty()) lastFilled = i;
    }
    FLines.insert(FLines.begin() + lastFilled + 1, line);
}

bool TIniFile::Save(const std::string& FileName) const
{
    // Write through a link to its target, so the link itself stays a link.
    std::string target = FileName;
    if (char* real = ::realpath(FileName.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;

    std::string temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = WriteAll(fd, Text());
    // A rewritten file keeps its permissions; a new one gets the usual ones.
    if (ok) {
        mode_t mode = existed ? (old.st_mode & 07777) : 0666;
        if (!existed) {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode &= ~mask;
        }
        ok = ::fchmod(fd, mode) == 0;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}
