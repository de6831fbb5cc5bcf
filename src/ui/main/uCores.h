// uCores: work on a large list of rows shared among the processor's cores (namespace Cores).
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace Cores {

// Below this many rows one thread does the work as fast as several.
constexpr std::size_t ParallelFrom = 4096;

// How many threads share work on Count rows: a power of two, one where the rows are few.
inline int For(std::size_t Count) {
    if (Count < ParallelFrom) return 1;
    const unsigned Available = std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, 8);
    int Parts = 1;
    while (Parts * 2 <= static_cast<int>(Available))
        Parts *= 2;
    return Parts;
}

// Calls Work(Part, Parts) once for each Part of Parts, at the same time on as many threads.
template <typename TWork> void Run(int Parts, TWork Work) {
    std::vector<std::thread> Threads;
    for (int Part = 1; Part < Parts; ++Part)
        Threads.emplace_back([&Work, Part, Parts]() { Work(Part, Parts); });
    Work(0, Parts);
    for (std::thread &Thread : Threads)
        Thread.join();
}

// Where share Part of Parts begins in a range of Count.
inline std::size_t Start(std::size_t Count, int Part, int Parts) {
    return Count * static_cast<std::size_t>(Part) / static_cast<std::size_t>(Parts);
}

} // namespace Cores
