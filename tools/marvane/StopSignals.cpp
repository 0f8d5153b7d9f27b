#include "StopSignals.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace
{
// Never destroyed: the waiting thread may use it while the program ends.
std::mutex& lock()
{
    static auto* m = new std::mutex;
    return *m;
}

// The file to remove, for the waiting thread (under the lock) and for a
// fault's handler (which cannot lock: it reads the copy when armed).
char pendingPath[PATH_MAX + 1] = {};
std::atomic<int> pendingArmed { 0 };

sigset_t stops;

extern "C" void leaveOnFault (int signalNumber)
{
    // SA_RESETHAND has put the default back; what caused the fault ends the
    // run once this returns (or the raise does it for a sent signal).
    if (pendingArmed.load() != 0)
        ::unlink (pendingPath);
    ::raise (signalNumber);
}

void waitForStops()
{
    ::pthread_setname_np (::pthread_self(), "marvane signals");
    for (;;)
    {
        int s = 0;
        if (::sigwait (&stops, &s) != 0)
            continue;
        {
            const std::lock_guard<std::mutex> guard (lock());
            if (pendingArmed.load() != 0)
                ::unlink (pendingPath);
            ::_exit (128 + s);
        }
    }
}

bool ignoredAtStart (int s)
{
    struct sigaction previous
    {
    };
    return ::sigaction (s, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN;
}
} // namespace

void StopSignals::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;

    std::signal (SIGXFSZ, SIG_IGN);

    sigemptyset (&stops);
    const int asynchronous[] = {
        SIGHUP,    SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGIO, SIGXCPU,
#ifdef SIGPWR
        SIGPWR,
#endif
#ifdef SIGSTKFLT
        SIGSTKFLT,
#endif
    };
    for (const int s : asynchronous)
        if (!ignoredAtStart (s))
            sigaddset (&stops, s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        if (!ignoredAtStart (s))
            sigaddset (&stops, s);
    ::pthread_sigmask (SIG_BLOCK, &stops, nullptr);
    std::thread (waitForStops).detach();

    for (const int s : { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS, SIGTRAP })
    {
        struct sigaction action
        {
        };
        action.sa_handler = leaveOnFault;
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigemptyset (&action.sa_mask);
        ::sigaction (s, &action, nullptr);
    }
}

StopSignals::Hold::Hold() { lock().lock(); }

StopSignals::Hold::~Hold() { lock().unlock(); }

void StopSignals::Hold::remove (const std::string& path)
{
    pendingArmed = 0;
    if (path.empty() || path.size() > PATH_MAX)
        return;
    std::memcpy (pendingPath, path.c_str(), path.size() + 1);
    pendingArmed = 1;
}

void StopSignals::forget()
{
    const std::lock_guard<std::mutex> guard (lock());
    pendingArmed = 0;
}
