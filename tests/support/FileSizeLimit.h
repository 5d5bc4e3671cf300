#pragma once

#include <QtGlobal>

#include <csignal>
#include <sys/resource.h>

namespace TestSupport {

// A file size limit for as long as it lives: every write beyond it fails as
// on a disk that is full, and the signal that would end the process is ignored.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        m_ignoring = sigaction(SIGXFSZ, &ignore, &m_action) == 0;
        if (getrlimit(RLIMIT_FSIZE, &m_previous) != 0)
            return;
        rlimit limited = m_previous;
        limited.rlim_cur = qMin(bytes, m_previous.rlim_max);
        m_limited = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_limited)
            setrlimit(RLIMIT_FSIZE, &m_previous);
        if (m_ignoring)
            sigaction(SIGXFSZ, &m_action, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool isValid() const { return m_ignoring && m_limited; }

private:
    struct sigaction m_action = {};
    rlimit m_previous = {};
    bool m_ignoring = false;
    bool m_limited = false;
};

} // namespace TestSupport
