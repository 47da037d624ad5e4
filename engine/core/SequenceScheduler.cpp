/*
 * Drives coroutines across frames. Start runs a sequence at once up to its first wait, whose
 * awaitable calls Suspend to note in the current record what to resume and when. RunDue and
 * RunEndOfFrame then resume the records whose wait is over. Stopping marks a record finished, and
 * Compact recycles it once no sequence is executing.
 */
#include "engine/core/SequenceScheduler.h"

#include "engine/core/Log.h"
#include "engine/core/SpareRecords.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

struct SequenceScheduler::Record
{
    uint64_t id = 0;
    const Behaviour* owner = nullptr;
    // The outermost coroutine, whose frame the record owns; leaf is the innermost one, where the
    // wait was reached and resuming must go on.
    Sequence::Handle root;
    std::coroutine_handle<> leaf;
    WaitKind kind = WaitKind::None;
    double resumeAt = 0.0;
    int64_t suspendFrame = 0;
    bool running = false;
    bool finished = false;
};

SequenceScheduler* SequenceScheduler::s_Running = nullptr;
SequenceScheduler::Record* SequenceScheduler::s_Current = nullptr;

SequenceScheduler::SequenceScheduler() = default;

SequenceScheduler::~SequenceScheduler() { StopEverything(); }

SequenceHandle SequenceScheduler::Start(Behaviour& _Owner, Sequence _Sequence)
{
    Sequence::Handle root = _Sequence.Release();
    if (!root)
        return {};
    // The list holds pointers, so r stays valid when the sequence's body starts others and the
    // list grows.
    Record& r = TakeSpare(m_Records, m_SpareRecords);
    r.id = m_NextId++;
    r.owner = &_Owner;
    r.root = root;
    r.leaf = root;
    const uint64_t id = r.id;
    Resume(r);
    return {id};
}

void SequenceScheduler::Resume(Record& _Record)
{
    // A running sequence may start another, so Resume nests; putting the old values back lets the
    // outer sequence's next wait reach its own record.
    SequenceScheduler* previousScheduler = s_Running;
    Record* previous = s_Current;
    s_Running = this;
    s_Current = &_Record;
    _Record.kind = WaitKind::None;
    _Record.running = true;
    ++m_RunDepth;
    _Record.leaf.resume();
    --m_RunDepth;
    _Record.running = false;
    s_Current = previous;
    s_Running = previousScheduler;
    // A sequence stopped while it ran is only marked finished; its frame can be freed now that
    // running is false.
    if (_Record.root.done() || _Record.finished)
        Destroy(_Record);
}

void SequenceScheduler::Destroy(Record& _Record)
{
    _Record.finished = true;
    if (_Record.running || !_Record.root)
        return; // its frame is on the stack; freed when it hands control back
    // A nested sequence awaited as a temporary lives in this frame and is destroyed with it.
    _Record.root.destroy();
    _Record.root = nullptr;
}

void SequenceScheduler::Suspend(std::coroutine_handle<> _Leaf, WaitKind _Kind, float _Seconds)
{
    Record* r = s_Current;
    if (!r)
    {
        // Awaited outside a started sequence: nothing would ever resume it.
        Log::Error("A sequence wait was reached outside StartSequence; the sequence will not resume");
        return;
    }
    r->leaf = _Leaf;
    r->kind = _Kind;
    r->resumeAt = Time::timeAsDouble() + _Seconds;
    // Keeps RunDue from resuming it in the same frame: even Wait(0) begun in frame 10 goes on in
    // frame 11 at the earliest.
    r->suspendFrame = Time::frameCount();
}

void SequenceScheduler::Stop(uint64_t _Id)
{
    for (auto& r : m_Records)
        if (r->id == _Id && !r->finished)
            Destroy(*r);
}

void SequenceScheduler::StopAll(const Behaviour& _Owner)
{
    for (auto& r : m_Records)
        if (r->owner == &_Owner && !r->finished)
            Destroy(*r);
}

void SequenceScheduler::StopEverything()
{
    for (auto& r : m_Records)
        if (!r->finished)
            Destroy(*r);
    Compact();
}

bool SequenceScheduler::IsRunning(uint64_t _Id) const
{
    for (const auto& r : m_Records)
        if (r->id == _Id)
            return !r->finished;
    // The record was recycled or never existed; ids are not reused, so an old handle cannot match
    // a newer sequence.
    return false;
}

int SequenceScheduler::Count() const
{
    int n = 0;
    for (const auto& r : m_Records)
        n += r->finished ? 0 : 1;
    return n;
}

void SequenceScheduler::RunDue()
{
    const int64_t frame = Time::frameCount();
    // A tiny tolerance so that sixty steps of 1/60 s count as one second.
    const double now = Time::timeAsDouble() + 1e-7;
    // Indexed, with the size read again each time, because a resumed sequence may append records
    // and invalidate iterators.
    for (size_t i = 0; i < m_Records.size(); ++i)
    {
        Record& r = *m_Records[i];
        if (r.finished || r.suspendFrame >= frame)
            continue;
        const bool due = (r.kind == WaitKind::NextFrame) || (r.kind == WaitKind::Seconds && now >= r.resumeAt);
        if (due)
            Resume(r);
    }
    Compact();
}

void SequenceScheduler::RunEndOfFrame()
{
    // With no frame check, a sequence started during this pass that waits for the end of the frame
    // is also reached in it. One that waits so again after being resumed is not, as the index has
    // passed it.
    for (size_t i = 0; i < m_Records.size(); ++i)
    {
        Record& r = *m_Records[i];
        if (!r.finished && r.kind == WaitKind::EndOfFrame)
            Resume(r);
    }
    Compact();
}

void SequenceScheduler::Reserve(size_t _Running)
{
    m_Records.reserve(_Running);
    m_SpareRecords.reserve(_Running);
    // Live records count too: with 3 live, 5 spare and 16 asked for, 8 are made.
    for (size_t have = m_Records.size() + m_SpareRecords.size(); have < _Running; ++have)
        m_SpareRecords.push_back(std::make_unique<Record>());
}

void SequenceScheduler::Compact()
{
    // Callers further up the stack still hold record references and list positions while a
    // sequence runs.
    if (m_RunDepth > 0)
        return;
    // Finished records go to the spares, the others keep their order.
    size_t kept = 0;
    for (std::unique_ptr<Record>& r : m_Records)
    {
        if (r->finished)
        {
            if (r->root)
                r->root.destroy();
            *r = Record{};
            m_SpareRecords.push_back(std::move(r));
        }
        else
            m_Records[kept++] = std::move(r);
    }
    // Cuts off the tail, whose pointers have been moved from.
    m_Records.resize(kept);
}

bool SequenceHandle::IsRunning() const
{
    World* world = World::Active();
    return id != 0 && world && world->Sequences().IsRunning(id);
}

void Wait::await_suspend(std::coroutine_handle<> _H) const
{
    SequenceScheduler::Suspend(_H, SequenceScheduler::WaitKind::Seconds, seconds);
}

void NextFrame::await_suspend(std::coroutine_handle<> _H) const
{
    SequenceScheduler::Suspend(_H, SequenceScheduler::WaitKind::NextFrame, 0.0f);
}

void EndOfFrame::await_suspend(std::coroutine_handle<> _H) const
{
    SequenceScheduler::Suspend(_H, SequenceScheduler::WaitKind::EndOfFrame, 0.0f);
}
