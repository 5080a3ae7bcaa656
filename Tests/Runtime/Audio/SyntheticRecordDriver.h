#pragma once
// A record driver for the tests: a name, capability bits and a frequency range of the test's
// choosing, and a known ramp as its sound, delivered exactly as fast as the mixer's clock moves.
// Install a set with SyntheticRecordDrivers; the real capture devices come back when it goes.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"

class SyntheticRecordDriver final : public AudioKit::RecordDriver
{
public:
    explicit SyntheticRecordDriver(std::string name, unsigned caps = AudioKit::kRecordCapsPCM16, int minFrequency = 8000,
                                   int maxFrequency = 48000)
        : m_Name(std::move(name)), m_Caps(caps), m_Min(minFrequency), m_Max(maxFrequency)
    {
    }

    // The ramp's nth sample: -0.5 up to just under 0.5 in steps of 1/256, then again; exact in
    // every sample format of 16 bits and more.
    static float Ramp(uint64_t n) { return float(int(n % 256) - 128) / 256.0f; }

    const char* name() override { return m_Name.c_str(); }
    void caps(unsigned* caps, int* minFrequency, int* maxFrequency) override
    {
        *caps = m_Caps;
        *minFrequency = m_Min;
        *maxFrequency = m_Max;
    }
    AudioKit::Result start(int frequency) override
    {
        m_Frequency = frequency;
        m_Next = 0;
        m_Running = true;
        return AudioKit::kOK;
    }
    unsigned read(float* out, unsigned count, unsigned clockSamples) override
    {
        const unsigned n = count < clockSamples ? count : clockSamples;
        for (unsigned i = 0; i < n; ++i)
            out[i] = Ramp(m_Next++);
        return n;
    }
    void stop() override { m_Running = false; }

    int Frequency() const { return m_Frequency; }
    bool Running() const { return m_Running; }
    // Samples delivered since the start.
    uint64_t Delivered() const { return m_Next; }

private:
    std::string m_Name;
    unsigned m_Caps;
    int m_Min, m_Max;
    // Read by the test while the mixer thread records.
    std::atomic<int> m_Frequency{0};
    std::atomic<uint64_t> m_Next{0};
    std::atomic<bool> m_Running{false};
};

// Installs the drivers behind every system made while it lives.
class SyntheticRecordDrivers
{
public:
    explicit SyntheticRecordDrivers(const std::vector<std::string>& names, unsigned caps = AudioKit::kRecordCapsPCM16)
    {
        for (const std::string& name : names)
            m_Drivers.push_back(std::make_unique<SyntheticRecordDriver>(name, caps));
        std::vector<AudioKit::RecordDriver*> list;
        for (auto& driver : m_Drivers)
            list.push_back(driver.get());
        AudioKit::SetRecordDrivers(list.data(), int(list.size()));
    }
    ~SyntheticRecordDrivers() { AudioKit::SetRecordDrivers(nullptr, 0); }
    SyntheticRecordDriver& operator[](size_t i) { return *m_Drivers[i]; }

private:
    std::vector<std::unique_ptr<SyntheticRecordDriver>> m_Drivers;
};
