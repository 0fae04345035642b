#pragma once
// The memory a piece of work takes itself: the peak resident size while it
// runs, above the resident size when it started (the set-up before it, such
// as a filled store, left out), and the whole process's peak.
//
//   bench::WorkMemory m;          // freed memory handed back, the peak reset
//   runBatch();
//   state.counters["work_MB"] = m.peakMegabytes();
//   state.counters["peak_MB"] = bench::processPeakMegabytes();
//
// Linux: the peak is reset through /proc/self/clear_refs; elsewhere the
// work's figure is the process's peak. Also the median of a benchmark's rounds.
#include <QFile>

#include <algorithm>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qevra::bench {

// A field of /proc/self/status in megabytes (0 when there is none).
inline double statusMegabytes(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

inline double processPeakMegabytes() { return statusMegabytes("VmHWM"); }

class WorkMemory {
public:
    WorkMemory() { restart(); }

    void restart()
    {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        m_reset = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
        reset.close();
        m_base = m_reset ? statusMegabytes("VmRSS") : 0;
    }

    double peakMegabytes() const { return processPeakMegabytes() - m_base; }

private:
    bool m_reset = false;
    double m_base = 0;
};

// The median of the rounds' figures; 0 of none.
inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace qevra::bench
