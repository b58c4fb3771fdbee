// BusyLoad.h — the load of a loaded benchmark run: processes of our own that
// each keep a core busy with a bounded loop, and the machine's load average.
#pragma once
#include <chrono>
#include <csignal>
#include <cstdio>
#include <vector>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace BenchLoad {

// N processes that each spin until the deadline (or until this one ends),
// nothing else.
inline std::vector<pid_t> StartBusy(int n, int seconds) {
    std::vector<pid_t> pids;
    for (int i = 0; i < n; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
            volatile unsigned long spin = 0;
            while (std::chrono::steady_clock::now() < end)
                for (int k = 0; k < 100000; ++k)
                    spin = spin + 1;
            _exit(0);
        }
        if (pid > 0)
            pids.push_back(pid);
    }
    return pids;
}

inline void StopBusy(const std::vector<pid_t>& pids) {
    for (pid_t pid : pids)
        kill(pid, SIGKILL);
    for (pid_t pid : pids)
        waitpid(pid, nullptr, 0);
}

// The machine's load average over the last minute, 0 when unknown.
inline double LoadAverage() {
    double load = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = 0;
        std::fclose(f);
    }
    return load;
}

}
