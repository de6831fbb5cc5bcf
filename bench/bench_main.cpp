// zel-bench: runs the benchmarks, then prints each as a multiple of the floor on the same file with
// its peak memory, each size against a tenth of it, and shuffled Content against in order.
#include "BenchCommon.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Every run of every benchmark, by name ("<Work>/<entries>/<kind>"): seconds per iteration, the
// floor timed beside it, and the peak memory as a multiple of the file (-1 where not measured).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct TRun {
        double Real, Cpu, FloorReal, FloorCpu, PeakXFile;
    };
    std::map<std::string, std::vector<TRun>> Runs;

    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &Reported) override {
        ConsoleReporter::ReportRuns(Reported);
        for (const Run &R : Reported) {
            if (R.run_type != Run::RT_Iteration || R.error_occurred || R.iterations <= 0) continue;
            auto Counter = [&R](const char *Name) {
                auto It = R.counters.find(Name);
                return It == R.counters.end() ? -1.0 : It->second.value;
            };
            const double N = static_cast<double>(R.iterations);
            Runs[R.run_name.function_name].push_back(
                {R.real_accumulated_time / N, R.cpu_accumulated_time / N, Counter("floor_ms") * 1e-3,
                 Counter("floor_cpu_ms") * 1e-3, Counter("peak_x_file")});
        }
    }
    // The median over the runs of Name of what Of gives for a run; -1 when there is none.
    template <class TOf> double Median(const std::string &Name, TOf Of) const {
        auto It = Runs.find(Name);
        if (It == Runs.end()) return -1;
        std::vector<double> Values;
        for (const TRun &R : It->second)
            Values.push_back(Of(R));
        std::sort(Values.begin(), Values.end());
        const std::size_t M = Values.size() / 2;
        return Values.size() % 2 ? Values[M] : (Values[M - 1] + Values[M]) / 2;
    }
    double Seconds(const std::string &Name) const {
        return Median(Name, [](const TRun &R) { return R.Real; });
    }
};

struct TName {
    std::string Work, Entries, Kind;
};

bool Split(const std::string &Name, TName &Parts) {
    std::size_t B = Name.find('/'), C = Name.find('/', B + 1);
    if (B == std::string::npos || C == std::string::npos || Name.find('/', C + 1) != std::string::npos)
        return false;
    Parts = {Name.substr(0, B), Name.substr(B + 1, C - B - 1), Name.substr(C + 1)};
    return true;
}

std::string Ratio(double Part, double Whole) {
    if (Part <= 0 || Whole <= 0) return "n/a";
    char Text[32];
    std::snprintf(Text, sizeof Text, "%.2f", Part / Whole);
    return Text;
}

// Each run is divided by the floor timed beside it, and the summary shows the median of those
// ratios, so a drift of the machine's speed between benchmarks does not move them.
void PrintSummary(const RatioReporter &Reporter) {
    std::printf("\n%-24s %8s %-9s %10s %8s %8s %11s  %s\n", "work", "entries", "kind", "ms", "x floor",
                "cpu x", "peak x file", "budget");
    for (const auto &Entry : Reporter.Runs) {
        TName N;
        if (!Split(Entry.first, N) || N.Work == "Floor") continue;
        auto RealRatio = [](const RatioReporter::TRun &R) {
            return R.FloorReal > 0 ? R.Real / R.FloorReal : -1;
        };
        auto CpuRatio = [](const RatioReporter::TRun &R) { return R.FloorCpu > 0 ? R.Cpu / R.FloorCpu : -1; };
        const double Real = Reporter.Median(Entry.first, RealRatio);
        const double Cpu = Reporter.Median(Entry.first, CpuRatio);
        const double Peak =
            Reporter.Median(Entry.first, [](const RatioReporter::TRun &R) { return R.PeakXFile; });
        auto Budget = bench::RatioBudgets().find(N.Work);
        char Verdict[48] = "";
        if (Budget != bench::RatioBudgets().end() && Real > 0)
            std::snprintf(Verdict, sizeof Verdict, "%s %.1f", Real <= Budget->second ? "ok, <=" : "OVER",
                          Budget->second);
        std::printf("%-24s %8s %-9s %10.2f %8s %8s %11s  %s\n", N.Work.c_str(), N.Entries.c_str(),
                    N.Kind.c_str(), Reporter.Seconds(Entry.first) * 1e3, Ratio(Real, 1).c_str(),
                    Ratio(Cpu, 1).c_str(), Ratio(Peak, 1).c_str(), Verdict);
    }
    std::printf("\n%-24s %8s %-9s %20s %20s\n", "work", "entries", "kind", "x a tenth the size",
                "shuffled / inorder");
    for (const auto &Entry : Reporter.Runs) {
        TName N;
        if (!Split(Entry.first, N) || N.Entries == "10000") continue;
        const double Seconds = Reporter.Seconds(Entry.first);
        const std::string Tenth = N.Work + "/" + std::to_string(std::stol(N.Entries) / 10) + "/" + N.Kind;
        const std::string Shuffled =
            N.Kind == "shuffled" ? Ratio(Seconds, Reporter.Seconds(N.Work + "/" + N.Entries + "/inorder"))
                                 : "";
        if (Reporter.Seconds(Tenth) <= 0 && Shuffled.empty()) continue;
        std::printf("%-24s %8s %-9s %20s %20s\n", N.Work.c_str(), N.Entries.c_str(), N.Kind.c_str(),
                    Ratio(Seconds, Reporter.Seconds(Tenth)).c_str(), Shuffled.c_str());
    }
}
} // namespace

int main(int argc, char **argv) {
    bench::RegisterOnFiles("Floor", [](benchmark::State &State, const std::string &Path) {
        for (auto _ : State)
            benchmark::DoNotOptimize(bench::ReadFloor(Path));
    });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    PrintSummary(Reporter);
    benchmark::Shutdown();
    return 0;
}
