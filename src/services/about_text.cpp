// What the About box says and how its text glides: the version line, the credits, the bounce between two limits.
#include "services/about_text.h"

#include <charconv>

namespace {

// Builds the box's text from an optional version and moves that text's position between two
// limits. The version comes from build macros through a strict parser, and a missing or malformed
// one makes AboutText fall back to its greeting.
const char CrLf[] = "\r\n";
const char AuthorLine[] = "   R. Okafor";
const char ThanksLine[] = "   Our testers";

}  // namespace

std::optional<TFileVersion> ParseFileVersion(const std::string& Text, bool PreRelease, bool SpecialBuild)
{
    unsigned parts[4] = {0, 0, 0, 0};
    const char* p = Text.data();
    const char* end = p + Text.size();
    for (int i = 0; i < 4; ++i) {
        unsigned value = 0;
        const auto [next, error] = std::from_chars(p, end, value);
        // Empty parts, signs and blanks fail here, as do values above 65535; "4." fails on its
        // missing second part.
        if (error != std::errc() || value > 0xFFFF) return std::nullopt;
        parts[i] = value;
        p = next;
        if (p == end) break;
        // After a number only a dot may follow, and not after the fourth: "1.2.3.4.5" is refused.
        if (*p != '.' || i == 3) return std::nullopt;
        ++p;
    }
    return TFileVersion{parts[0], parts[1], parts[2], parts[3], PreRelease, SpecialBuild};
}

std::optional<TFileVersion> ProgramFileVersion()
{
#if defined(VELMORA_VERSION) && defined(VELMORA_SPECIAL_BUILD) && defined(VELMORA_PRERELEASE)
    return ParseFileVersion(VELMORA_VERSION, VELMORA_PRERELEASE != 0, VELMORA_SPECIAL_BUILD[0] != '\0');
#else
    return std::nullopt;
#endif
}

std::string AboutText(const std::optional<TFileVersion>& Version)
{
    std::string text = "Hello";
    if (Version) {
        text = " Ver: " + std::to_string(Version->Major) + "." + std::to_string(Version->Minor) + "." +
               std::to_string(Version->Release) + "." + std::to_string(Version->Build);
        if (Version->SpecialBuild) text += "a ";
        if (Version->PreRelease) text += " Beta";
    }
    text += std::string(CrLf) + CrLf + "  Written by:" + CrLf + AuthorLine + CrLf + CrLf + "   Thanks to" +
            CrLf + ThanksLine;
    return text;
}

void GlideStep(TGlide& Glide, double DeltaTime)
{
    // Overshoot is dropped: from 50.5 going up, a 0.016 s step gives 49.444, which becomes 50 and
    // turns downward.
    Glide.Y += (Glide.ScrollUp ? -GlideSpeed : GlideSpeed) * DeltaTime;
    if (Glide.Y < GlideTop) {
        Glide.Y = GlideTop;
        Glide.ScrollUp = !Glide.ScrollUp;
    } else if (Glide.Y > GlideBottom) {
        Glide.Y = GlideBottom;
        Glide.ScrollUp = !Glide.ScrollUp;
    }
}
