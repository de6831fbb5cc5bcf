// Script files: their kind, their metadata, the placeholder texts of packed projects, entry
// URLs and icons, and the copy into the local repository folder.
#pragma once

#include "uEntryFields.h"
#include "uFileKinds.h"
#include "uSettings.h"

#include <functional>
#include <string>
#include <vector>

// The descriptive texts under their keys in the file's Properties section; a missing file or section
// gives empty texts. A file that exists but cannot be read raises std::system_error.
TDescriptiveTexts ReadScriptMetadata(const std::string &Path);

enum class TImportVariant { Import, Browse, Reread };

struct TPlaceholderTexts : TDescriptiveTexts {
    std::string URL;
};

TPlaceholderTexts PackedProjectTexts(const std::string &Path, TImportVariant Variant,
                                     const std::string &URLRoot, const std::string &LoginName);

std::string EntryURL(const std::string &URLRoot, const std::string &Path);

// AddBackslash(LocalRepository) + CleanFileName(FileNamePart(Source)).
std::string LocalRepositoryTarget(const std::string &LocalRepository, const std::string &Source);

// Byte copy of Source to its local repository target, keeping the modification time, written as
// CopyFileSafely does (an existing target is replaced whole or not at all, a read-only one not
// at all); a missing local repository folder is created with its parents. False on any failure
// (source and target the same file included), and then Failure, when given, receives a line
// naming Source, the folder and the reason; never raises.
bool CopyToLocalRepository(const std::string &Source, const std::string &LocalRepository, std::string &Target,
                           std::string *Failure = nullptr);

using TWarningSink = std::function<void(const std::string &Message)>;

// Reads the file Path into Fields (the entry dialog's, or the entry a drop makes) as the command Variant
// does, and tells whether it set the texts:
// - Import (a drop, --add) and Browse (the entry dialog's Browse and Read) set LocalFile to Path, or
//   with copying on to its copy in the local repository (a failed copy is told to Warn with
//   CopyFailedMessage and a second line with its reason, and keeps Path); Reread (the dialog's
//   Read File) never copies.
// - Import passes over a missing file silently; Reread passes over an empty Path and tells Warn
//   FileNotFoundMessage for a missing one; neither then changes Fields.
// - Import reads a Morvan script's metadata from the copy, Browse and Reread a Quillet script's from
//   Path, each with the URL of LocalFile; all three give a VEXA project the placeholder texts of
//   their variant, and Browse a zip archive too. Any other file leaves the texts as they were.
// A read error of an existing script raises std::system_error, with LocalFile already set.
bool ReadScriptFields(TRepositoryEntry &Fields, const std::string &Path, TImportVariant Variant,
                      const TOptions &Options, const std::string &LoginName, const TWarningSink &Warn);

// Receives each entry an import makes.
using TEntrySink = std::function<void(TRepositoryEntry Entry)>;

// The window's import of one file: hands the entry to Add and returns whether it made one; a VEXA
// project's placeholder Author is LoginName. A failed copy is told to Warn with the window's
// message; a read error of an existing script raises.
bool AddScriptFile(const std::string &LoginName, const TOptions &Options, const std::string &Path,
                   const TWarningSink &Warn, const TEntrySink &Add);

// Why a dropped file made no entry: it is no file, an entry lists it already, or the drop does
// not read its kind.
enum class TDropSkip { Missing, Listed, KindNotRead };
using TSkipSink = std::function<void(const std::string &Path, TDropSkip Why)>;

// The import of dropped files as AddScriptFile imports one, with the duplicate test against the
// LocalFiles of Listed (the repository's entries) and those of the entries made so far: a file is
// listed when a LocalFile names it, or with copying on its copy in the local repository folder
// (LocalRepositoryTarget), without regard to case. Listed may grow as Add takes the entries. Returns
// the number of entries handed to Add; those handed over before an error stay with Add. Each file
// that makes no entry is told to Skipped, when given.
int ImportDroppedFiles(const std::vector<TRepositoryEntry> &Listed, const std::string &LoginName,
                       const TOptions &Options, const std::vector<std::string> &Paths,
                       const TWarningSink &Warn, const TEntrySink &Add, const TSkipSink &Skipped = nullptr);

extern const char *const CopyFailedMessage; // "There was an issue copying the file to the local repository!"
extern const char *const FileNotFoundMessage; // "File not found!"
