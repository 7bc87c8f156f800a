// The 3D view's lights and materials, one set of numbers for the shaders and for the view's own shading.
#include "view/scene_lighting.h"

#include <charconv>

std::string GlslFloat(float Value)
{
    // The shortest text that reads back as the same float, as shader
    // compilers read float literals.
    char text[32];
    std::string s(text, std::to_chars(text, text + sizeof text, Value).ptr);
    // Without a point or an exponent it would be an integer, which GLSL
    // 1.30 does not turn into a float.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}
