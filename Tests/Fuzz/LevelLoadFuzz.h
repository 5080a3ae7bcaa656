#pragma once
// What the level-load fuzz target's last input came to, for the programs that run inputs through it
// in process (the field sweep): whether its objects read as stored and woke, and how many script
// behaviours woke with their script's object (their stored fields read into it).

#include <cstdint>
#include <vector>

struct LevelFuzzRun
{
    bool woken = false;
    int scriptBehaviours = 0;
    int scriptBehavioursWithObject = 0;
};

const LevelFuzzRun& LastLevelFuzzRun();

// Called with the objects the level made, after its frame and before they go (null: none).
using LevelFuzzAfterFrame = void (*)(const std::vector<int32_t>& made);
void SetLevelFuzzAfterFrame(LevelFuzzAfterFrame inspect);
