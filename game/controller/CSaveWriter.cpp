/*
 * Runs a one-slot hand-over between callers and a writer thread that the first Submit starts.
 * Submit overwrites the slot and wakes the thread. run copies the slot under m_queueLock and
 * writes it outside that lock under mymutex. It then counts the write and wakes WaitIdle callers.
 * The destructor sets m_stop, and run writes any pending record before it exits.
 */
#include "game/controller/CSaveWriter.h"
#include "base/TerminalText.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "base/AtomicFile.h"
#include "platform/Notices.h"

std::mutex mymutex;

namespace {

// Per thread: the writer thread sets it in WriteAtomically and reads it back in RaiseWriteNotice
// on that same thread.
thread_local int t_lastError = 0;

}  // namespace

CSaveWriter& CSaveWriter::Get()
{
    static CSaveWriter writer;
    return writer;
}

CSaveWriter::~CSaveWriter()
{
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_stop = true;  // a pending record is still written first
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CSaveWriter::Submit(const std::string& path, const Record& record)
{
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_path = path;
        m_record = record;
        m_pending = true;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

void CSaveWriter::WaitIdle()
{
    std::unique_lock<std::mutex> lock(m_queueLock);
    m_idle.wait(lock, [this] { return !m_pending && !m_writing; });
}

int CSaveWriter::WritesDone() const
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_writesDone;
}

void CSaveWriter::run()
{
    std::unique_lock<std::mutex> lock(m_queueLock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_pending || m_stop; });
        // Pending is checked before stop, so a record submitted before destruction is still
        // written.
        if (!m_pending)
            return;  // stopping with nothing left to write
        const std::string path = m_path;
        const Record record = m_record;
        m_pending = false;
        m_writing = true;
        // Released for the disk write, so Submit and WritesDone never wait on I/O.
        lock.unlock();
        {
            std::lock_guard<std::mutex> write(mymutex);
            if (!WriteAtomically(path, record.data(), record.size()))
                RaiseWriteNotice(LastWriteError());
        }
        lock.lock();
        m_writing = false;
        // Incremented after every attempt, whether or not the write succeeded.
        ++m_writesDone;
        // If a new record arrived during the write, idle waiters keep waiting until that one is
        // done too.
        if (!m_pending)
            m_idle.notify_all();
    }
}

int CSaveWriter::LastWriteError() { return t_lastError; }

void CSaveWriter::RaiseWriteNotice(int error)
{
    // Any error other than these three gives the unwritable notice.
    const bool full = error == ENOSPC || error == EDQUOT || error == EFBIG;
    platform::raiseNotice(full ? platform::Notice::SaveDiskFull : platform::Notice::SaveUnwritable);
}

bool CSaveWriter::WriteAtomically(const std::string& path, const unsigned char* bytes, size_t size)
{
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.parent_path();
    std::error_code ec;
    if (!folder.empty())
        std::filesystem::create_directories(folder, ec);  // an existing folder is fine

    base::WriteFailure failure;
    if (base::writeFileAtomically(path, {reinterpret_cast<const char*>(bytes), size}, &failure))
        return true;
    t_lastError = failure.error;
    std::fprintf(stderr, "quendrax: save: %s\n", base::tr("{1}; the save is not written", {failure.line}).c_str());
    return false;
}
