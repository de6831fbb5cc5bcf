#include "uBigIni.h"

#include "uIniSections.h"
#include "uSafeFile.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <unordered_set>
#include <utility>

using IniText::TSection;
using IniText::TText;

namespace {

constexpr std::uint32_t None = 0xFFFFFFFFu;
// A list yields at most this many items more than its section has lines, so its gaps cost at most
// a little more than the file itself.
constexpr std::size_t MaxGapItems = 1024;

// The text of a list item's key, i in decimal.
struct TNumber {
    char Digits[12];
    std::size_t Size;
    explicit TNumber(std::uint64_t I) {
        Size = std::to_chars(Digits, Digits + sizeof Digits, I).ptr - Digits;
    }
    std::string_view Str() const { return {Digits, Size}; }
};

bool IsLine(std::string_view Line, std::string_view Key, std::string_view Value) {
    return Line.size() == Key.size() + 1 + Value.size() && Line.compare(0, Key.size(), Key) == 0 &&
           Line[Key.size()] == '=' && Line.compare(Key.size() + 1, Value.size(), Value) == 0;
}

// Calls Put with every piece of the written file, in order. A run of sections whose text as read
// is what writing them gives, and which lay one after another in the file, is one piece.
// Later(Section) gives the text of a section with a deferred record write.
template <class TLater, class TPut> void Serialize(const TSectionList &Sections, TLater &&Later, TPut &&Put) {
    const char *RunFrom = nullptr, *RunTo = nullptr;
    auto EndRun = [&] {
        if (RunFrom) Put(std::string_view(RunFrom, static_cast<std::size_t>(RunTo - RunFrom)));
        RunFrom = nullptr;
    };
    for (const TSection &Section : Sections) {
        if (Section.Record()) {
            EndRun();
            Put(Later(Section));
            continue;
        }
        const IniText::TLines Lines = Section.Lines();
        if (Lines.empty()) continue;
        if (Section.AsRead()) {
            const std::string_view Text = Section.AsReadText();
            if (Text.data() != RunTo) EndRun();
            if (!RunFrom) RunFrom = Text.data();
            RunTo = Text.data() + Text.size();
            continue;
        }
        EndRun();
        Put("[");
        Put(Section.Name());
        Put("]\r\n");
        for (const TText Line : Lines) {
            Put(Line.Str());
            Put("\r\n");
        }
        Put("\r\n");
    }
    EndRun();
}

// Whether line K of Found is key K of Layout with Values[K], for every K: for a layout whose keys
// are line by line, the record is then there already and writing it changes nothing.
bool SectionHolds(const TSection *Found, const TRecordLayout &Layout, const TRecordValues &Values) {
    if (!Found) return false;
    const IniText::TLines Lines = Found->Lines();
    if (Lines.size() < Layout.Size()) return false;
    for (std::size_t K = 0; K < Layout.Size(); ++K)
        if (!IsLine(Lines[K].Str(), Layout[K].Name, Values[K])) return false;
    return true;
}

} // namespace

TBigIniFile::TBigIniFile(const std::string &FileName)
    : FFileName(FileName), FSections(std::make_unique<TSectionList>()),
      FTexts(std::make_unique<IniText::TTextStore>()) {
    if (!FFileName.empty()) ReadFile();
    FModified = false;
}

TBigIniFile::TBigIniFile(const std::string &FileName, TStart)
    : FFileName(FileName), FSections(std::make_unique<TSectionList>()),
      FTexts(std::make_unique<IniText::TTextStore>()) {}

TBigIniFile::TBigIniFile(const std::string &FileName, std::shared_ptr<const char[]> Bytes, std::size_t Size)
    : FFileName(FileName), FSections(std::make_unique<TSectionList>()), FBuffer(std::move(Bytes)),
      FBufferSize(Size), FTexts(std::make_unique<IniText::TTextStore>()) {
    Parse(FBuffer.get(), FBufferSize);
    FModified = false;
}

TBigIniFile::~TBigIniFile() {
    try {
        UpdateFile();
    } catch (...) {
        // Callers that change a file call UpdateFile themselves; this write is a last resort.
    }
}

