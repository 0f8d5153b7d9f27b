#pragma once

#include <string>

/** The signals that would end marvane, caught so that a file it is making
    never stays behind.

    install() runs first thing in main, before any other thread exists: the
    asynchronous stop signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE,
    SIGALRM, SIGUSR1, SIGUSR2, the real-time ones and the rest whose default
    ends the process) are then held back in every thread, the plug-in's
    included, since threads inherit the mask, and one thread of marvane's
    own waits for them: it removes the file last given to Hold::remove()
    (unless forget() came after), then ends the run with 128 + the signal's
    number. A signal that started ignored (nohup) stays ignored; SIGXFSZ is
    ignored, so a file grown past `ulimit -f` is a failed write with a
    reason. SIGPIPE from writing to a pipe nobody reads stays with the
    writing thread: the write fails with EPIPE instead, and main() ends the
    run quietly with 128 + SIGPIPE, as the signal would have.

    A fault (SIGSEGV, SIGBUS, SIGABRT and the like) still ends the run as
    the system ends it, after removing the file too. */
namespace StopSignals
{
void install();

/** While one lives, the signals cannot end the run: a temporary file is
    made and named under it, so the file a signal removes is exactly the one
    this run made. */
class Hold
{
public:
    Hold();
    ~Hold();
    Hold (const Hold&) = delete;
    Hold& operator= (const Hold&) = delete;

    /** The file to remove when a signal ends the run (empty: none). */
    void remove (const std::string& path);
};

/** Forgets the file (it is in place, or kept on purpose). */
void forget();
} // namespace StopSignals
