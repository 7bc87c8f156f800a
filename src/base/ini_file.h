// An INI text file held in memory: case-blind lookup, edits in place, written whole or not at all.
#pragma once

#include <string>
#include <vector>

// No settings file comes near this size; a larger one is not a settings file.
inline constexpr unsigned long long MaxIniFileSize = 1 << 20;

// Section and key names compare without regard to ASCII case, as the classic
// INI functions do. Lines the program does not know (other sections, other
// keys, comments, blank lines) are kept exactly where they were, so a file a
// user or another program has added to survives our rewrite.
class TIniFile {
public:
    // Reads FileName. A missing or unreadable file, anything but a regular
    // file and a file larger than MaxIniFileSize give an empty document;
    // Loaded() tells which, and LoadError() why (a sentence without the name).
    bool Load(const std::string& FileName);
    bool Loaded() const { return FLoaded; }
    const std::string& LoadError() const { return FLoadError; }

    // Parses text directly (used by Load and by tests). Any run of CRs before
    // a LF is part of the line end; the first line end is the style Text()
    // writes every line with.
    void SetText(const std::string& Text);
    std::string Text() const;

    // True when Section holds Key; Value then receives the trimmed value of the
    // first such line.
    bool Find(const std::string& Section, const std::string& Key, std::string& Value) const;
    std::string ReadString(const std::string& Section, const std::string& Key,
                           const std::string& Default) const;

    // Replaces the first Key line of the first matching section, or adds the
    // key after the section's last non-blank line, or adds the section at the end.
    void WriteString(const std::string& Section, const std::string& Key, const std::string& Value);

    // Writes the whole document to FileName through a temporary file in the
    // same folder and a rename, so the old file stays intact when anything
    // fails. Returns false on failure (the old file is then unchanged).
    bool Save(const std::string& FileName) const;

private:
    std::vector<std::string> FLines;
    bool FBom = false;
    bool FLoaded = false;
    std::string FLineEnd = "\n";
    std::string FLoadError;

    int FindSection(const std::string& Section) const;  // line index of the header, or -1
    int SectionEnd(int Header) const;                    // index of the next header or size
};

// ASCII case-blind equality of two names.
bool SameText(const std::string& A, const std::string& B);
// The text without leading and trailing spaces and tabs.
std::string TrimBlanks(const std::string& S);