namespace {

// Whether Data[At, Size) begins with CR LF.
bool CrLfAt(const char *Data, std::size_t At, std::size_t Size) {
    return At + 1 < Size && Data[At] == '\r' && Data[At + 1] == '\n';
}

} // namespace

void TBigIniFile::Parse(const char *Data, std::size_t Size) {
    if (Size >= 3 && std::memcmp(Data, "\xEF\xBB\xBF", 3) == 0) Data += 3, Size -= 3;
    // Ctrl-Z pads the end of a DOS text; anywhere else it is an ordinary byte of its line.
    while (Size > 0 && Data[Size - 1] == 26)
        --Size;
    std::size_t Pos = 0;
    TSection *Open = nullptr;
    std::vector<TText> Lines;
    // Whether the open section's text so far is what writing it gives: its header and each line
    // end in CR LF, with no blank line between them; Next is where its next line must begin.
    bool AsWritten = false;
    std::size_t Next = 0;
    auto Close = [&] {
        // Writing a section ends it with a blank line, which the text must hold next.
        if (Open) FSections->SetRead(*Open, Lines, AsWritten && CrLfAt(Data, Next, Size));
        Lines.clear();
    };
    while (Pos < Size) {
        std::size_t End = AsciiText::FindLineEnd(Data, Pos, Size, FHeldNul);
        std::string_view Line(Data + Pos, End - Pos);
        const bool CrLf = CrLfAt(Data, End, Size);
        const std::size_t LineAt = Pos;
        Pos = CrLf ? End + 2 : End + 1;
        if (Line.empty()) continue;
        if (Line.size() >= 2 && Line.front() == '[' && Line.back() == ']') {
            Close();
            std::string_view Name = Line.substr(1, Line.size() - 2);
            std::uint64_t Hash = IniText::FoldHash(Name);
            // A repeated section is dropped with its lines: the first of a name survives.
            Open = FSections->Find(Name, Hash) ? nullptr
                                               : &FSections->Add(TText::View(Name.data(), Name.size()), Hash);
            if (!Open) FDroppedBytes += Line.size();
            AsWritten = CrLf, Next = Pos;
        } else if (Open) {
            Lines.push_back(TText::View(Line.data(), Line.size()));
            AsWritten = AsWritten && CrLf && LineAt == Next, Next = Pos;
        } else {
            FDroppedBytes += Line.size();
        }
    }
    Close();
}

bool TBigIniFile::SectionExists(std::string_view Section) {
    return FSections->Find(Section) != nullptr;
}

std::size_t TBigIniFile::SectionCount() const {
    return FSections->Count();
}

bool TBigIniFile::FindValue(std::string_view Section, std::string_view Key, std::string_view &Value) {
    TSection *Found = Settled(FSections->Find(Section));
    if (!Found) return false;
    std::ptrdiff_t Pos = Found->FindKey(Key);
    if (Pos < 0) return false;
    Value = Found->Lines()[static_cast<std::size_t>(Pos)].Str().substr(Key.size() + 1);
    return true;
}

TRecordLayout::TRecordLayout(std::vector<TKey> Keys) : FKeys(std::move(Keys)) {
    for (std::size_t K = 0; K < FKeys.size(); ++K) {
        const std::string &Key = FKeys[K].Name;
        FErasesNothing = FErasesNothing && !Key.empty();
        FLineByLine = FLineByLine && !Key.empty() && Key.find('=') == std::string::npos;
        for (std::size_t J = 0; J < K; ++J)
            FLineByLine = FLineByLine && !AsciiText::SameText(FKeys[J].Name, Key);
    }
}

void TBigIniFile::ReadRecords(const std::vector<std::string_view> &Sections, const TRecordLayout &Layout,
                              const std::function<void(std::size_t, const TRecordValues &)> &Visit,
                              TRepeats Repeats) {
    TRecordValues Values(Layout.Size());
    if (Repeats == TRepeats::Skip) ++FPasses;
    FSections->FindEach(Sections, [&](std::size_t I, TSection *Found) {
        Found = Settled(Found);
        if (Repeats == TRepeats::Skip && Found && !Found->MarkMet(FPasses)) return;
        for (std::size_t K = 0; K < Layout.Size(); ++K) {
            const std::string &Key = Layout[K].Name;
            const std::ptrdiff_t Pos = Found ? Found->FindKey(Key) : -1;
            Values[K] = Pos < 0 ? std::string_view(Layout[K].Default)
                                : Found->Lines()[static_cast<std::size_t>(Pos)].Str().substr(Key.size() + 1);
        }
        Visit(I, Values);
    });
}

