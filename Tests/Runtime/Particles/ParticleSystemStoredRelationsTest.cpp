// The particle system's stored values that hold only beside others (the sheet's row and its rows,
// a by-speed range's two ends, a curve's keys in time order) and the sheet's whole cycles, read
// from both sides: what the modules keep passes without a line, what their consistency steps would
// change is mended as they would and named in the system's one line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Serialize/SerializedStateCopy.h"
#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"
#include "Tests/Runtime/Particles/ParticlesTestScope.h"

namespace
{
// Gives the curve one key per time, in the order listed and without sorting, so a test can hand it
// times that run backwards or repeat. The value is 1 in each key, because only the times matter
// here.
void SetKeys(AnimationCurve& curve, const std::vector<float>& times)
{
    std::vector<Keyframe> keys;
    for (const float time : times)
        keys.push_back(Keyframe(time, 1.0f));
    curve.Assign(keys.data(), keys.data() + keys.size());
}
} // namespace

TEST(ParticleSystemStoredRelations, KeptValuesPassSilentlyAndMendedOnesAreNamed)
{
    // Made before the first system and kept to the end of the test, so it outlasts the systems of
    // every case.
    ParticlesTestScope scope;
    struct Case
    {
        // The lambdas in the table capture nothing, so they convert to plain function pointers.
        // set changes the source before the copy, and check looks at the system that read it.
        const char* name;
        void (*set)(ParticleSystem&);
        bool (*check)(ParticleSystem&);
        // The words the line must hold; empty when the system reads without one.
        const char* fault;
    };
    // Expected range ends repeat a float expression such as 2.0f - 0.001f instead of a rounded
    // literal, since check compares with ==. The same pair (3, 2) is mended at different ends:
    // size by speed lowers x to give (1.999, 2), rotation by speed raises y to give (3, 3.001). Of
    // the key times 0, 0.5, 0.25 and 1, the 0.25 does not rise above 0.5 and is dropped, which
    // leaves 3; of 0 and 0 only one is left.
    const Case cases[] = {
        {"cycles 1", [](ParticleSystem& s) { s.GetUVModule().cycles = 1.0f; }, [](ParticleSystem& s) { return s.GetUVModule().cycles == 1.0f; }, ""},
        {"cycles 3", [](ParticleSystem& s) { s.GetUVModule().cycles = 3.0f; }, [](ParticleSystem& s) { return s.GetUVModule().cycles == 3.0f; }, ""},
        {"cycles 2.5", [](ParticleSystem& s) { s.GetUVModule().cycles = 2.5f; }, [](ParticleSystem& s) { return s.GetUVModule().cycles == 2.0f; },
         "its texture sheet cycles 2.5, not a whole number of at least 1, becomes 2"},
        {"cycles 1.5", [](ParticleSystem& s) { s.GetUVModule().cycles = 1.5f; }, [](ParticleSystem& s) { return s.GetUVModule().cycles == 1.0f; },
         "its texture sheet cycles 1.5, not a whole number of at least 1, becomes 1"},
        {"row 3 of 4", [](ParticleSystem& s) { s.GetUVModule().tilesY = 4; s.GetUVModule().rowIndex = 3; },
         [](ParticleSystem& s) { return s.GetUVModule().rowIndex == 3; }, ""},
        {"row 4 of 4", [](ParticleSystem& s) { s.GetUVModule().tilesY = 4; s.GetUVModule().rowIndex = 4; },
         [](ParticleSystem& s) { return s.GetUVModule().rowIndex == 3; }, "its texture sheet row 4, not from 0 to 3, its last row, becomes 3"},
        {"row -1", [](ParticleSystem& s) { s.GetUVModule().rowIndex = -1; }, [](ParticleSystem& s) { return s.GetUVModule().rowIndex == 0; },
         "its texture sheet row -1, not from 0 to 0, its last row, becomes 0"},
        {"size by speed (1.999, 2)", [](ParticleSystem& s) { s.GetSizeBySpeedModule().range = Vector2f(2.0f - 0.001f, 2.0f); },
         [](ParticleSystem& s) { return s.GetSizeBySpeedModule().range == Vector2f(2.0f - 0.001f, 2.0f); }, ""},
        {"size by speed (3, 2)", [](ParticleSystem& s) { s.GetSizeBySpeedModule().range = Vector2f(3.0f, 2.0f); },
         [](ParticleSystem& s) { return s.GetSizeBySpeedModule().range == Vector2f(2.0f - 0.001f, 2.0f); },
         "its size by speed module range x 3, not at most 1.999, its upper end 2 less 0.001, becomes 1.999"},
        {"colour by speed (-4, 1)", [](ParticleSystem& s) { s.GetColorBySpeedModule().range = Vector2f(-4.0f, 1.0f); },
         [](ParticleSystem& s) { return s.GetColorBySpeedModule().range == Vector2f(-4.0f, 1.0f); }, ""},
        {"colour by speed (5, 5)", [](ParticleSystem& s) { s.GetColorBySpeedModule().range = Vector2f(5.0f, 5.0f); },
         [](ParticleSystem& s) { return s.GetColorBySpeedModule().range == Vector2f(5.0f - 0.001f, 5.0f); },
         "its color by speed module range x 5, not at most 4.999"},
        {"rotation by speed (3, 3.001)", [](ParticleSystem& s) { s.GetRotationBySpeedModule().range = Vector2f(3.0f, 3.0f + 0.001f); },
         [](ParticleSystem& s) { return s.GetRotationBySpeedModule().range == Vector2f(3.0f, 3.0f + 0.001f); }, ""},
        {"rotation by speed (3, 2)", [](ParticleSystem& s) { s.GetRotationBySpeedModule().range = Vector2f(3.0f, 2.0f); },
         [](ParticleSystem& s) { return s.GetRotationBySpeedModule().range == Vector2f(3.0f, 3.0f + 0.001f); },
         "its rotation by speed module range y 2, not at least 3.001, its lower end 3 and 0.001, becomes 3.001"},
        {"keys in order", [](ParticleSystem& s) { SetKeys(s.GetInitialModule().startSize.MaxCurve(), {0.0f, 0.5f, 1.0f}); },
         [](ParticleSystem& s) { return s.GetInitialModule().startSize.MaxCurve().GetKeyCount() == 3; }, ""},
        {"start size keys out of order", [](ParticleSystem& s) { SetKeys(s.GetInitialModule().startSize.MaxCurve(), {0.0f, 0.5f, 0.25f, 1.0f}); },
         [](ParticleSystem& s) { return s.GetInitialModule().startSize.MaxCurve().GetKeyCount() == 3; },
         "its initial module start size max curve's keys out of time order, not in time order, becomes the 3 of them whose times rise"},
        {"velocity keys at one time", [](ParticleSystem& s) { SetKeys(s.GetVelocityModule().x.MinCurve(), {0.0f, 0.0f}); },
         [](ParticleSystem& s) { return s.GetVelocityModule().x.MinCurve().GetKeyCount() == 1; },
         "its velocity module x min curve's keys out of time order, not in time order, becomes the 1 of them whose times rise"},
    };
    // Each case gets a new pair of systems, so a value set by one row, such as tilesY 4, cannot
    // reach the next.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystem& source = MakeParticleSystem("source");
        ParticleSystem& loaded = MakeParticleSystem("loaded");
        c.set(source);
        std::vector<std::string> lines;
        {
            // Capturing starts after both systems are made and the source is set, so only lines
            // logged by the copy count. The matching ones are copied into lines, which outlives
            // the capture.
            ScopedLogCapture log;
            CopySerializedState(source, loaded);
            // Other messages are let through uncounted; only the line about stored values is held
            // to the table.
            for (const std::string& line : log.Messages())
                if (line.find("has stored values out of range") != std::string::npos)
                    lines.push_back(line);
        }
        EXPECT_TRUE(c.check(loaded));
        // The streamed lines.front() is evaluated only when the expectation fails, and then there
        // is a line to print.
        if (c.fault[0] == 0)
            EXPECT_TRUE(lines.empty()) << lines.front();
        else
        {
            // Exactly one line, however many words it holds. The assertion must be fatal because
            // lines[0] is read next; it ends the whole test, so later cases do not run.
            ASSERT_EQ(lines.size(), 1u);
            // The name 'loaded' shows that the reading system reported the value, not the source
            // being written.
            EXPECT_NE(lines[0].find("The ParticleSystem of game object 'loaded'"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find(c.fault), std::string::npos) << lines[0];
        }
    }
}
