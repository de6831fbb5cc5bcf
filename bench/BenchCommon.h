// Shared pieces of the benchmarks: the generated repository files, the floor they are measured
// against, and the ratio summary printed after the run.
//
// Naming rule: a benchmark is registered as "<Work>/<entries>/<order>" (order "inorder" or
// "shuffled"), and "Floor/<entries>/<order>" is the floor on the same file; the summary divides
// every benchmark by its floor and compares sizes and orders of the same work.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <malloc.h>
#include <unistd.h>

namespace bench {

inline const int Sizes[] = {10000, 100000};
inline const char *OrderName(bool Shuffled) {
    return Shuffled ? "shuffled" : "inorder";
}

// The folder for data files: $ZEL_BENCH_DATA, else a folder in the system's temporary folder.
inline std::string DataFolder() {
    const char *Env = std::getenv("ZEL_BENCH_DATA");
    std::filesystem::path Folder =
        Env && *Env ? std::filesystem::path(Env) : std::filesystem::temp_directory_path() / "zel-bench-data";
    std::filesystem::create_directories(Folder);
    return Folder.string();
}

// The generator script: $ZEL_MAKE_ZEL, else ../shared/bench/make_zel.py beside the source tree.
inline std::string MakeZelScript() {
    if (const char *Env = std::getenv("ZEL_MAKE_ZEL"); Env && *Env) return Env;
    std::filesystem::path Source = std::filesystem::path(__FILE__).parent_path().parent_path();
    return (Source.parent_path() / "shared" / "bench" / "make_zel.py").string();
}

// A repository file of Entries entries (made once, then reused); Shuffled lists Content in
// another order than the sections.
inline std::string DataFile(int Entries, bool Shuffled) {
    std::string Name = "zel-" + std::to_string(Entries) + (Shuffled ? "-shuffled" : "") + ".zel";
    std::string Path = (std::filesystem::path(DataFolder()) / Name).string();
    if (std::filesystem::exists(Path)) return Path;
    std::string Partial = Path + "." + std::to_string(getpid()) + ".part";
    std::string Command = "python3 '" + MakeZelScript() + "' " + std::to_string(Entries) + " '" + Partial +
                          "'" + (Shuffled ? " --shuffle-content" : "");
    if (std::system(Command.c_str()) != 0) throw std::runtime_error("cannot make bench data: " + Command);
    std::filesystem::rename(Partial, Path);
    return Path;
}

// A path in the data folder for a benchmark's own writable copy; removed when the program ends.
inline std::string ScratchFile(const std::string &Name) {
    struct TScratch {
        std::vector<std::string> Paths;
        ~TScratch() {
            std::error_code Ignored;
            for (const std::string &Path : Paths)
                std::filesystem::remove(Path, Ignored);
        }
    };
    static TScratch Scratch;
    std::string Path =
        (std::filesystem::path(DataFolder()) / ("scratch-" + std::to_string(getpid()) + "-" + Name)).string();
    Scratch.Paths.push_back(Path);
    return Path;
}

// The floor: one fread of the whole file and a split into lines. Returns the number of lines.
inline std::size_t ReadFloor(const std::string &Path) {
    std::FILE *File = std::fopen(Path.c_str(), "rb");
    if (!File) throw std::runtime_error("cannot open " + Path);
    std::fseek(File, 0, SEEK_END);
    long Size = std::ftell(File);
    std::fseek(File, 0, SEEK_SET);
    std::vector<char> Buffer(static_cast<std::size_t>(Size));
    std::size_t Got = std::fread(Buffer.data(), 1, Buffer.size(), File);
    std::fclose(File);
    std::vector<std::string_view> Lines;
    const char *P = Buffer.data(), *End = P + Got;
    while (P < End) {
        const char *Lf = static_cast<const char *>(std::memchr(P, '\n', static_cast<std::size_t>(End - P)));
        const char *Stop = Lf ? Lf : End;
        std::size_t Length = static_cast<std::size_t>(Stop - P);
        if (Length > 0 && P[Length - 1] == '\r') --Length;
        Lines.emplace_back(P, Length);
        P = Stop + 1;
    }
    benchmark::DoNotOptimize(Lines.data());
    return Lines.size();
}

// The floor on Path timed right now: the median of five runs, in seconds of real and of CPU time.
// Measured beside every benchmark run, so that a ratio compares two figures taken moments apart.
struct TFloorTime {
    double Real = 0, Cpu = 0;
};
inline TFloorTime MeasureFloor(const std::string &Path) {
    auto Seconds = [](clockid_t Clock) {
        timespec T;
        clock_gettime(Clock, &T);
        return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
    };
    std::vector<double> Real, Cpu;
    for (int Run = 0; Run < 5; ++Run) {
        double R = Seconds(CLOCK_MONOTONIC), C = Seconds(CLOCK_THREAD_CPUTIME_ID);
        benchmark::DoNotOptimize(ReadFloor(Path));
        Real.push_back(Seconds(CLOCK_MONOTONIC) - R);
        Cpu.push_back(Seconds(CLOCK_THREAD_CPUTIME_ID) - C);
    }
    std::sort(Real.begin(), Real.end());
    std::sort(Cpu.begin(), Cpu.end());
    return {Real[2], Cpu[2]};
}

// Registers Fn as "<Work>/<entries>/<order>" for every size and order; Fn gets the data file.
// Every run also reports the floor on its file, timed just before it ("floor_ms", "floor_cpu_ms").
inline void RegisterOnFiles(const std::string &Work,
                            std::function<void(benchmark::State &, const std::string &)> Fn) {
    for (int Entries : Sizes)
        for (bool Shuffled : {false, true}) {
            std::string Name = Work + "/" + std::to_string(Entries) + "/" + OrderName(Shuffled);
            benchmark::RegisterBenchmark(Name.c_str(),
                                         [Fn, Entries, Shuffled](benchmark::State &State) {
                                             const std::string Path = DataFile(Entries, Shuffled);
                                             const TFloorTime Floor = MeasureFloor(Path);
                                             Fn(State, Path);
                                             State.counters["floor_ms"] = Floor.Real * 1e3;
                                             State.counters["floor_cpu_ms"] = Floor.Cpu * 1e3;
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
}

// Budgets shown in the summary, as multiples of the floor.
inline std::map<std::string, double> &RatioBudgets() {
    static std::map<std::string, double> Budgets;
    return Budgets;
}
inline void SetRatioBudget(const std::string &Work, double TimesFloor) {
    RatioBudgets()[Work] = TimesFloor;
}

// How far the resident memory of this process rises above its level at the start while Fn runs,
// in bytes; -1 where the system cannot reset its high-water mark.
inline long PeakMemoryOf(const std::function<void()> &Fn) {
    auto StatusKiB = [](const char *Field) {
        std::FILE *File = std::fopen("/proc/self/status", "r");
        long Value = -1;
        char Line[256];
        while (File && std::fgets(Line, sizeof Line, File))
            if (std::strncmp(Line, Field, std::strlen(Field)) == 0)
                Value = std::atol(Line + std::strlen(Field));
        if (File) std::fclose(File);
        return Value;
    };
    malloc_trim(0);
    std::FILE *Reset = std::fopen("/proc/self/clear_refs", "w");
    if (!Reset) return -1;
    bool Written = std::fputs("5", Reset) >= 0;
    if (std::fclose(Reset) != 0 || !Written) return -1;
    long Start = StatusKiB("VmRSS:");
    Fn();
    long Peak = StatusKiB("VmHWM:");
    return Start < 0 || Peak < 0 ? -1 : (Peak - Start) * 1024L;
}

} // namespace bench