std::string TBigIniFile::ReadString(const std::string &Section, const std::string &Key,
                                    const std::string &Default) {
    std::string_view Value;
    return FindValue(Section, Key, Value) ? std::string(Value) : Default;
}

void TBigIniFile::WriteString(const std::string &Section, const std::string &Key, const std::string &Value) {
    WriteView(Section, Key, Value);
}

void TBigIniFile::WriteView(std::string_view Section, std::string_view Key, std::string_view Value) {
    if (Key.empty()) {
        if (Section.empty() && Value.empty())
            UpdateFile();
        else
            EraseSection(std::string(Section));
        return;
    }
    TSection *Found = Settled(FSections->Find(Section));
    if (!Found) Found = &FSections->Add(FTexts->Copy(Section));
    WriteLine(*Found, Key, Value);
}

void TBigIniFile::WriteLine(TSection &Found, std::string_view Key, std::string_view Value) {
    std::ptrdiff_t Pos = Found.FindKey(Key);
    if (Pos < 0) {
        Found.AppendLine(FTexts->Join(Key, Value));
        FModified = true;
    } else if (!IsLine(Found.Lines()[static_cast<std::size_t>(Pos)].Str(), Key, Value)) {
        Found.ReplaceLine(static_cast<std::size_t>(Pos), FTexts->Join(Key, Value));
        FModified = true;
    }
}

void TBigIniFile::WriteRecord(std::string_view Section, const TRecordLayout &Layout,
                              const TRecordValues &Values) {
    if (Layout.FLineByLine && SectionHolds(Settled(FSections->Find(Section)), Layout, Values)) return;
    for (std::size_t K = 0; K < Layout.Size(); ++K)
        WriteView(Section, Layout[K].Name, Values[K]);
}

void TBigIniFile::WriteRecords(const std::vector<std::string_view> &Sections, const TRecordLayout &Layout,
                               const std::function<void(std::size_t, TRecordValues &)> &ValuesOf) {
    TRecordValues Values(Layout.Size());
    if (!Layout.FErasesNothing) {
        // An empty key erases a section, which a lookup running ahead must not see.
        for (std::size_t I = 0; I < Sections.size(); ++I) {
            ValuesOf(I, Values);
            WriteRecord(Sections[I], Layout, Values);
        }
        return;
    }
    // Writes only add sections and lines here, so the sections found ahead stay valid.
    FSections->FindEach(Sections, [&](std::size_t I, TSection *Found) {
        Found = Settled(Found);
        ValuesOf(I, Values);
        if (Layout.FLineByLine && SectionHolds(Found, Layout, Values)) return;
        for (std::size_t K = 0; K < Layout.Size(); ++K)
            WriteView(Sections[I], Layout[K].Name, Values[K]);
    });
}

void TBigIniFile::WriteRecordsLater(const std::vector<std::string_view> &Sections,
                                    const TRecordLayout &Layout,
                                    const std::function<void(std::size_t, TRecordValues &)> &ValuesOf) {
    // Positions count in 32 bits; past that the writes are made at once.
    if (!Layout.FLineByLine || FLaterRecords.size() + Sections.size() >= 0xFFFFFFFFu)
        return WriteRecords(Sections, Layout, ValuesOf);
    if (Layout.Size() == 0) return;
    FLaterSources.push_back({Layout, ValuesOf});
    const auto Source = static_cast<std::uint32_t>(FLaterSources.size() - 1);
    TRecordValues Values(Layout.Size());
    // Writes only add sections and lines here, so the sections found ahead stay valid.
    FSections->FindEach(Sections, [&](std::size_t I, TSection *Found) {
        Found = Settled(Found);
        ValuesOf(I, Values);
        if (SectionHolds(Found, Layout, Values)) return;
        if (Found) {
            // The keys may still hold the values in another order.
            bool Changes = false;
            for (std::size_t K = 0; K < Layout.Size() && !Changes; ++K) {
                const std::ptrdiff_t Pos = Found->FindKey(Layout[K].Name);
                Changes = Pos < 0 || !IsLine(Found->Lines()[static_cast<std::size_t>(Pos)].Str(),
                                             Layout[K].Name, Values[K]);
            }
            if (!Changes) return;
        } else {
            Found = &FSections->Add(FTexts->Copy(Sections[I]));
        }
        FLaterRecords.push_back({Source, static_cast<std::uint32_t>(I)});
        Found->SetRecord(static_cast<std::uint32_t>(FLaterRecords.size()));
        FModified = true;
    });
}

