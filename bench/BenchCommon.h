// Shared pieces of the benchmarks: the generated repository files, the floor they are measured
// against, and the ratio summary printed after the run.
//
// Naming rule: a benchmark is registered as "<Work>/<entries>/<kind>" (kind "inorder", "shuffled"
// or "tiny"), and "Floor/<entries>/<kind>" is the floor on the same file; the summary divides
// every benchmark by its floor and compares sizes and kinds of the same work.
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

// A generated repository file: Shuffled lists Content in another order than the sections; Tiny
// has entries of a short title and a GUID alone, the most memory per byte of file.
enum class TDataKind { InOrder, Shuffled, Tiny };
inline const char *KindName(TDataKind Kind) {
    switch (Kind) {
    case TDataKind::Shuffled:
        return "shuffled";
    case TDataKind::Tiny:
        return "tiny";
    case TDataKind::InOrder:
        break;
    }
    return "inorder";
}

struct TDataSet {
    int Entries;
    TDataKind Kind;
};

// The files every benchmark runs on: 10,000 and 100,000 entries, in order and shuffled. With
// ZEL_BENCH_LARGE=1 also 1,000,000 entries and 1,000,000 tiny entries, which take several minutes
// more (and a few minutes once to make).
inline std::vector<TDataSet> DataSets() {
    std::vector<TDataSet> Sets;
    for (int Entries : {10000, 100000})
        for (TDataKind Kind : {TDataKind::InOrder, TDataKind::Shuffled})
            Sets.push_back({Entries, Kind});
    if (const char *Large = std::getenv("ZEL_BENCH_LARGE"); Large && std::string(Large) == "1") {
        Sets.push_back({1000000, TDataKind::InOrder});
        Sets.push_back({1000000, TDataKind::Tiny});
    }
    return Sets;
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

// A repository file of Entries entries of Kind, made once, then reused.
inline std::string DataFile(int Entries, TDataKind Kind) {
    const bool InOrder = Kind == TDataKind::InOrder;
    std::string Name =
        "zel-" + std::to_string(Entries) + (InOrder ? "" : std::string("-") + KindName(Kind)) + ".zel";
    std::string Path = (std::filesystem::path(DataFolder()) / Name).string();
    if (std::filesystem::exists(Path)) return Path;
    std::string Partial = Path + "." + std::to_string(getpid()) + ".part";
    const char *Option = Kind == TDataKind::Shuffled ? " --shuffle-content"
                         : Kind == TDataKind::Tiny   ? " --tiny"
                                                     : "";
    std::string Command =
        "python3 '" + MakeZelScript() + "' " + std::to_string(Entries) + " '" + Partial + "'" + Option;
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

// Registers Fn as "<Work>/<entries>/<kind>" for every data set; Fn gets the data file.
// Every run also reports the floor on its file, timed just before it ("floor_ms", "floor_cpu_ms").
inline void RegisterOnFiles(const std::string &Work,
                            std::function<void(benchmark::State &, const std::string &)> Fn) {
    for (const TDataSet Set : DataSets()) {
        std::string Name = Work + "/" + std::to_string(Set.Entries) + "/" + KindName(Set.Kind);
        benchmark::RegisterBenchmark(Name.c_str(),
                                     [Fn, Set](benchmark::State &State) {
                                         const std::string Path = DataFile(Set.Entries, Set.Kind);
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

// A field of /proc/self/status in KiB ("VmRSS:", "VmHWM:"); -1 where it cannot be read.
inline long StatusKiB(const char *Field) {
    std::FILE *File = std::fopen("/proc/self/status", "r");
    long Value = -1;
    char Line[256];
    while (File && std::fgets(Line, sizeof Line, File))
        if (std::strncmp(Line, Field, std::strlen(Field)) == 0) Value = std::atol(Line + std::strlen(Field));
    if (File) std::fclose(File);
    return Value;
}

// Returns freed memory to the system and sets the high-water mark of resident memory (VmHWM) to
// what is resident now; false where the system cannot.
inline bool ResetPeakMemory() {
    malloc_trim(0);
    std::FILE *Reset = std::fopen("/proc/self/clear_refs", "w");
    if (!Reset) return false;
    bool Written = std::fputs("5", Reset) >= 0;
    return std::fclose(Reset) == 0 && Written;
}

// How far the resident memory of this process rises above its level at the start while Fn runs,
// in bytes; -1 where the system cannot reset its high-water mark.
inline long PeakMemoryOf(const std::function<void()> &Fn) {
    if (!ResetPeakMemory()) return -1;
    long Start = StatusKiB("VmRSS:");
    Fn();
    long Peak = StatusKiB("VmHWM:");
    return Start < 0 || Peak < 0 ? -1 : (Peak - Start) * 1024L;
}

// Runs Fn once more, outside the timing, and reports its peak memory (PeakMemoryOf) as a multiple
// of the size of Path ("peak_x_file") and in MB ("peak_mb"); both -1 where it cannot be measured.
inline void ReportPeakMemory(benchmark::State &State, const std::string &Path,
                             const std::function<void()> &Fn) {
    const long Peak = PeakMemoryOf(Fn);
    const double Bytes = static_cast<double>(std::filesystem::file_size(Path));
    State.counters["peak_x_file"] = Peak < 0 ? -1 : static_cast<double>(Peak) / Bytes;
    State.counters["peak_mb"] = Peak < 0 ? -1 : static_cast<double>(Peak) / 1e6;
}

} // namespace bench
