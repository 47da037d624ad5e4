#include "apps/ArenaSim.h"
#include "apps/ArenaSimJobs.h"
#include "apps/MallocCounter.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace
{
void PrintCosts(const char* _Label, FrameCosts& _Costs)
{
    std::vector<float>& us = _Costs.microseconds;
    if (us.empty())
        return;
    std::sort(us.begin(), us.end());
    const auto at = [&](double _Fraction) { return us[static_cast<size_t>(_Fraction * static_cast<double>(us.size() - 1))]; };
    std::printf("%s: %.0f simulated s per wall s; frame median %.0f us, p99 %.0f us, worst %.0f us (%zu frames)\n",
                _Label, _Costs.simulatedSeconds / std::max(_Costs.wallSeconds, 1e-9), static_cast<double>(at(0.5)),
                static_cast<double>(at(0.99)), static_cast<double>(us.back()), us.size());
}
// The heap allocations a warm match frame makes, mean and worst, the share of frames that make any, and
// those of the frames that make no engine object (no copy of a template, no component).
void PrintAllocations(const char* _Label, const FrameCosts& _Costs)
{
    const std::vector<FrameAllocations>& frames = _Costs.allocations;
    if (frames.empty())
        return;
    long total = 0, allocating = 0, withoutObjects = 0;
    const FrameAllocations* worst = &frames.front();
    for (const FrameAllocations& f : frames)
    {
        total += f.count;
        allocating += f.count > 0;
        withoutObjects += f.created == 0 ? f.count : 0;
        if (f.count > worst->count)
            worst = &f;
    }
    std::printf("%s: %.2f heap allocations a frame from %.0f s into a match, worst %ld (match %d at %.2f s); "
                "%ld of %zu frames allocate; %ld allocations in frames that make no object\n",
                _Label, static_cast<double>(total) / static_cast<double>(frames.size()),
                static_cast<double>(FrameCosts::c_WarmSeconds), worst->count, worst->match,
                static_cast<double>(worst->seconds), allocating, frames.size(), withoutObjects);
}
} // namespace

int main(int _Argc, char** _Argv)
{
    // A line per match, out as soon as it is printed: a run that is killed, or read through a pipe,
    // loses nothing it has reported.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    SimOptions options;
    std::string error;
    if (!ParseSimOptions(_Argc, _Argv, options, error))
    {
        std::cerr << "arena-sim: " << error << "\n";
        return 2;
    }
    if (options.help)
    {
        std::cout << SimHelpText();
        return 0;
    }
    const auto print = [](const MatchResult& _Result) { std::printf("%s\n", FormatMatchLine(_Result).c_str()); };
    if (options.bench)
    {
        // Characters in the match, the user's among them.
        for (const int characters : {8, 50, 100, 200})
        {
            SimOptions run = options;
            run.bots = characters - 1;
            FrameCosts costs;
            costs.allocationCount = MallocCounter::Count;
            ArenaSim sim(run);
            if (!sim.Run(nullptr, &costs))
                return 1;
            const std::string label = std::to_string(characters) + " characters, " + std::to_string(run.matches) + " matches";
            PrintCosts(label.c_str(), costs);
            PrintAllocations(label.c_str(), costs);
        }
        return 0;
    }
    if (options.jobs > 0)
    {
        std::vector<MatchResult> results;
        if (!RunIndependentMatches(options, print, results))
            return 1;
        std::printf("%s\n", FormatSummary(results, true).c_str());
        std::printf("%s\n", FormatBalance(results).c_str());
        return 0;
    }
    ArenaSim sim(options);
    if (!sim.Run(print))
        return 1;
    std::printf("%s\n", FormatSummary(sim.results()).c_str());
    std::printf("%s\n", FormatBalance(sim.results()).c_str());
    return 0;
}
