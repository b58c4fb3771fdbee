// ProcStatus.h — a size field of /proc/self/status (VmRSS now, VmHWM the
// peak) in bytes, for the benchmarks that report their memory.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>

inline int64_t ProcStatusBytes(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::stoll(line.substr(key.size())) * 1024;
    return -1;
}
