#pragma once
// Timing for the benchmarks on a shared machine: CPU time of the process, which does not count the
// other users' work as wall time would, and the load average to note beside the figures.

#include <ctime>
#include <fstream>
#include <string>

inline double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}
