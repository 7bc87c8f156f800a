// What the About box says and how its text glides: the version line, the credits, the bounce between two limits.
#pragma once

#include <optional>
#include <string>

// The program's four-part version with the two flags a build can carry.
struct TFileVersion {
    unsigned Major = 0;
    unsigned Minor = 0;
    unsigned Release = 0;
    unsigned Build = 0;
    bool PreRelease = false;
    bool SpecialBuild = false;
};

// "4.1.0.12", or fewer parts with the rest taken as 0 ("0.1" is 0.1.0.0).
// Each part is a decimal number that fits 16 bits; anything else gives nothing.
std::optional<TFileVersion> ParseFileVersion(const std::string& Text, bool PreRelease, bool SpecialBuild);

// The version this program was built with, nothing when the build names none.
std::optional<TFileVersion> ProgramFileVersion();

// The text of the About box: " Ver: " with the version ("a " after it for a
// special build, " Beta" for a pre-release), or "Hello" without a version,
// then the credits. Lines end in CR LF.
std::string AboutText(const std::optional<TFileVersion>& Version);

// The credits text's vertical place in viewer pixels (growing downward) and
// its direction.
struct TGlide {
    double Y = 360;
    bool ScrollUp = true;
};

constexpr double GlideSpeed = 66;   // pixels per second
constexpr double GlideTop = 50;
constexpr double GlideBottom = 360;

// Moves the text by DeltaTime seconds; at either limit it stops there and turns.
void GlideStep(TGlide& Glide, double DeltaTime);
