// zel-bench: runs the benchmarks, then prints each as a multiple of the floor on the same file,
// 100,000 entries against 10,000, and shuffled Content against in order.
#include "BenchCommon.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Every run of every benchmark, by name ("<Work>/<entries>/<order>"): seconds per iteration and
// the floor timed beside it.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct TRun {
        double Real, Cpu, FloorReal, FloorCpu;
    };
    std::map<std::string, std::vector<TRun>> Runs;

    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &Reported) override {
        ConsoleReporter::ReportRuns(Reported);
        for (const Run &R : Reported) {
            if (R.run_type != Run::RT_Iteration || R.error_occurred || R.iterations <= 0) continue;
            auto Counter = [&R](const char *Name) {
                auto It = R.counters.find(Name);
                return It == R.counters.end() ? -1.0 : It->second.value * 1e-3;
            };
            const double N = static_cast<double>(R.iterations);
            Runs[R.run_name.function_name].push_back({R.real_accumulated_time / N, R.cpu_accumulated_time / N,
                                                      Counter("floor_ms"), Counter("floor_cpu_ms")});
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
    std::string Work, Entries, Order;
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
    std::printf("\n%-24s %8s %-9s %10s %8s %8s  %s\n", "work", "entries", "order", "ms", "x floor", "cpu x",
                "budget");
    for (const auto &Entry : Reporter.Runs) {
        TName N;
        if (!Split(Entry.first, N) || N.Work == "Floor") continue;
        auto RealRatio = [](const RatioReporter::TRun &R) {
            return R.FloorReal > 0 ? R.Real / R.FloorReal : -1;
        };
        auto CpuRatio = [](const RatioReporter::TRun &R) { return R.FloorCpu > 0 ? R.Cpu / R.FloorCpu : -1; };
        const double Real = Reporter.Median(Entry.first, RealRatio);
        const double Cpu = Reporter.Median(Entry.first, CpuRatio);
        auto Budget = bench::RatioBudgets().find(N.Work);
        char Verdict[48] = "";
        if (Budget != bench::RatioBudgets().end() && Real > 0)
            std::snprintf(Verdict, sizeof Verdict, "%s %.1f", Real <= Budget->second ? "ok, <=" : "OVER",
                          Budget->second);
        std::printf("%-24s %8s %-9s %10.2f %8s %8s  %s\n", N.Work.c_str(), N.Entries.c_str(), N.Order.c_str(),
                    Reporter.Seconds(Entry.first) * 1e3, Ratio(Real, 1).c_str(), Ratio(Cpu, 1).c_str(),
                    Verdict);
    }
    std::printf("\n%-24s %-9s %16s %20s\n", "work", "order", "100000 / 10000", "shuffled / inorder");
    for (const auto &Entry : Reporter.Runs) {
        TName N;
        if (!Split(Entry.first, N) || N.Entries != "100000") continue;
        double Large = Reporter.Seconds(Entry.first);
        std::string Shuffled =
            N.Order == "shuffled" ? Ratio(Large, Reporter.Seconds(N.Work + "/100000/inorder")) : "";
        std::printf("%-24s %-9s %16s %20s\n", N.Work.c_str(), N.Order.c_str(),
                    Ratio(Large, Reporter.Seconds(N.Work + "/10000/" + N.Order)).c_str(), Shuffled.c_str());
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
