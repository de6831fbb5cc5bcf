// The rules behind the notes editor: the tag-inserting commands, the preview document built from
// the notes, which links the preview may open and where it may take images from.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// One change of a text: bytes [From, To) become Insert; the caret then stands at Caret.
struct TTextEdit {
    std::size_t From = 0, To = 0;
    std::string Insert;
    std::size_t Caret = 0;
};

// The edit that replaces the selection [SelStart, SelEnd) of Text (byte positions, in either order,
// clamped to the text) by Replacement, leaving the caret after it.
TTextEdit ReplaceSelection(const std::string &Text, std::size_t SelStart, std::size_t SelEnd,
                           const std::string &Replacement);
// The edit that puts Opening before and Closing after the selection; with nothing selected both are
// inserted at the caret.
TTextEdit WrapSelection(const std::string &Text, std::size_t SelStart, std::size_t SelEnd,
                        const std::string &Opening, const std::string &Closing);
std::string ApplyEdit(const std::string &Text, const TTextEdit &Edit);

enum class TNotesCommand {
    Bold,
    Italic,
    Underline,
    AlignLeft,
    AlignCenter,
    AlignRight,
    Heading01,
    Heading02,
    Heading03,
    Heading04,
    HorizontalRule
};

// A formatting command of the notes editor. A command with Replaces set puts Opening in place of
// the selection instead of around it.
struct TNotesCommandInfo {
    TNotesCommand Command;
    const char *Name;     // the action's object name
    const char *Caption;  // with its mnemonic
    const char *Shortcut; // portable key sequence text
    const char *Category;
    const char *Icon; // bundled icon name
    const char *Opening;
    const char *Closing;
    bool Replaces;
};

constexpr std::size_t NotesCommandCount = 11;
// The commands in toolbar order.
const std::array<TNotesCommandInfo, NotesCommandCount> &NotesCommands();
const TNotesCommandInfo &NotesCommandInfo(TNotesCommand Command);
// The edit a command makes on Text with the selection [SelStart, SelEnd).
TTextEdit NotesCommandEdit(TNotesCommand Command, const std::string &Text, std::size_t SelStart,
                           std::size_t SelEnd);

// Tag prefixes that keep a notes line as written in the preview.
constexpr std::size_t PreviewKeepTagCount = 20;
extern const std::array<const char *, PreviewKeepTagCount> PreviewKeepTags;

// The preview document: a head with Title, each non-blank notes line trimmed and wrapped in a
// paragraph unless it holds one of PreviewKeepTags, then the closing tags. Nothing is escaped.
std::vector<std::string> BuildNotesPreview(const std::string &Title, const std::vector<std::string> &Notes);
// The lines joined with a line break after each.
std::string JoinPreviewLines(const std::vector<std::string> &Lines);

// The editor text of the notes lines ("\n" between them) and back. Line breaks of any platform
// split lines; an empty text holds no lines.
std::string NotesText(const std::vector<std::string> &Lines);
std::vector<std::string> NotesLines(const std::string &Text);

// Whether the preview may hand a clicked link to the desktop: only web, FTP and mail links.
bool NotesLinkAllowed(const std::string &Target);

// The file the preview shows for the image URL: the URL below the "Help" folder of ProgramFolder,
// canonical. Empty when there is no such regular file or the URL is absolute or leads out of that
// folder (through "..", or a symbolic link).
std::string ResolveNotesImage(const std::string &ProgramFolder, const std::string &ImageURL);
