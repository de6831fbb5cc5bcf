// The repository document on generated repository files: a load into the document, a save over
// the existing file and a Save As to a new file.
#include "BenchCommon.h"
#include "uRepository.h"

#include <filesystem>
#include <memory>

namespace {

// A document as the command line keeps it: no recent-files list, a fixed format and login name.
TRepositoryDocument BenchDocument() {
    TDocumentEnvironment Env;
    Env.Format.ShortDate = "%d/%m/%Y";
    Env.Format.LongTime = "%H:%M:%S";
    Env.LoginName = [] { return std::string("bench"); };
    // A clock that moves on at every reading, so that every save has a new ModifiedOn to write.
    Env.Now = [] {
        static int Tick = 0;
        TDateTime Value;
        Value.Year = 2025;
        Value.Month = 1 + Tick / 86400 % 12;
        Value.Day = 1;
        Value.Hour = Tick / 3600 % 24;
        Value.Minute = Tick / 60 % 60;
        Value.Second = Tick % 60;
        ++Tick;
        return Value;
    };
    return TRepositoryDocument(Env);
}

std::string ScratchCopy(const std::string &Path, const std::string &Tag) {
    std::string Copy = bench::ScratchFile(Tag + "-" + std::filesystem::path(Path).filename().string());
    std::filesystem::copy_file(Path, Copy, std::filesystem::copy_options::overwrite_existing);
    return Copy;
}

void DocumentLoad(benchmark::State &State, const std::string &Path) {
    size_t Entries = 0;
    for (auto _ : State) {
        auto Document = std::make_unique<TRepositoryDocument>(BenchDocument());
        Document->LoadRepository(Path);
        Entries = Document->Entries().size();
        State.PauseTiming(); // the load is measured, not the release of the document
        Document.reset();
        State.ResumeTiming();
    }
    State.counters["entries"] = static_cast<double>(Entries);
    bench::ReportPeakMemory(State, Path, [&] {
        TRepositoryDocument Fresh = BenchDocument();
        Fresh.LoadRepository(Path);
        benchmark::DoNotOptimize(Fresh.Entries().data());
    });
}

void DocumentSave(benchmark::State &State, const std::string &Path) {
    const std::string Copy = ScratchCopy(Path, "save");
    TRepositoryDocument Document = BenchDocument();
    Document.LoadRepository(Copy);
    for (auto _ : State)
        Document.SaveRepository(Copy);
    // What the save needs beyond the loaded document.
    bench::ReportPeakMemory(State, Path, [&] { Document.SaveRepository(Copy); });
}

void DocumentSaveAs(benchmark::State &State, const std::string &Path) {
    TRepositoryDocument Document = BenchDocument();
    Document.LoadRepository(Path);
    const std::string Target =
        bench::ScratchFile("saveas-" + std::filesystem::path(Path).filename().string());
    for (auto _ : State) {
        State.PauseTiming();
        std::filesystem::remove(Target);
        State.ResumeTiming();
        Document.SaveRepository(Target);
    }
    bench::ReportPeakMemory(State, Path, [&] {
        std::filesystem::remove(Target);
        Document.SaveRepository(Target);
    });
}

const bool Registered = [] {
    bench::RegisterOnFiles("DocumentLoad", DocumentLoad);
    bench::RegisterOnFiles("DocumentSave", DocumentSave);
    bench::RegisterOnFiles("DocumentSaveAs", DocumentSaveAs);
    bench::SetRatioBudget("DocumentLoad", 4.0);
    bench::SetRatioBudget("DocumentSave", 4.0);
    bench::SetRatioBudget("DocumentSaveAs", 4.0);
    return true;
}();

} // namespace
