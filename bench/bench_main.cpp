// zel-bench: runs the benchmarks, then prints each as a multiple of the floor on the same file,
// 100,000 entries against 10,000, and shuffled Content against in order.
#include "BenchCommon.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Seconds per iteration of every benchmark, by name ("<Work>/<entries>/<order>").
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::vector<double>> Seconds;

    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &Runs) override {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run &R : Runs)
            if (R.run_type == Run::RT_Iteration && !R.error_occurred && R.iterations > 0)
                Seconds[R.run_name.function_name].push_back(R.real_accumulated_time /
                                                            static_cast<double>(R.iterations));
    }
    double Mean(const std::string &Name) const {
        auto It = Seconds.find(Name);
        if (It == Seconds.end()) return -1;
        double Sum = 0;
        for (double S : It->second)
            Sum += S;
        return Sum / static_cast<double>(It->second.size());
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

void PrintSummary(const RatioReporter &Reporter) {
    std::printf("\n%-24s %8s %-9s %10s %8s  %s\n", "work", "entries", "order", "ms", "x floor", "budget");
    for (const auto &Entry : Reporter.Seconds) {
        TName N;
        if (!Split(Entry.first, N) || N.Work == "Floor") continue;
        double Time = Reporter.Mean(Entry.first);
        double Floor = Reporter.Mean("Floor/" + N.Entries + "/" + N.Order);
        auto Budget = bench::RatioBudgets().find(N.Work);
        char Verdict[48] = "";
        if (Budget != bench::RatioBudgets().end() && Floor > 0)
            std::snprintf(Verdict, sizeof Verdict, "%s %.1f",
                          Time / Floor <= Budget->second ? "ok, <=" : "OVER", Budget->second);
        std::printf("%-24s %8s %-9s %10.2f %8s  %s\n", N.Work.c_str(), N.Entries.c_str(), N.Order.c_str(),
                    Time * 1e3, Ratio(Time, Floor).c_str(), Verdict);
    }
    std::printf("\n%-24s %-9s %16s %20s\n", "work", "order", "100000 / 10000", "shuffled / inorder");
    for (const auto &Entry : Reporter.Seconds) {
        TName N;
        if (!Split(Entry.first, N) || N.Entries != "100000") continue;
        double Large = Reporter.Mean(Entry.first);
        std::string Shuffled =
            N.Order == "shuffled" ? Ratio(Large, Reporter.Mean(N.Work + "/100000/inorder")) : "";
        std::printf("%-24s %-9s %16s %20s\n", N.Work.c_str(), N.Order.c_str(),
                    Ratio(Large, Reporter.Mean(N.Work + "/10000/" + N.Order)).c_str(), Shuffled.c_str());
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
