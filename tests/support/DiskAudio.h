#pragma once
// The mixer's output captured to a file: SDL's disk driver writes every mixed buffer (16-bit stereo at
// the rate the device was opened with) to the file named in the environment, in real time.
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

struct DiskRecording
{
    static constexpr int c_Rate = 44100;

    std::vector<int16_t> samples; // left, right, left, right...

    int Frames() const { return static_cast<int>(samples.size() / 2); }
    int At(int _Frame, int _Channel) const { return samples[static_cast<size_t>(2 * _Frame + _Channel)]; }
    bool Loud(int _Frame, int _Threshold) const
    {
        return std::abs(At(_Frame, 0)) > _Threshold || std::abs(At(_Frame, 1)) > _Threshold;
    }
    // The first and last frame above the threshold on either channel; -1 when there is none.
    int FirstLoud(int _Threshold = 0) const
    {
        for (int i = 0; i < Frames(); ++i)
            if (Loud(i, _Threshold))
                return i;
        return -1;
    }
    int LastLoud(int _Threshold = 0) const
    {
        for (int i = Frames() - 1; i >= 0; --i)
            if (Loud(i, _Threshold))
                return i;
        return -1;
    }
    bool Silent() const { return FirstLoud() < 0; }
    struct Stretch
    {
        int first;
        int last;
    };
    // The stretches of sound above the threshold, split where at least _Gap seconds stay under it.
    std::vector<Stretch> Stretches(int _Threshold, double _Gap) const
    {
        std::vector<Stretch> stretches;
        const int gap = static_cast<int>(_Gap * c_Rate);
        for (int i = 0; i < Frames(); ++i)
            if (Loud(i, _Threshold))
            {
                if (stretches.empty() || i - stretches.back().last > gap)
                    stretches.push_back({i, i});
                stretches.back().last = i;
            }
        return stretches;
    }
    double Rms(int _Channel, int _From = 0, int _To = -1) const
    {
        const int to = _To < 0 ? Frames() : _To;
        double sum = 0.0;
        for (int i = _From; i < to; ++i)
            sum += static_cast<double>(At(i, _Channel)) * At(i, _Channel);
        return to > _From ? std::sqrt(sum / (to - _From)) : 0.0;
    }
    static double Seconds(int _Frames) { return static_cast<double>(_Frames) / c_Rate; }
};

// Points the audio at a file for one test; open the audio after it, close it before Read.
class DiskAudio
{
public:
    DiskAudio() : m_File(m_Dir.File("mix.raw")), m_Driver("SDL_AUDIODRIVER", "disk"), m_Path("SDL_DISKAUDIOFILE", m_File.c_str()) {}

    DiskRecording Read() const
    {
        DiskRecording recording;
        std::ifstream in(m_File, std::ios::binary);
        in.seekg(0, std::ios::end);
        const std::streamsize bytes = in.tellg();
        in.seekg(0);
        if (bytes > 0)
        {
            recording.samples.resize(static_cast<size_t>(bytes) / sizeof(int16_t));
            in.read(reinterpret_cast<char*>(recording.samples.data()),
                    static_cast<std::streamsize>(recording.samples.size() * sizeof(int16_t)));
        }
        return recording;
    }

    static void Sleep(double _Seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(_Seconds)); }

private:
    TempDir m_Dir;
    std::string m_File;
    ScopedEnv m_Driver;
    ScopedEnv m_Path;
};
