// The scene lighting's numbers as shader text: each reads back as the same float and is a float literal, never an integer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "view/scene_lighting.h"

TEST(SceneLighting, NumbersAreWrittenAsFloatLiteralsThatReadBackTheSame)
{
    const struct {
        float Value;
        const char* Text;  // nullptr: any text that reads back
    } cases[] = {
        {0.04f, "0.04"},     {0.4f, "0.4"},         {1.0f, "1.0"},  {500.0f, "500.0"},
        {0.0f, "0.0"},       {-0.5f, "-0.5"},       {1e-7f, "1e-07"}, {1.0f / 3.0f, nullptr},
        {196 * C255, nullptr}, {SceneLighting.Ambient, nullptr}, {SceneLighting.Fill, nullptr},
    };
    for (const auto& c : cases) {
        const std::string text = GlslFloat(c.Value);
        if (c.Text) {
            EXPECT_EQ(text, c.Text);
        }
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), c.Value) << text;
        // GLSL 1.30 turns no integer into a float by itself.
        EXPECT_NE(text.find_first_of(".e"), std::string::npos) << text;
    }
}