TSection *TBigIniFile::Settled(TSection *Section) {
    if (!Section || !Section->Record()) return Section;
    const TLaterRecord Record = FLaterRecords[Section->Record() - 1];
    Section->SetRecord(0);
    const TLaterSource &Source = FLaterSources[Record.Source];
    TRecordValues Values(Source.Layout.Size());
    Source.ValuesOf(Record.Index, Values);
    for (std::size_t K = 0; K < Source.Layout.Size(); ++K)
        WriteLine(*Section, Source.Layout[K].Name, Values[K]);
    return Section;
}

std::string_view TBigIniFile::LaterText(const TSection &Section, std::string &Out) const {
    const TLaterRecord Record = FLaterRecords[Section.Record() - 1];
    const TLaterSource &Source = FLaterSources[Record.Source];
    const TRecordLayout &Layout = Source.Layout;
    FLaterValues.resize(Layout.Size());
    Source.ValuesOf(Record.Index, FLaterValues);
    auto PutKey = [&](std::size_t K) {
        Out.append(Layout[K].Name).append("=").append(FLaterValues[K]).append("\r\n");
    };
    // As WriteLine for each key in turn: the first line of each key takes its value, and the keys
    // no line has follow the lines in the layout's order. A line has at most one key of a layout
    // whose keys are line by line, and the keys added match no other.
    Out.assign("[").append(Section.Name()).append("]\r\n");
    FLaterMet.assign(Layout.Size(), 0);
    for (const TText Line : Section.Lines()) {
        std::size_t K = 0;
        while (K < Layout.Size() && !IniText::LineHasKey(Line.Str(), Layout[K].Name, false))
            ++K;
        if (K < Layout.Size() && !FLaterMet[K]) {
            FLaterMet[K] = 1;
            PutKey(K);
        } else {
            Out.append(Line.Str()).append("\r\n");
        }
    }
    for (std::size_t K = 0; K < Layout.Size(); ++K)
        if (!FLaterMet[K]) PutKey(K);
    Out.append("\r\n");
    return Out;
}

int32_t TBigIniFile::ReadInteger(const std::string &Section, const std::string &Key, int32_t Default) {
    std::string_view Text;
    int32_t Value = 0;
    if (!FindValue(Section, Key, Text)) Text = {};
    return IniText::ParseInteger(Text, Value) ? Value : Default;
}

void TBigIniFile::WriteInteger(const std::string &Section, const std::string &Key, int32_t Value) {
    WriteString(Section, Key, std::to_string(Value));
}

