#pragma once
#include "engine/core/Sequence.h"

#include <memory>
#include <vector>

class Behaviour;

// Runs the sequences of one world: resumes them when their wait is over, stops them with their owner.
class SequenceScheduler
{
public:
    SequenceScheduler();
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    SequenceHandle Start(Behaviour& _Owner, Sequence _Sequence);
    void Stop(uint64_t _Id);
    void StopAll(const Behaviour& _Owner);
    void StopEverything();
    bool IsRunning(uint64_t _Id) const;

    // Resumes what waits on time or on the next frame.
    void RunDue();
    void RunEndOfFrame();
    int Count() const;
    // Room for _Running sequences at once: their records are made now, so that starting them allocates
    // nothing (a sequence's frames come from the block heap).
    void Reserve(size_t _Running);

    enum class WaitKind
    {
        None,
        Seconds,
        NextFrame,
        EndOfFrame,
    };
    // Called by the awaitables of the running sequence.
    static void Suspend(std::coroutine_handle<> _Leaf, WaitKind _Kind, float _Seconds);

private:
    struct Record;
    void Resume(Record& _Record);
    void Compact();
    void Destroy(Record& _Record);

    std::vector<std::unique_ptr<Record>> m_Records;
    std::vector<std::unique_ptr<Record>> m_SpareRecords; // finished, cleared, for the next sequences
    uint64_t m_NextId = 1;
    int m_RunDepth = 0;
    static SequenceScheduler* s_Running;
    static Record* s_Current;
    friend struct SequenceHandle;
};
