/*
 * Keeps the publish record in memory as a map from URL to size and hash, filled from a text file
 * of size, tab, hash, tab, URL lines. Set flags real changes, and Save rewrites the file, sorted
 * by URL, only when something changed.
 */
#include "uPublishRecord.h"

#include "uDocumentFiles.h"
#include "uSafeFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

std::string DefaultPublishRecordFile() {
    return BackupFolder() + "published.txt";
}

// One line per file: size, tab, hash, tab, URL.
TPublishRecord::TPublishRecord(std::string FileName) : FFileName(std::move(FileName)) {
    std::ifstream In(std::filesystem::u8path(FFileName), std::ios::binary);
    std::string Line;
    while (std::getline(In, Line)) {
        const size_t Tab1 = Line.find('\t');
        const size_t Tab2 = Tab1 == std::string::npos ? Tab1 : Line.find('\t', Tab1 + 1);
        // Lines without two tabs or with an empty size are skipped. The URL is everything after
        // the second tab, and a later line for the same URL replaces an earlier one.
        if (Tab2 == std::string::npos || Tab1 == 0) continue;
        TPublishedFile File;
        try {
            // A size that stoull cannot read raises, and only that line is dropped.
            File.Size = std::stoull(Line.substr(0, Tab1));
        } catch (const std::exception &) {
            continue;
        }
        File.Hash = Line.substr(Tab1 + 1, Tab2 - Tab1 - 1);
        FFiles[Line.substr(Tab2 + 1)] = File;
    }
}

const TPublishedFile *TPublishRecord::Find(const std::string &URL) const {
    const auto It = FFiles.find(URL);
    return It == FFiles.end() ? nullptr : &It->second;
}

void TPublishRecord::Set(const std::string &URL, const TPublishedFile &File) {
    TPublishedFile &Kept = FFiles[URL];
    // operator[] inserts an empty entry first, so an unknown URL, or an empty hash on either side,
    // always counts as a change.
    if (Kept.Size == File.Size && Kept.Hash == File.Hash && !Kept.Hash.empty()) return;
    Kept = File;
    FChanged = true;
}

void TPublishRecord::Save() {
    if (!FChanged) return;
    // Sorting makes the file's content independent of the hash map's order.
    std::vector<const std::pair<const std::string, TPublishedFile> *> Sorted;
    Sorted.reserve(FFiles.size());
    for (const auto &Item : FFiles)
        Sorted.push_back(&Item);
    std::sort(Sorted.begin(), Sorted.end(), [](auto *A, auto *B) { return A->first < B->first; });
    std::string Text;
    for (const auto *Item : Sorted)
        Text += std::to_string(Item->second.Size) + '\t' + Item->second.Hash + '\t' + Item->first + '\n';
    DocumentFiles::EnsureParentFolder(FFileName);
    TSafeFile Out(FFileName, TFallback::InPlace);
    Out.Open();
    Out.Write(Text.data(), Text.size());
    Out.Commit();
    // FChanged is cleared only after Commit returns, so the next Save tries again after one that
    // raised.
    FChanged = false;
}