bool TBigIniFile::ReadBool(const std::string &Section, const std::string &Key, bool Default) {
    return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

void TBigIniFile::WriteBool(const std::string &Section, const std::string &Key, bool Value) {
    WriteString(Section, Key, Value ? "1" : "0");
}

void TBigIniFile::ReadSection(const std::string &Section, std::vector<std::string> &Keys) {
    const TSection *Found = Settled(FSections->Find(Section));
    if (!Found) return;
    for (const TText Line : Found->Lines()) {
        std::string_view Key;
        Keys.emplace_back(IniText::KeyOf(Line.Str(), Key) ? Key : std::string_view());
    }
}

void TBigIniFile::ReadSections(std::vector<std::string> &Names) {
    Names.clear();
    Names.reserve(FSections->Count());
    for (const TSection &Section : *FSections)
        Names.emplace_back(Section.Name());
}

void TBigIniFile::ReadSectionValues(const std::string &Section, std::vector<std::string> &Lines) {
    const TSection *Found = Settled(FSections->Find(Section));
    if (!Found) return;
    for (const TText Line : Found->Lines())
        Lines.emplace_back(Line.Str());
}

void TBigIniFile::EraseSection(const std::string &Section) {
    TSection *Found = FSections->Find(Section);
    if (!Found) return;
    FSections->Erase(Found);
    FModified = true;
}

void TBigIniFile::DeleteKey(const std::string &Section, const std::string &Key) {
    TSection *Found = Settled(FSections->Find(Section));
    if (!Found) return;
    std::ptrdiff_t Pos = Found->FindKey(Key);
    if (Pos < 0) return;
    Found->EraseLine(static_cast<std::size_t>(Pos));
    FModified = true;
}

void TBigIniFile::UpdateFile() {
    if (!FModified) return;
    if (!FFileName.empty()) WriteFile();
    FModified = false;
}

std::string TBigIniFile::Text() const {
    std::string Out, Scratch;
    auto Later = [&](const TSection &Section) { return LaterText(Section, Scratch); };
    Serialize(*FSections, Later, [&Out](std::string_view Piece) { Out.append(Piece); });
    return Out;
}

std::uint64_t TBigIniFile::TextSize() const {
    std::uint64_t Size = 0;
    std::string Scratch;
    auto Later = [&](const TSection &Section) { return LaterText(Section, Scratch); };
    Serialize(*FSections, Later, [&Size](std::string_view Piece) { Size += Piece.size(); });
    return Size;
}

void TBigIniFile::WriteTo(TSafeFile &File) {
    constexpr std::size_t BufferSize = 0x7FFFF;
    std::string Buffer, Scratch;
    Buffer.reserve(BufferSize);
    auto Later = [&](const TSection &Section) { return LaterText(Section, Scratch); };
    Serialize(*FSections, Later, [&](std::string_view Piece) {
        if (Buffer.size() + Piece.size() > BufferSize) {
            File.Write(Buffer.data(), Buffer.size());
            Buffer.clear();
        }
        if (Piece.size() > BufferSize)
            File.Write(Piece.data(), Piece.size());
        else
            Buffer.append(Piece);
    });
    File.Write(Buffer.data(), Buffer.size());
}

IniText::TLines TBigIniFile::ListLines(const std::string &Section, std::vector<std::uint32_t> &First) {
    int32_t Count = ReadInteger(Section, "Count", 0);
    const TSection *Found = Count > 0 ? Settled(FSections->Find(Section)) : nullptr;
    if (!Found) return {};
    const IniText::TLines Lines = Found->Lines();
    // A Count above the highest numbered key is capped there, and the gaps by the section's size,
    // so a hostile Count costs nothing.
    std::uint32_t Highest = 0;
    for (const TText Line : Lines)
        Highest = std::max(Highest, IniText::NumberedKey(Line.Str()));
    const std::size_t Last =
        std::min<std::size_t>({static_cast<std::size_t>(Count), Highest, Lines.size() + MaxGapItems});
    First.assign(Last + 1, None);
    for (std::size_t I = 0; I < Lines.size(); ++I) {
        std::uint32_t Key = IniText::NumberedKey(Lines[I].Str());
        if (Key != 0 && Key <= Last && First[Key] == None) First[Key] = static_cast<std::uint32_t>(I);
    }
    return Lines;
}

void TBigIniFile::ReadStringList(const std::string &Section, std::vector<std::string> &Items,
                                 const std::string &Default) {
    std::vector<std::uint32_t> First;
    const IniText::TLines Lines = ListLines(Section, First);
    if (First.empty()) return;
    Items.reserve(Items.size() + First.size() - 1);
    for (std::size_t Key = 1; Key < First.size(); ++Key) {
        if (First[Key] == None)
            Items.push_back(Default);
        else
            Items.emplace_back(Lines[First[Key]].Str().substr(TNumber(Key).Size + 1));
    }
}

void TBigIniFile::ReadStringList(const std::string &Section, std::vector<std::string_view> &Items) {
    std::vector<std::uint32_t> First;
    const IniText::TLines Lines = ListLines(Section, First);
    if (First.empty()) return;
    Items.reserve(Items.size() + First.size() - 1);
    for (std::size_t Key = 1; Key < First.size(); ++Key) {
        if (First[Key] == None)
            Items.emplace_back();
        else
            Items.push_back(Lines[First[Key]].Str().substr(TNumber(Key).Size + 1));
    }
}

void TBigIniFile::WriteStringList(const std::string &Section, const std::vector<std::string> &Items) {
    WriteStringViewList(Section, std::vector<std::string_view>(Items.begin(), Items.end()));
}

void TBigIniFile::WriteStringViewList(const std::string &Section,
                                      const std::vector<std::string_view> &Items) {
    WriteList(Section, Items, false);
}

void TBigIniFile::ReplaceStringViewList(const std::string &Section,
                                        const std::vector<std::string_view> &Items) {
    WriteList(Section, Items, true);
}

void TBigIniFile::WriteList(const std::string &Section, const std::vector<std::string_view> &Items,
                            bool EveryOldLine) {
    // Same outcome as: note Count, write the new Count, delete the keys 1..old (each once, or
    // while one is left), write the keys 1..n; but done in one pass over the section, so a long
    // list costs linear time.
    const int32_t Old = ReadInteger(Section, "Count", 0);
    const bool WasModified = FModified;
    FModified = false;
    WriteString(Section, "Count", std::to_string(static_cast<int32_t>(Items.size())));
    const bool Remembered = WasModified || FModified;
    TSection &Found = *Settled(FSections->Find(Section));
    const IniText::TLines Lines = Found.Lines();
    const std::size_t N = Items.size();

    // Lines that survive the deletion of the first line of each key 1..Old.
    const std::size_t OldKeys = Old > 0 ? static_cast<std::size_t>(Old) : 0;
    std::vector<char> Deleted(std::min(OldKeys, Lines.size()) + 1, 0);
    std::unordered_set<std::uint32_t> DeletedAbove;
    struct TSlot {
        std::uint32_t Line; // position in Lines, or None for an appended item
        std::uint32_t Item; // 1 + index in Items when the slot holds an item's new line, else 0
    };
    std::vector<TSlot> Result;
    Result.reserve(Lines.size() + N);
    std::vector<std::uint32_t> FirstKept(N + 1, None);
    for (std::size_t I = 0; I < Lines.size(); ++I) {
        std::uint32_t Key = IniText::NumberedKey(Lines[I].Str());
        if (Key != 0 && Key <= OldKeys) {
            if (EveryOldLine) continue;
            bool Fresh =
                Key < Deleted.size() ? !std::exchange(Deleted[Key], 1) : DeletedAbove.insert(Key).second;
            if (Fresh) continue;
        }
        if (Key != 0 && Key <= N && FirstKept[Key] == None)
            FirstKept[Key] = static_cast<std::uint32_t>(Result.size());
        Result.push_back({static_cast<std::uint32_t>(I), 0});
    }
    auto IsItemLine = [&](std::string_view Line, std::size_t Item) {
        return IsLine(Line, TNumber(Item).Str(), Items[Item - 1]);
    };
    for (std::size_t Item = 1; Item <= N; ++Item) {
        std::uint32_t At = FirstKept[Item];
        if (At == None)
            Result.push_back({None, static_cast<std::uint32_t>(Item)});
        else if (!IsItemLine(Lines[Result[At].Line].Str(), Item))
            Result[At].Item = static_cast<std::uint32_t>(Item);
    }

    bool Changed = Result.size() != Lines.size();
    for (std::size_t I = 0; I < Result.size() && !Changed; ++I) {
        const TSlot &Slot = Result[I];
        if (Slot.Item != 0)
            Changed = !IsItemLine(Lines[I].Str(), Slot.Item);
        else
            Changed = Slot.Line != I && Lines[Slot.Line].Str() != Lines[I].Str();
    }
    if (Changed) {
        std::vector<TText> NewLines;
        NewLines.reserve(Result.size());
        for (const TSlot &Slot : Result) {
            if (Slot.Item == 0)
                NewLines.push_back(Lines[Slot.Line]);
            else
                NewLines.push_back(FTexts->Join(TNumber(Slot.Item).Str(), Items[Slot.Item - 1]));
        }
        Found.SetLines(std::move(NewLines));
    }
    FModified = Remembered || Changed;
}

bool TBigIniFile::Modified() const {
    return FModified;
}

const std::string &TBigIniFile::FileName() const {
    return FFileName;
}
