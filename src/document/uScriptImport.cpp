/*
 * Turns script files into repository entries. ReadScriptFields checks the path, may copy the file
 * into the local repository folder, and then hands off to SetScriptTexts. SetScriptTexts uses the
 * file kind to choose between reading the Properties metadata and filling placeholder texts for
 * packed projects. AddScriptFile adds a new GUID and icon for one file. ImportDroppedFiles runs it
 * over a drop and skips any path whose file, or whose would-be copy, already names an entry. Copy
 * failures become warning text, but read errors from the metadata file are not caught here.
 */
#include "uScriptImport.h"

#include "ShellHelpers.h"
#include "uAsciiText.h"
#include "uBigIni.h"
#include "uDocumentFiles.h"
#include "uSafeFile.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;
using namespace DocumentFiles;

const char *const CopyFailedMessage = "There was an issue copying the file to the local repository!";
const char *const FileNotFoundMessage = "File not found!";

// Reads each field flagged Descriptive from the Properties section, with an empty default, into a
// full entry. It then returns only the descriptive base, so every other field of Read is
// discarded.
TDescriptiveTexts ReadScriptMetadata(const std::string &Path) {
    TBigIniFile Ini(Path);
    TRepositoryEntry Read;
    for (const TEntryField &F : EntryFields)
        if (F.Descriptive) Read.*F.Member = Ini.ReadString("Properties", F.Key, "");
    return std::move(Read);
}

TPlaceholderTexts PackedProjectTexts(const std::string &Path, TImportVariant Variant,
                                     const std::string &URLRoot, const std::string &LoginName) {
    // Import and Reread share this summary; Browse gets a wider wording because only Browse lets
    // zip archives reach this function (see SetScriptTexts).
    static const char *const ProjectSummary =
        "This is a VEXA project and will require extraction using the Editor";
    TPlaceholderTexts T;
    // Title is the file name without its extension; for Import the Subject is the fixed prefix
    // followed by that Title.
    T.Title = FileNameWithoutExtension(Path);
    T.Author = LoginName;
    switch (Variant) {
    case TImportVariant::Import:
        T.Subject = "VEXA Project - " + T.Title;
        T.Summary = ProjectSummary;
        break;
    case TImportVariant::Browse:
        T.Subject = "VEXA Project or Archive";
        T.Summary =
            "This is a VEXA Project or Archive and will require extraction using the Editor or archive "
            "program.";
        break;
    case TImportVariant::Reread:
        T.Subject = "VEXA Project";
        T.Summary = ProjectSummary;
        break;
    }
    T.Category = "Shared Project";
    T.SubCategory = "Example";
    // Path here is the entry's LocalFile, so with a successful copy the URL names the copy's
    // cleaned file name.
    T.URL = EntryURL(URLRoot, Path);
    return T;
}

// Plain concatenation with no separator added, so URLRoot must carry its own trailing slash: root
// "R/" and path "C:\x\a.ext" give "R/a.ext".
std::string EntryURL(const std::string &URLRoot, const std::string &Path) {
    return URLRoot + FileNamePart(Path);
}

// The cleaned name is not made unique, so two sources with the same file name map to one target;
// ImportDroppedFiles calls this same function to detect that case before copying.
std::string LocalRepositoryTarget(const std::string &LocalRepository, const std::string &Source) {
    return ShellHelpers::AddBackslash(LocalRepository) + ShellHelpers::CleanFileName(FileNamePart(Source));
}

namespace {

// Copies Source over Target, making Target's folder when it is missing; the reason it could not,
// or an empty text.
std::string CopyInto(const std::string &Source, const std::string &Target) {
    // Both exception kinds are turned into reason text, so CopyToLocalRepository can return false
    // instead of raising.
    try {
        const fs::path From = fs::u8path(Source), To = fs::u8path(Target);
        std::error_code Error;
        // The error is checked first because is_regular_file also returns false, without an error,
        // for a missing file or a folder.
        if (!fs::is_regular_file(From, Error)) return Error ? Error.message() : "it is not a regular file";
        // equivalent is asked only when the target exists, and a source that is already the target
        // is refused rather than copied onto itself.
        if (fs::exists(To, Error) && fs::equivalent(From, To, Error)) return "it is that file already";
        // Catches a failure from exists or equivalent; a plain false from exists with no error
        // goes on to the copy.
        if (Error) return Error.message();
        EnsureParentFolder(Target);
        CopyFileSafely(Source, Target);
        return {};
    } catch (const std::system_error &Error) {
        return Error.code().message();
    } catch (const std::exception &Error) {
        return Error.what();
    }
}

} // namespace

// Target is filled before the copy is tried, so the caller learns the intended path even when the
// copy fails.
bool CopyToLocalRepository(const std::string &Source, const std::string &LocalRepository, std::string &Target,
                           std::string *Failure) {
    Target = LocalRepositoryTarget(LocalRepository, Source);
    const std::string Reason = CopyInto(Source, Target);
    if (Reason.empty()) return true;
    if (Failure) *Failure = "Cannot copy \"" + Source + "\" into \"" + LocalRepository + "\": " + Reason;
    return false;
}

