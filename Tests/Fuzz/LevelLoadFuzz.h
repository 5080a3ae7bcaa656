#pragma once
// What the level-load fuzz target's last input came to, for the programs that run inputs through it
// in process (the field sweep): whether its objects read as stored and woke, and how many script
// behaviours woke with their script's object (their stored fields read into it).

struct LevelFuzzRun
{
    bool woken = false;
    int scriptBehaviours = 0;
    int scriptBehavioursWithObject = 0;
};

const LevelFuzzRun& LastLevelFuzzRun();
