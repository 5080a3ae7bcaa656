/*
 * Answers a preset number with a read-only record of reverb settings, or with null when the number
 * has no row. One helper builds the rows: it takes the values that differ between presets and
 * fills in the shared ones itself. The lookup uses the number directly as the row index, so the
 * order of the rows is part of what callers rely on. It hands out pointers into the table, not
 * copies.
 */
#include "Runtime/Audio/ReverbPresets.h"

namespace
{
// The words every preset shares (room LF 0, decay LF ratio 1, references 5000 and 250 Hz) are
// the record's defaults; these are the others.
AudioKit::ReverbProperties Preset(int environment, float environmentDiffusion, int room, int roomHF, float decayTime,
                                  float decayHFRatio, int reflections, float reflectionsDelay, int reverb, float reverbDelay,
                                  float modulationTime, float modulationDepth, float diffusion, float density, unsigned flags)
{
    AudioKit::ReverbProperties p;
    p.instance = 0;
    p.environment = environment;
    p.environmentDiffusion = environmentDiffusion;
    p.room = room;
    p.roomHF = roomHF;
    // Set here even where the record's default is the same, so a change to those defaults leaves
    // the presets' shared values as they are.
    p.roomLF = 0;
    p.decayTime = decayTime;
    p.decayHFRatio = decayHFRatio;
    p.decayLFRatio = 1.0f;
    p.reflections = reflections;
    p.reflectionsDelay = reflectionsDelay;
    p.reverb = reverb;
    p.reverbDelay = reverbDelay;
    p.modulationTime = modulationTime;
    p.modulationDepth = modulationDepth;
    p.hfReference = 5000.0f;
    p.lfReference = 250.0f;
    // Passed separately because it does not follow from environmentDiffusion: environment 16 pairs
    // 0.5 with 50, while environment 23 pairs 0.5 with 100.
    p.diffusion = diffusion;
    p.density = density;
    p.flags = flags;
    return p;
}

// Each row sits one place after its environment number, since the first row holds -1: index 0
// gives environment -1, index 8 gives 7 and index 26 gives 25. A row put in the middle would shift
// the preset number of every row after it. Too many rows for the count fail to compile, but too
// few compile and leave the last entries without preset values.
const AudioKit::ReverbProperties kReverbPresets[kReverbPresetCount] = {
    Preset(-1, 1.0f, -10000, -10000, 1.0f, 1.0f, -2602, 0.007f, 200, 0.011f, 0.25f, 0.0f, 0.0f, 0.0f, 0x33f),
    Preset(0, 1.0f, -1000, -100, 1.49f, 0.83f, -2602, 0.007f, 200, 0.011f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Preset(1, 1.0f, -1000, -6000, 0.17f, 0.1f, -1204, 0.001f, 207, 0.002f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Preset(2, 1.0f, -1000, -454, 0.4f, 0.83f, -1646, 0.002f, 53, 0.003f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Preset(3, 1.0f, -1000, -1200, 1.49f, 0.54f, -370, 0.007f, 1030, 0.011f, 0.25f, 0.0f, 100.0f, 60.0f, 0x3f),
    Preset(4, 1.0f, -1000, -6000, 0.5f, 0.1f, -1376, 0.003f, -1104, 0.004f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Preset(5, 1.0f, -1000, -300, 2.31f, 0.64f, -711, 0.012f, 83, 0.017f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Preset(6, 1.0f, -1000, -476, 4.32f, 0.59f, -789, 0.02f, -289, 0.03f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Preset(7, 1.0f, -1000, -500, 3.92f, 0.7f, -1230, 0.02f, -2, 0.029f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Preset(8, 1.0f, -1000, 0, 2.91f, 1.3f, -602, 0.015f, -302, 0.022f, 0.25f, 0.0f, 100.0f, 100.0f, 0x1f),
    Preset(9, 1.0f, -1000, -698, 7.24f, 0.33f, -1166, 0.02f, 16, 0.03f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Preset(10, 1.0f, -1000, -1000, 10.05f, 0.23f, -602, 0.02f, 198, 0.03f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Preset(11, 1.0f, -1000, -4000, 0.3f, 0.1f, -1831, 0.002f, -1630, 0.03f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Preset(12, 1.0f, -1000, -300, 1.49f, 0.59f, -1219, 0.007f, 441, 0.011f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Preset(13, 1.0f, -1000, -237, 2.7f, 0.79f, -1214, 0.013f, 395, 0.02f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Preset(14, 0.3f, -1000, -270, 1.49f, 0.86f, -1204, 0.007f, -4, 0.011f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Preset(15, 0.3f, -1000, -3300, 1.49f, 0.54f, -2560, 0.162f, -229, 0.088f, 0.25f, 0.0f, 79.0f, 100.0f, 0x3f),
    Preset(16, 0.5f, -1000, -800, 1.49f, 0.67f, -2273, 0.007f, -1691, 0.011f, 0.25f, 0.0f, 50.0f, 100.0f, 0x3f),
    Preset(17, 0.27f, -1000, -2500, 1.49f, 0.21f, -2780, 0.3f, -1434, 0.1f, 0.25f, 0.0f, 27.0f, 100.0f, 0x1f),
    Preset(18, 1.0f, -1000, -1000, 1.49f, 0.83f, -10000, 0.061f, 500, 0.025f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f),
    Preset(19, 0.21f, -1000, -2000, 1.49f, 0.5f, -2466, 0.179f, -1926, 0.1f, 0.25f, 0.0f, 21.0f, 100.0f, 0x3f),
    Preset(20, 1.0f, -1000, 0, 1.65f, 1.5f, -1363, 0.008f, -1153, 0.012f, 0.25f, 0.0f, 100.0f, 100.0f, 0x1f),
    Preset(21, 0.8f, -1000, -1000, 2.81f, 0.14f, 429, 0.014f, 1023, 0.021f, 0.25f, 0.0f, 80.0f, 60.0f, 0x3f),
    Preset(22, 1.0f, -1000, -4000, 1.49f, 0.1f, -449, 0.007f, 1700, 0.011f, 1.18f, 0.348f, 100.0f, 100.0f, 0x3f),
    Preset(23, 0.5f, -1000, 0, 8.39f, 1.39f, -115, 0.002f, 985, 0.03f, 0.25f, 0.0f, 100.0f, 100.0f, 0x1f),
    Preset(24, 0.6f, -1000, -400, 17.23f, 0.56f, -1713, 0.02f, -613, 0.03f, 0.25f, 0.31f, 100.0f, 100.0f, 0x1f),
    Preset(25, 0.5f, -1000, -151, 7.56f, 0.91f, -626, 0.02f, 774, 0.03f, 0.25f, 0.0f, 100.0f, 100.0f, 0x1f),
};
} // namespace

// The result points into the static table, so the caller must not free it and has to copy the
// record to alter a setting. Check for null before reading it.
const AudioKit::ReverbProperties* FindReverbPreset(int preset)
{
    // A negative number would read before the table: it means the caller's own settings, as 27
    // and above do.
    if (preset < 0 || preset >= kReverbPresetCount)
        return nullptr;
    return &kReverbPresets[preset];
}
