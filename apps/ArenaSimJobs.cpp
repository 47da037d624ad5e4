/*
 * Plays each match in a forked child process and hands the results on in match order. The parent
 * keeps up to the allowed number of children running, polls for one that has ended, reads its line
 * from the pipe and holds the result until all earlier matches are reported. EncodeMatchResult and
 * DecodeMatchResult are the two ends of that pipe and must agree on the order of the fields. The
 * first failure stops new starts, and the children still running are terminated and reaped.
 */
#include "apps/ArenaSimJobs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

namespace
{
// The parent's record of a running child. pipe is the read end, which whoever takes the child out
// of the running set must close.
struct Child
{
    int index = 0;
    int pipe = -1;
    std::string output;
};

// Runs in the child: one match, its result written to _Pipe.
[[noreturn]] void PlayMatch(const SimOptions& _Options, int _Index, int _Pipe)
{
    SimOptions one = _Options;
    one.matches = 1;
    one.jobs = 0;
    one.seed = IndependentMatchSeed(_Options.seed, _Index);
    // Match 1 gets rotation 0, which Run still writes because it is not negative.
    one.levelRotation = _Index - 1;
    ArenaSim sim(one);
    int code = 1;
    if (sim.Run(nullptr) && sim.results().size() == 1)
    {
        MatchResult result = sim.results().front();
        // The simulation numbers its only match 1; the parent checks for the real index.
        result.index = _Index;
        const std::string text = EncodeMatchResult(result) + "\n";
        size_t written = 0;
        // write may take just part of the text, so it goes on from where it stopped. The exit code
        // is 0 only if the whole line went out.
        while (written < text.size())
        {
            const ssize_t n = ::write(_Pipe, text.data() + written, text.size() - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            written += static_cast<size_t>(n);
        }
        code = written == text.size() ? 0 : 1;
    }
    ::close(_Pipe);
    // Straight out: the parent's buffers and exit handlers are the parent's.
    std::_Exit(code);
}

// Reads what the child wrote until it closes its end; then reaps it.
bool Collect(Child& _Child, pid_t _Pid)
{
    // Reading comes before waiting: a child blocked on a full pipe would otherwise never exit.
    char buffer[4096];
    for (;;)
    {
        const ssize_t n = ::read(_Child.pipe, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        _Child.output.append(buffer, static_cast<size_t>(n));
    }
    ::close(_Child.pipe);
    int status = 0;
    while (::waitpid(_Pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

std::string EncodeMatchResult(const MatchResult& _Result)
{
    const MatchResult& r = _Result;
    char seconds[64];
    // Hexadecimal keeps the float exact, so the parent prints the same time as the child would:
    // 1.5 becomes 0x1.8p+0.
    std::snprintf(seconds, sizeof seconds, "%a", static_cast<double>(r.seconds));
    std::ostringstream out;
    // The reader splits on spaces, so a level name has to be a single word, and an empty cause of
    // death is sent as "-" to keep the number of fields.
    out << r.index << ' ' << r.level << ' ' << r.finished << ' ' << r.victory << ' ' << r.rank << ' ' << r.characters
        << ' ' << r.kills << ' ' << seconds << ' ' << r.currency << ' ' << r.levelRotation << ' ' << r.winStreak << ' '
        << r.deathsByWave << ' ' << r.deathsByArm << ' ' << r.deathsByFall << ' ' << r.deathsByBumpFall << ' '
        << (r.userDeath.empty() ? "-" : r.userDeath);
    return out.str();
}

bool DecodeMatchResult(const std::string& _Text, MatchResult& _Out)
{
    std::istringstream in(_Text);
    MatchResult r;
    std::string seconds, death;
    if (!(in >> r.index >> r.level >> r.finished >> r.victory >> r.rank >> r.characters >> r.kills >> seconds >>
          r.currency >> r.levelRotation >> r.winStreak >> r.deathsByWave >> r.deathsByArm >> r.deathsByFall >>
          r.deathsByBumpFall >> death))
        return false;
    char* end = nullptr;
    r.seconds = static_cast<float>(std::strtod(seconds.c_str(), &end));
    // Refuses text with no number or with something after it, such as "1.5x". _Out is untouched on
    // every failure.
    if (end == seconds.c_str() || *end != '\0')
        return false;
    r.userDeath = death == "-" ? "" : death;
    _Out = r;
    return true;
}

bool RunIndependentMatches(const SimOptions& _Options, const std::function<void(const MatchResult&)>& _OnMatch,
                           std::vector<MatchResult>& _Results)
{
    const int jobs = std::max(_Options.jobs, 1);
    std::map<pid_t, Child> running;
    std::map<int, MatchResult> done; // finished out of order, waiting for the ones before
    // next is the match to start, reported the one whose turn it is to be handed on.
    int next = 1, reported = 1;
    bool ok = true;
    while (ok && (next <= _Options.matches || !running.empty()))
    {
        while (ok && next <= _Options.matches && static_cast<int>(running.size()) < jobs)
        {
            int ends[2];
            if (::pipe(ends) != 0)
            {
                std::fprintf(stderr, "arena-sim: cannot make a pipe for match %d: %s\n", next, std::strerror(errno));
                ok = false;
                break;
            }
            // fork copies unwritten buffers, so text left in them could be printed a second time
            // by the child.
            std::fflush(stdout);
            std::fflush(stderr);
            const pid_t pid = ::fork();
            if (pid < 0)
            {
                std::fprintf(stderr, "arena-sim: cannot start match %d: %s\n", next, std::strerror(errno));
                ::close(ends[0]);
                ::close(ends[1]);
                ok = false;
                break;
            }
            if (pid == 0)
            {
                ::close(ends[0]);
                // The other children's pipes are theirs: an end left open here would keep them from closing.
                for (const auto& [otherPid, other] : running)
                    ::close(other.pipe);
                PlayMatch(_Options, next, ends[1]);
            }
            ::close(ends[1]);
            // The parent has just closed its write end; while it held one, reading would never
            // reach the end of the file.
            running[pid] = Child{next, ends[0], {}};
            ++next;
        }
        if (running.empty())
            break;
        // Whichever child ends first: its pipe reaches end of file once it exits.
        int status = 0;
        // Does not block: 0 means that no child has ended yet. As pipes are read after the exit, a
        // result has to fit in the pipe's buffer.
        pid_t pid = ::waitpid(-1, &status, WNOHANG);
        if (pid == 0)
        {
            ::usleep(2000);
            continue;
        }
        if (pid < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        auto it = running.find(pid);
        if (it == running.end())
            continue;
        // Taken out of running at once, so the clean-up below never signals a process already
        // reaped.
        Child child = std::move(it->second);
        running.erase(it);
        // Reaped already: read what is left in the pipe.
        char buffer[4096];
        for (ssize_t n; (n = ::read(child.pipe, buffer, sizeof buffer)) != 0;)
        {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            child.output.append(buffer, static_cast<size_t>(n));
        }
        ::close(child.pipe);
        MatchResult result;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !DecodeMatchResult(child.output, result) ||
            result.index != child.index)
        {
            std::fprintf(stderr, "arena-sim: match %d could not be played (its process ended with status %d)\n",
                         child.index, status);
            ok = false;
            break;
        }
        done[child.index] = result;
        // If match 2 ends first it waits in done; when match 1 arrives both are reported and
        // reported becomes 3.
        for (auto ready = done.find(reported); ready != done.end(); ready = done.find(reported))
        {
            _Results.push_back(ready->second);
            if (_OnMatch)
                _OnMatch(ready->second);
            done.erase(ready);
            ++reported;
        }
    }
    // After a failure the others are not waited for in vain.
    for (auto& [pid, child] : running)
    {
        ::kill(pid, SIGTERM);
        Collect(child, pid);
    }
    // On false, _Results still holds the unbroken run of matches reported before the failure.
    return ok;
}