namespace {

// The texts of Examined (the file whose kind decides) for the command Variant; false for a kind
// the command does not read.
bool SetScriptTexts(TRepositoryEntry &Fields, const std::string &Examined, TImportVariant Variant,
                    const std::string &URLRoot, const std::string &LoginName) {
    // Kind rules: MorvanScript only on Import, QuilletScript only on Browse and Reread, ZipArchive
    // only on Browse (then treated as a project), VexaProject on all three.
    const bool Import = Variant == TImportVariant::Import;
    switch (ScriptFileKind(Examined)) {
    case TScriptFileKind::MorvanScript:
        if (!Import) return false;
        break;
    case TScriptFileKind::QuilletScript:
        if (Import) return false;
        break;
    case TScriptFileKind::ZipArchive:
        if (Variant != TImportVariant::Browse) return false;
        [[fallthrough]];
    case TScriptFileKind::VexaProject: {
        // The placeholders are built from LocalFile, the copy when there is one, not from
        // Examined.
        TPlaceholderTexts Texts = PackedProjectTexts(Fields.LocalFile, Variant, URLRoot, LoginName);
        Fields.URL = std::move(Texts.URL);
        // URL is moved out first because assigning to the descriptive base copies only the base
        // part of Texts.
        static_cast<TDescriptiveTexts &>(Fields) = std::move(Texts);
        return true;
    }
    default:
        return false;
    }
    // Reached only through the break of the two script kinds: metadata comes from Examined, while
    // the URL comes from LocalFile.
    static_cast<TDescriptiveTexts &>(Fields) = ReadScriptMetadata(Examined);
    Fields.URL = EntryURL(URLRoot, Fields.LocalFile);
    return true;
}

} // namespace

bool ReadScriptFields(TRepositoryEntry &Fields, const std::string &Path, TImportVariant Variant,
                      const TOptions &Options, const std::string &LoginName, const TWarningSink &Warn) {
    // Reread returns false silently for an empty Path, and warns only when a non-empty Path is
    // missing.
    if (Variant == TImportVariant::Reread) {
        if (Path.empty()) return false;
        if (!FileExists(Path)) {
            if (Warn) Warn(FileNotFoundMessage);
            return false;
        }
    } else if (Variant == TImportVariant::Import && !FileExists(Path)) {
        return false;
    }
    // LocalFile is set before the texts are read, so if the metadata read raises, Fields already
    // holds the new path.
    Fields.LocalFile = Path;
    // A failed copy keeps Path as LocalFile and still goes on to read the texts.
    if (Variant != TImportVariant::Reread && Options.CopyToRepository) {
        std::string Target, Failure;
        if (CopyToLocalRepository(Path, Options.LocalRepository, Target, &Failure))
            Fields.LocalFile = Target;
        else if (Warn)
            Warn(std::string(CopyFailedMessage) + "\n" + Failure);
    }
    // A drop judges the copy; the dialog judges the file the user chose.
    const std::string Examined = Variant == TImportVariant::Import ? Fields.LocalFile.Str() : Path;
    return SetScriptTexts(Fields, Examined, Variant, Options.URLRoot, LoginName);
}

bool AddScriptFile(const std::string &LoginName, const TOptions &Options, const std::string &Path,
                   const TWarningSink &Warn, const TEntrySink &Add) {
    TRepositoryEntry Entry;
    // The GUID and icon are set only after the read succeeded; the icon comes from LocalFile, so
    // from the copy when copying worked.
    if (!ReadScriptFields(Entry, Path, TImportVariant::Import, Options, LoginName, Warn)) return false;
    Entry.GUID = ShellHelpers::NewGUIDText();
    Entry.EntryIcon = EntryIcon(Entry.LocalFile);
    Add(std::move(Entry));
    return true;
}

namespace {
// Whether a LocalFile of Entries names Compared.
bool Names(const std::vector<TRepositoryEntry> &Entries, const std::string &Compared) {
    // Compares with AsciiText::SameText, which the header calls without regard to case.
    for (const TRepositoryEntry &Entry : Entries)
        if (AsciiText::SameText(Entry.LocalFile, Compared)) return true;
    return false;
}

bool Names(const std::vector<std::string> &LocalFiles, const std::string &Compared) {
    for (const std::string &LocalFile : LocalFiles)
        if (AsciiText::SameText(LocalFile, Compared)) return true;
    return false;
}
} // namespace

int ImportDroppedFiles(const std::vector<TRepositoryEntry> &Listed, const std::string &LoginName,
                       const TOptions &Options, const std::vector<std::string> &Paths,
                       const TWarningSink &Warn, const TEntrySink &Add, const TSkipSink &Skipped) {
    // The entries made so far count as listed, whether or not Add put them into Listed.
    std::vector<std::string> Made; // their LocalFiles
    // Records the LocalFile before handing the entry on by value, so later paths in the same drop
    // see it whether or not Add grows Listed.
    const TEntrySink Keep = [&Made, &Add](TRepositoryEntry Entry) {
        Made.push_back(Entry.LocalFile);
        Add(std::move(Entry));
    };
    for (const std::string &Path : Paths) {
        // The file itself, or with copying on the copy it would get: its cleaned name in the local
        // repository folder.
        const std::string Copy =
            Options.CopyToRepository ? LocalRepositoryTarget(Options.LocalRepository, Path) : Path;
        // With copying on, dropping "C:\a\x.ext" is skipped when an entry already has the
        // repository's "x.ext" as its LocalFile, even though the source file differs.
        if (Names(Listed, Path) || Names(Made, Path) || Names(Listed, Copy) || Names(Made, Copy)) {
            if (Skipped) Skipped(Path, TDropSkip::Listed);
        } else if (!AddScriptFile(LoginName, Options, Path, Warn, Keep) && Skipped) {
            // AddScriptFile fails on Import only for a missing file or an unread kind, so checking
            // existence again tells the two apart.
            Skipped(Path, FileExists(Path) ? TDropSkip::KindNotRead : TDropSkip::Missing);
        }
    }
    // Made grows only in Keep, so this is exactly the number of entries handed to Add.
    return static_cast<int>(Made.size());
}
