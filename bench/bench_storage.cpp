// The INI engine on generated repository files: reading, reading every entry, writing every entry
// and the lists back, writing the file, and the whole save.
#include "BenchCommon.h"
#include "uBigIni.h"

#include <array>
#include <memory>
#include <string>

namespace {

using Strings = std::vector<std::string>;

const std::array<const char *, 9> EntryKeys = {"Title",       "Author", "Subject",   "Summary", "Category",
                                               "SubCategory", "URL",    "LocalFile", "GUID"};

// Everything a save writes, as read from the file once.
struct Snapshot {
    Strings Content, Notes;
    std::vector<std::array<std::string, 9>> Entries;
};

// Reads every entry as a load does: the Content list, then nine values per entry.
std::size_t ReadEverything(TBigIniFile &Ini, Snapshot *Into) {
    Strings Content;
    Ini.ReadStringList("Content", Content, "");
    std::size_t Bytes = 0;
    for (const std::string &Guid : Content) {
        std::array<std::string, 9> Entry;
        for (std::size_t I = 0; I < EntryKeys.size(); ++I) {
            Entry[I] = Ini.ReadString(Guid, EntryKeys[I], "");
            Bytes += Entry[I].size();
        }
        if (Into) Into->Entries.push_back(std::move(Entry));
    }
    if (Into) Into->Content = std::move(Content);
    return Bytes;
}

// The snapshot of Path, valid until the next call; only the last file's is kept, since one of a
// million entries takes about twice that file's size.
const Snapshot &SnapshotOf(const std::string &Path) {
    static std::string CachedPath;
    static Snapshot Shot;
    if (Path == CachedPath) return Shot;
    Shot = Snapshot();
    CachedPath.clear();
    TBigIniFile Ini(Path);
    ReadEverything(Ini, &Shot);
    Ini.ReadStringList("Properties_Notes", Shot.Notes, "");
    CachedPath = Path;
    return Shot;
}

// Writes every entry and both lists back, as a save does.
void WriteEverything(TBigIniFile &Ini, const Snapshot &Shot) {
    for (const auto &Entry : Shot.Entries)
        for (std::size_t I = 0; I < EntryKeys.size(); ++I)
            Ini.WriteString(Entry[8], EntryKeys[I], Entry[I]);
    Ini.WriteStringList("Content", Shot.Content);
    Ini.WriteStringList("Properties_Notes", Shot.Notes);
    Ini.WriteString("Properties", "ModifiedOn", "16/12/2024 10:00:00");
}

// A writable copy of the data file, so that a save never changes the shared data.
std::string ScratchCopy(const std::string &Path) {
    std::string Copy = bench::ScratchFile(std::filesystem::path(Path).filename().string());
    std::filesystem::copy_file(Path, Copy, std::filesystem::copy_options::overwrite_existing);
    return Copy;
}

void StorageRead(benchmark::State &State, const std::string &Path) {
    for (auto _ : State) {
        TBigIniFile Ini(Path);
        benchmark::DoNotOptimize(&Ini);
    }
    bench::ReportPeakMemory(State, Path, [&] {
        TBigIniFile Ini(Path);
        benchmark::DoNotOptimize(&Ini);
    });
}

void StorageReadAll(benchmark::State &State, const std::string &Path) {
    for (auto _ : State) {
        TBigIniFile Ini(Path);
        benchmark::DoNotOptimize(ReadEverything(Ini, nullptr));
    }
    bench::ReportPeakMemory(State, Path, [&] {
        TBigIniFile Ini(Path);
        benchmark::DoNotOptimize(ReadEverything(Ini, nullptr));
    });
}

void StorageWriteAll(benchmark::State &State, const std::string &Path) {
    const Snapshot &Shot = SnapshotOf(Path);
    std::string Copy = ScratchCopy(Path);
    for (auto _ : State) {
        State.PauseTiming();
        auto Ini = std::make_unique<TBigIniFile>(Copy);
        State.ResumeTiming();
        WriteEverything(*Ini, Shot);
        State.PauseTiming();
        Ini.reset(); // writes the one changed value
        State.ResumeTiming();
    }
}

void StorageUpdateFile(benchmark::State &State, const std::string &Path) {
    std::string Copy = ScratchCopy(Path);
    TBigIniFile Ini(Copy);
    long Round = 0;
    for (auto _ : State) {
        State.PauseTiming();
        Ini.WriteString("Properties", "ModifiedOn", std::to_string(++Round));
        State.ResumeTiming();
        Ini.UpdateFile();
    }
}

void StorageSave(benchmark::State &State, const std::string &Path) {
    const Snapshot &Shot = SnapshotOf(Path);
    std::string Copy = ScratchCopy(Path);
    auto Save = [&] {
        TBigIniFile Ini(Copy);
        WriteEverything(Ini, Shot);
        Ini.UpdateFile();
    };
    for (auto _ : State)
        Save();
    bench::ReportPeakMemory(State, Path, Save);
}

const bool Registered = [] {
    bench::RegisterOnFiles("StorageRead", StorageRead);
    bench::RegisterOnFiles("StorageReadAll", StorageReadAll);
    bench::RegisterOnFiles("StorageWriteAll", StorageWriteAll);
    bench::RegisterOnFiles("StorageUpdateFile", StorageUpdateFile);
    bench::RegisterOnFiles("StorageSave", StorageSave);
    bench::SetRatioBudget("StorageReadAll", 4.0);
    bench::SetRatioBudget("StorageSave", 4.0);
    return true;
}();

} // namespace
