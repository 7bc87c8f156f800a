// An INI text file held in memory: case-blind lookup, edits in place, written whole or not at all.
#include "base/ini_file.h"

#include "base/file_access.h"
#include "base/whole_file.h"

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
    FLoadError.clear();
    std::string text;
    if (!ReadRegularFile(FileName, text, FLoadError, MaxIniFileSize)) return false;
    SetText(text);
    FLoaded = true;
    return true;
}

void TIniFile::SetText(const std::string& Text)
{
    FLines.clear();
    FLineEnd.assign(1, '\n');
    FBom = Text.compare(0, 3, Bom) == 0;
    size_t pos = FBom ? 3 : 0;
    bool firstEnd = true;
    while (pos < Text.size()) {
        auto end = Text.find('\n', pos);
        if (end == std::string::npos) end = Text.size();
        std::string line = Text.substr(pos, end - pos);
        // Every CR before the LF belongs to the line end: CR LF from other
        // systems, CR CR LF from a file converted twice.
        auto kept = line.size();
        while (kept > 0 && line[kept - 1] == '\r') --kept;
        // The first line end sets the style the file is written back in.
        if (end < Text.size() && firstEnd) {
            FLineEnd.assign(line.size() - kept, '\r');
            FLineEnd += '\n';
            firstEnd = false;
        }
        line.resize(kept);
        FLines.push_back(std::move(line));
        pos = end + 1;
    }
}

std::string TIniFile::Text() const
{
    std::string out = FBom ? Bom : "";
    for (const auto& line : FLines) {
        out += line;
        out += FLineEnd;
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
    return WriteWholeFile(FileName, Text()).empty();
}
