#pragma once
#include <vector>

// A mono sound in the mixer's rate: samples in [-1, 1].
struct SoundClip
{
    static constexpr int c_SampleRate = 44100;

    std::vector<float> m_Samples;

    float Duration() const { return static_cast<float>(m_Samples.size()) / c_SampleRate; }
    bool Empty() const { return m_Samples.empty(); }
};
