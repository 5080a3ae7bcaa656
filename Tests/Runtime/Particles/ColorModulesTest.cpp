/*
 * Checks how particles are coloured by age and by speed, down to the exact 8-bit result. A
 * gradient is packed into a table of integer key times, the table is sampled at a particle's age
 * or at its speed mapped into a range, and a module's Update multiplies the sample into a colour
 * buffer that the caller has filled with start colours beforehand. The store itself is input: its
 * colours must come out unchanged. The multiply used throughout is (c * (f + 1)) >> 8, which keeps
 * c when f is 255 and gives 0 when f is 0. The last test runs both modules through a particle
 * system's render values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/Utilities/Rand.h"
#include "Runtime/Particles/ColorBySpeedModule.h"
#include "Runtime/Particles/ColorModule.h"
#include "Runtime/Particles/ParticleStore.h"
#include "Tests/Runtime/Particles/ParticlesTestScope.h"

// Named, so that its helpers stay apart from the other files of the unity build.
namespace ColorModulesTest
{
std::string Describe(const ColorRGBA32& c)
{
    // std::to_string prints the channels as numbers, where streaming a uint8_t would print a
    // character.
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " + std::to_string(c.a) + ")";
}

// Compares the four channels as one packed integer, so a mismatch gives a single failure that
// shows both colours in full.
void ExpectColor(const ColorRGBA32& expected, const ColorRGBA32& actual)
{
    EXPECT_EQ(expected.AsUInt32(), actual.AsUInt32()) << "expected " << Describe(expected) << ", got " << Describe(actual);
}

// Opaque black at 0 to opaque white at 1.
Gradient BlackToWhite()
{
    Gradient g;
    const Gradient::ColorKey colours[] = {{ColorRGBAf(0, 0, 0, 1), 0.0f}, {ColorRGBAf(1, 1, 1, 1), 1.0f}};
    const Gradient::AlphaKey alphas[] = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    g.SetKeys(colours, 2, alphas, 2);
    return g;
}

// One colour over the whole range.
Gradient Flat(const ColorRGBAf& colour)
{
    Gradient g;
    const Gradient::ColorKey colours[] = {{colour, 0.0f}, {colour, 1.0f}};
    // Alpha is taken from the alpha keys, not from the a of the colour keys, so it has to be
    // passed here as well.
    const Gradient::AlphaKey alphas[] = {{colour.a, 0.0f}, {colour.a, 1.0f}};
    g.SetKeys(colours, 2, alphas, 2);
    return g;
}

// In this state the constant is read from maxColor; the minimum colour and the gradients are left
// as they were.
void SetConstantColor(MinMaxGradient& gradient, const ColorRGBA32& colour)
{
    gradient.minMaxState = kMMGColor;
    gradient.maxColor = colour;
}

// One particle of lifetime 1 at the age, white unless told otherwise.
void OneParticle(ParticleStore& store, float age, const ColorRGBA32& colour = ColorRGBA32(255, 255, 255, 255))
{
    // Filling comes first, as it creates the entry that the next lines write to. The store counts
    // lifetime down, so age 0.3 is stored as 0.7 remaining, and with a full lifetime of 1 the age
    // is already normalised.
    FillParticles(store, {1.0f});
    store.lifetime[0] = 1.0f - age;
    store.color[0] = colour;
}

// Runs the module on a copy of particle 0's colour, because Update multiplies into the buffer it
// is given. The arguments 0, 1 are a half-open range of particles.
ColorRGBA32 OverLifetime(const MinMaxGradient& gradient, const ParticleStore& store)
{
    ColorModule module;
    module.gradient = gradient;
    ColorRGBA32 colour = store.color[0];
    module.Update(store, &colour, 0, 1);
    return colour;
}

TEST(ParticleColorTest, AColourIsMultipliedChannelByChannel)
{
    struct Case
    {
        const char* name;
        ColorRGBA32 start, factor, expected;
    };
    // Expected values follow (c * (f + 1)) >> 8. By half, 200 gives (200 * 129) >> 8 = 100 and
    // alpha 255 gives (255 * 129) >> 8 = 128.
    const Case cases[] = {
        {"by half", {200, 100, 50, 255}, {128, 128, 128, 128}, {100, 50, 25, 128}},
        {"by white", {200, 100, 50, 7}, {255, 255, 255, 255}, {200, 100, 50, 7}},
        {"by black", {200, 100, 50, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"each channel by its own", {255, 255, 255, 255}, {255, 127, 63, 0}, {255, 127, 63, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MinMaxGradient gradient;
        SetConstantColor(gradient, c.factor);
        ParticleStore store;
        OneParticle(store, 0.3f, c.start);
        ExpectColor(c.expected, OverLifetime(gradient, store));
        // The particle keeps its start colour.
        ExpectColor(c.start, store.color[0]);
    }
}

TEST(ParticleColorTest, AGradientIsReadFromItsTableAtTheParticlesAge)
{
    MinMaxGradient gradient;
    gradient.minMaxState = kMMGGradient;
    gradient.maxGradient = BlackToWhite();
    PackedGradient table;
    PackedGradient::Build(gradient.maxGradient, table);
    // An assertion, not an expectation, since the lines below index the second entry.
    ASSERT_EQ(2u, table.keyCount);
    EXPECT_EQ(0u, table.times[0]);
    EXPECT_EQ(65535u, table.times[1]);
    // The reciprocal turns a distance in time into a fraction of 256. With 257 the end gives
    // (65535 * 257) >> 16 = 256 and so full white; 256 would give 255 there, and (255 * 255) >> 8
    // = 254.
    EXPECT_EQ(257u, table.reciprocals[1]);

    struct Case
    {
        float age;
        ColorRGBA32 expected;
    };
    // At 0.5: u 32768, frac (32768 * 257) >> 16 = 128, so each channel 255 * 128 >> 8.
    const Case cases[] = {{0.0f, {0, 0, 0, 255}}, {0.5f, {127, 127, 127, 255}}, {1.0f, {255, 255, 255, 255}}, {0.25f, {63, 63, 63, 255}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.age);
        ExpectColor(c.expected, EvaluatePackedGradient(table, c.age));
        // A white particle times (g + 1) / 256 gives g back, but for black, which stays 0.
        ParticleStore store;
        OneParticle(store, c.age);
        ExpectColor(c.expected, OverLifetime(gradient, store));
    }
}

TEST(ParticleColorTest, TheTableHoldsItsEndsOutsideTheRangeAndIsWhiteWithoutTwoTimes)
{
    PackedGradient table;
    PackedGradient::Build(BlackToWhite(), table);
    struct Case
    {
        const char* name;
        float t;
        ColorRGBA32 expected;
    };
    // The time has to be limited before it becomes an integer, because converting NaN or an
    // out-of-range float is undefined in C++. NaN must come out at the start, infinity at the end.
    const Case cases[] = {
        {"before the start", -3.0f, {0, 0, 0, 255}},
        {"after the end", 7.0f, {255, 255, 255, 255}},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), {0, 0, 0, 255}},
        {"infinity", std::numeric_limits<float>::infinity(), {255, 255, 255, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectColor(c.expected, EvaluatePackedGradient(table, c.t));
    }

    // Keys that all sit at one time leave a single entry: no segment to blend, so white.
    Gradient single;
    const Gradient::ColorKey colours[] = {{ColorRGBAf(1, 0, 0, 1), 0.5f}, {ColorRGBAf(0, 1, 0, 1), 0.5f}};
    const Gradient::AlphaKey alphas[] = {{0.5f, 0.5f}, {0.5f, 0.5f}};
    single.SetKeys(colours, 2, alphas, 2);
    // The table still holds the two entries of the earlier build, so Build has to reset the count.
    // Neither key is white or opaque, so a white result can't have come from them.
    PackedGradient::Build(single, table);
    ASSERT_EQ(1u, table.keyCount);
    ExpectColor(ColorRGBA32(255, 255, 255, 255), EvaluatePackedGradient(table, 0.5f));
}

TEST(ParticleColorTest, EightColourAndEightAlphaKeysFillTheTableAndMatchTheGradient)
{
    // Sixteen distinct times, colour and alpha keys interleaved.
    Gradient g;
    Gradient::ColorKey colours[8];
    Gradient::AlphaKey alphas[8];
    for (int k = 0; k < 8; ++k)
    {
        // Red flips between 0 and 1 from key to key and the alphas jump about, so an entry taken
        // from the wrong neighbour shows. The colour times are the even fifteenths and the alpha
        // times the odd ones, so each table entry needs one of its two parts interpolated.
        colours[k] = {ColorRGBAf(float(k % 2), float(k) / 7.0f, 1.0f - float(k) / 7.0f, 1.0f), float(2 * k) / 15.0f};
        alphas[k] = {float((k * 3) % 8) / 7.0f, float(2 * k + 1) / 15.0f};
    }
    g.SetKeys(colours, 8, alphas, 8);
    PackedGradient table;
    PackedGradient::Build(g, table);
    ASSERT_EQ(16u, table.keyCount);
    for (uint32_t k = 1; k < 16; ++k)
        EXPECT_LT(table.times[k - 1], table.times[k]) << k;
    // At each key time the table gives the gradient's own colour.
    for (uint32_t k = 0; k < 16; ++k)
    {
        SCOPED_TRACE(k);
        // Sampling at the stored time divided by 65535 lands on the entry itself, which keeps the
        // blend's rounding out of the comparison.
        ExpectColor(EvaluateColor32(g, float(table.times[k]) / 65535.0f), EvaluatePackedGradient(table, float(table.times[k]) / 65535.0f));
    }
}

TEST(ParticleColorTest, ColourBySpeedMapsTheRangeOntoTheGradient)
{
    struct Case
    {
        const char* name;
        Vector3f velocity, animated;
        ColorRGBA32 expected;
    };
    // Range (2, 4) over black to white.
    const Case cases[] = {
        {"speed 3 samples the middle", {3, 0, 0}, {0, 0, 0}, {127, 127, 127, 255}},
        {"speed 1 samples the start", {0, -1, 0}, {0, 0, 0}, {0, 0, 0, 255}},
        {"speed 10 samples the end", {0, 0, 10}, {0, 0, 0}, {255, 255, 255, 255}},
        {"the animated velocity counts", {0, 0, 0}, {0, 3, 0}, {127, 127, 127, 255}},
        {"the speed of the sum", {-1, 0, 0}, {4, 0, 0}, {127, 127, 127, 255}},
    };
    // The sample position is (speed - 2) / (4 - 2), held to 0..1: speed 3 gives 0.5, speed 1 gives
    // -0.5 and so the start, speed 10 gives 4 and so the end.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ColorBySpeedModule module;
        module.range = Vector2f(2.0f, 4.0f);
        module.gradient.minMaxState = kMMGGradient;
        module.gradient.maxGradient = BlackToWhite();
        ParticleStore store;
        // Age 0.7 would sample 178 from this gradient, so a module that used age in place of speed
        // would miss all the expected colours.
        OneParticle(store, 0.7f);
        store.velocity[0] = c.velocity;
        store.animatedVelocity[0] = c.animated;
        ColorRGBA32 colour = store.color[0];
        module.Update(store, &colour, 0, 1);
        ExpectColor(c.expected, colour);
    }

    // A range that a script closed has no width: every speed lands on an end, never on NaN.
    ColorBySpeedModule closed;
    closed.range = Vector2f(3.0f, 3.0f);
    closed.gradient.minMaxState = kMMGGradient;
    closed.gradient.maxGradient = BlackToWhite();
    // Below, at and above the closed range. At speed 3 both the distance from the minimum and the
    // width are 0, the 0 / 0 case. Either end is accepted, and red alone is enough to tell, as
    // black to white keeps the channels equal.
    for (float speed : {0.0f, 3.0f, 5.0f})
    {
        ParticleStore store;
        OneParticle(store, 0.0f);
        store.velocity[0] = Vector3f(speed, 0.0f, 0.0f);
        ColorRGBA32 colour = store.color[0];
        closed.Update(store, &colour, 0, 1);
        EXPECT_TRUE(colour.r == 0 || colour.r == 255) << speed << " " << Describe(colour);
    }
}

TEST(ParticleColorTest, TheRandomModesBlendByTheParticlesOwnByteOfEachModule)
{
    struct Case
    {
        const char* name;
        int16_t state;
        bool bySpeed;
    };
    const Case cases[] = {
        {"two gradients over lifetime", kMMGRandomBetweenTwoGradients, false},
        {"two gradients by speed", kMMGRandomBetweenTwoGradients, true},
        {"two colours over lifetime", kMMGRandomBetweenTwoColors, false},
        {"two colours by speed", kMMGRandomBetweenTwoColors, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Black to a colour of distinct channels, so that a swapped minimum and maximum shows.
        MinMaxGradient gradient;
        gradient.minMaxState = c.state;
        // Flat gradients give the same colour at any age or speed, so the random byte is the one
        // thing that varies. They quantise to the same values as the constant colours below, 0.5
        // to 128 and 0.25 to 64, which lets one formula serve all four cases.
        gradient.minGradient = Flat(ColorRGBAf(0, 0, 0, 0));
        gradient.maxGradient = Flat(ColorRGBAf(1, 0.5f, 0.25f, 1));
        gradient.minColor = ColorRGBA32(0, 0, 0, 0);
        gradient.maxColor = ColorRGBA32(255, 128, 64, 255);
        ParticleStore store;
        FillParticles(store, {1.0f, 1.0f, 1.0f, 1.0f});
        store.randomSeed[0] = 17;
        store.randomSeed[1] = 90001;
        // Particles 2 and 3 share a seed for the repeatability check at the end of the loop.
        store.randomSeed[2] = 4242;
        store.randomSeed[3] = 4242;
        std::vector<ColorRGBA32> colours(store.color.begin(), store.color.end());
        ColorModule lifetime;
        ColorBySpeedModule speed;
        lifetime.gradient = gradient;
        speed.gradient = gradient;
        if (c.bySpeed)
            speed.Update(store, colours.data(), 0, 4);
        else
            lifetime.Update(store, colours.data(), 0, 4);
        // The two modules draw from different streams, so one seed gives each module its own
        // blend.
        const uint32_t stream = c.bySpeed ? 0x40EB95E4u : 0x591BC05Cu;
        for (uint32_t i = 0; i < 4; ++i)
        {
            // The weight is bits 15 to 22 of the stream value. With a minimum of 0 the blend is
            // (max * b) >> 8: b = 128 gives (127, 64, 32, 127), and b = 255 gives 254 for a
            // maximum of 255, just short of it.
            const uint32_t b = (Rand::StreamValue(store.randomSeed[i], stream) >> 15) & 0xFF;
            const ColorRGBA32 g(uint8_t((255 * b) >> 8), uint8_t((128 * b) >> 8), uint8_t((64 * b) >> 8), uint8_t((255 * b) >> 8));
            // White start colour: (255 * (g + 1)) >> 8 is g.
            ExpectColor(g, colours[i]);
        }
        // The same seed blends alike.
        ExpectColor(colours[2], colours[3]);
    }
}

// GoogleTest builds a new fixture for each test, so the scope lives from before the test body
// until after it.
class ParticleRenderColorTest : public ::testing::Test
{
protected:
    ParticlesTestScope scope;
};

TEST_F(ParticleRenderColorTest, RenderValuesRunBothModulesOnTheRequestedRangeOnly)
{
    struct Case
    {
        const char* name;
        bool lifetime, bySpeed;
        // Colours drawn for particles 1 and 2 of four, ages 0.5 and 1, speeds 0 and 10.
        ColorRGBA32 first, second;
    };
    // Over lifetime: black to white by age. By speed: white at rest, half at speed 1 and above.
    const Case cases[] = {
        {"neither", false, false, {200, 100, 50, 255}, {200, 100, 50, 255}},
        {"over lifetime", true, false, {100, 50, 25, 255}, {200, 100, 50, 255}},
        {"by speed", false, true, {200, 100, 50, 255}, {100, 50, 25, 128}},
        {"both", true, true, {100, 50, 25, 255}, {100, 50, 25, 128}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystem& system = MakeParticleSystem("tinted");
        ColorModule& lifetime = system.GetColorModule();
        lifetime.SetEnabled(c.lifetime);
        lifetime.gradient.minMaxState = kMMGGradient;
        lifetime.gradient.maxGradient = BlackToWhite();
        ColorBySpeedModule& bySpeed = system.GetColorBySpeedModule();
        bySpeed.SetEnabled(c.bySpeed);
        bySpeed.range = Vector2f(0.0f, 1.0f);
        bySpeed.gradient.minMaxState = kMMGGradient;
        Gradient half;
        const Gradient::ColorKey colours[] = {{ColorRGBAf(1, 1, 1, 1), 0.0f}, {ColorRGBAf(0.5f, 0.5f, 0.5f, 1), 1.0f}};
        const Gradient::AlphaKey alphas[] = {{1.0f, 0.0f}, {0.5f, 1.0f}};
        half.SetKeys(colours, 2, alphas, 2);
        bySpeed.gradient.maxGradient = half;
        ParticleStore& store = system.GetStore();
        FillParticles(store, {1.0f, 1.0f, 1.0f, 1.0f});
        // Particles 0 and 3 lie outside the requested range and have age 0, where the lifetime
        // gradient is black. A range that began one particle early would put black in the first
        // slot.
        const float ages[] = {0.0f, 0.5f, 1.0f, 0.0f};
        for (uint32_t i = 0; i < 4; ++i)
        {
            store.lifetime[i] = 1.0f - ages[i];
            store.color[i] = ColorRGBA32(200, 100, 50, 255);
        }
        store.velocity[2] = Vector3f(10.0f, 0.0f, 0.0f);
        const ColorRGBA32 untouched(1, 2, 3, 4);
        ColorRGBA32 drawn[4] = {untouched, untouched, untouched, untouched};
        float sizes[4] = {};
        // Asks for particles 1 and 2, the end being exclusive. Output is packed from index 0, so
        // particle 1 lands in drawn[0], and the last two slots must keep their marker colour.
        system.GetRenderValues(1, 3, drawn, sizes);
        ExpectColor(c.first, drawn[0]);
        ExpectColor(c.second, drawn[1]);
        ExpectColor(untouched, drawn[2]);
        ExpectColor(untouched, drawn[3]);
        for (uint32_t i = 0; i < 4; ++i)
            ExpectColor(ColorRGBA32(200, 100, 50, 255), store.color[i]);
    }
}
}  // namespace ColorModulesTest
