/*
 * Builds text edits for the notes editor's tag commands, turns notes lines into an HTML preview,
 * and limits what the preview may open. A command is looked up in the Commands table. Its edit is
 * clamped to the text by ReplaceSelection, and for most commands wrapped by WrapSelection, then
 * applied with ApplyEdit. An edit holds positions into the text it was made from, so it belongs to
 * that same text. NotesText and NotesLines convert between the editor's single string and the
 * stored lines, and ResolveNotesImage and NotesLinkAllowed keep images inside the Help folder and
 * links to four schemes.
 */
#include "uNotes.h"

#include "ShellHelpers.h"
#include "uAsciiText.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

TTextEdit ReplaceSelection(const std::string &Text, std::size_t SelStart, std::size_t SelEnd,
                           const std::string &Replacement) {
    TTextEdit Edit;
    // From is clamped to the text as well, so a selection past the end becomes an empty edit at
    // the end: with 10 bytes, SelStart 12 and SelEnd 15 give From 10, To 10, while 8 and 3 give
    // From 3, To 8.
    Edit.From = std::min({SelStart, SelEnd, Text.size()});
    Edit.To = std::min(std::max(SelStart, SelEnd), Text.size());
    Edit.Insert = Replacement;
    Edit.Caret = Edit.From + Replacement.size();
    return Edit;
}

TTextEdit WrapSelection(const std::string &Text, std::size_t SelStart, std::size_t SelEnd,
                        const std::string &Opening, const std::string &Closing) {
    // ReplaceSelection is used only for its clamped From and To; Insert and Caret are rebuilt. For
    // "abc" with [1, 2) selected and Bold, Insert is "<B>b</B>" over [1, 2) and Caret is 1 + 8 =
    // 9, after the closing tag.
    TTextEdit Edit = ReplaceSelection(Text, SelStart, SelEnd, std::string());
    Edit.Insert = Opening + Text.substr(Edit.From, Edit.To - Edit.From) + Closing;
    Edit.Caret = Edit.From + Edit.Insert.size();
    return Edit;
}

std::string ApplyEdit(const std::string &Text, const TTextEdit &Edit) {
    std::string Result = Text;
    // std::string::replace throws std::out_of_range when From passes the end, so the edit has to
    // come from this Text or one at least as long.
    Result.replace(Edit.From, Edit.To - Edit.From, Edit.Insert);
    return Result;
}

namespace {
// Row order is the toolbar order NotesCommands hands out; NotesCommandInfo finds a row by its
// Command field, not by position. Only HorizontalRule has Replaces set and an empty Closing.
const std::array<TNotesCommandInfo, NotesCommandCount> Commands = {{
    {TNotesCommand::Bold, "actFormatBold", "&Bold", "Ctrl+B", "Format", "format-bold", "<B>", "</B>", false},
    {TNotesCommand::Italic, "actFormatItalic", "&Italic", "Ctrl+I", "Format", "format-italic", "<I>", "</I>",
     false},
    {TNotesCommand::Underline, "actFormatUnderline", "&Underline", "Ctrl+U", "Format", "format-underline",
     "<U>", "</U>", false},
    {TNotesCommand::AlignLeft, "actAlignLeft", "Align - &Left", "Ctrl+L", "Paragraph", "format-align-left",
     "<p align=\"left\">", "</P>", false},
    {TNotesCommand::AlignCenter, "actAlignCenter", "Align - C&enter", "Ctrl+E", "Paragraph",
     "format-align-center", "<P align=\"center\">", "</P>", false},
    {TNotesCommand::AlignRight, "actAlignRight", "Align - &Right", "Ctrl+R", "Paragraph",
     "format-align-right", "<P align=\"right\">", "</P>", false},
    {TNotesCommand::Heading01, "actHeading01", "Heading - 0&1", "Ctrl+1", "Heading", "format-heading1",
     "<H1>", "</H1>", false},
    {TNotesCommand::Heading02, "actHeading02", "Heading - 0&2", "Ctrl+2", "Heading", "format-heading2",
     "<H2>", "</H2>", false},
    {TNotesCommand::Heading03, "actHeading03", "Heading - 0&3", "Ctrl+3", "Heading", "format-heading3",
     "<H3>", "</H3>", false},
    {TNotesCommand::Heading04, "actHeading04", "Heading - 0&4", "Ctrl+4", "Heading", "format-heading4",
     "<H4>", "</H4>", false},
    {TNotesCommand::HorizontalRule, "actOtherHR", "&Horizontal Rule", "Ctrl+H", "Other", "format-hr", "<HR>",
     "", true},
}};

bool KeepsLine(const std::string &Line) {
    // The search runs on the upper-cased line and matches anywhere in it, so "see <h2>x" is also
    // kept as written.
    const std::string Upper = AsciiText::Upper(Line);
    return std::any_of(PreviewKeepTags.begin(), PreviewKeepTags.end(),
                       [&Upper](const char *Tag) { return Upper.find(Tag) != std::string::npos; });
}

// True when Inner lies inside Outer; both canonical.
bool IsInside(const fs::path &Inner, const fs::path &Outer) {
    // Walks both paths element by element, and Inner must have an element left after Outer's:
    // Outer /a/Help with Inner /a/Help/x.png gives true, while Inner /a/Help itself gives false.
    auto I = Inner.begin();
    for (auto O = Outer.begin(); O != Outer.end(); ++O, ++I) {
        // A path ending in a separator iterates to an empty last element, which no element of
        // Inner would match.
        if (O->empty() && std::next(O) == Outer.end()) break; // a trailing separator
        if (I == Inner.end() || *I != *O) return false;
    }
    return I != Inner.end();
}
} // namespace

const std::array<TNotesCommandInfo, NotesCommandCount> &NotesCommands() {
    return Commands;
}

const TNotesCommandInfo &NotesCommandInfo(TNotesCommand Command) {
    for (const TNotesCommandInfo &Info : Commands)
        if (Info.Command == Command) return Info;
    // Reached only for a value that has no row in Commands.
    throw std::invalid_argument("unknown notes command");
}

TTextEdit NotesCommandEdit(TNotesCommand Command, const std::string &Text, std::size_t SelStart,
                           std::size_t SelEnd) {
    const TNotesCommandInfo &Info = NotesCommandInfo(Command);
    // A replacing command drops the selected text: HorizontalRule over a selection leaves just
    // "<HR>".
    if (Info.Replaces) return ReplaceSelection(Text, SelStart, SelEnd, Info.Opening);
    return WrapSelection(Text, SelStart, SelEnd, Info.Opening, Info.Closing);
}

// Since KeepsLine matches substrings, a short prefix such as "<TD" already covers "<TD " in the
// same list.
const std::array<const char *, PreviewKeepTagCount> PreviewKeepTags = {
    "<H1", "</H1", "<BR", "<TABLE ", "<TD ", "<TR ", "<TH ",        "<TD", "<TR",  "<TH",
    "<H2", "</H2", "<H3", "</H3",    "<H4",  "</H4", "<BLOCKQUOTE", "<P ", "<HR ", "<FONT "};

std::vector<std::string> BuildNotesPreview(const std::string &Title, const std::vector<std::string> &Notes) {
    std::vector<std::string> Document;
    // Four lines beside the notes: the head, <BODY>, </BODY> and </HTML>.
    Document.reserve(Notes.size() + 4);
    Document.push_back("<HTML><HEAD><TITLE>" + Title + "</TITLE></HEAD>");
    Document.push_back("<BODY>");
    for (const std::string &Note : Notes) {
        std::string Line = AsciiText::Trimmed(Note);
        // Lines that are empty after trimming add nothing, not even an empty paragraph.
        if (Line.empty()) continue;
        Document.push_back(KeepsLine(Line) ? Line : "<P>" + Line + "</P>");
    }
    Document.push_back("</BODY>");
    Document.push_back("</HTML>");
    return Document;
}

std::string JoinPreviewLines(const std::vector<std::string> &Lines) {
    std::string Text;
    for (const std::string &Line : Lines)
        Text += Line + "\n";
    return Text;
}

std::string NotesText(const std::vector<std::string> &Lines) {
    std::string Text;
    for (std::size_t I = 0; I < Lines.size(); ++I) {
        if (I > 0) Text += '\n';
        Text += Lines[I];
    }
    return Text;
}

// Each CR, LF or CR LF pair ends a line, and the text after the last break is one more line. So
// "a\r\nb\n" gives "a", "b" and "", which NotesText turns back into "a\nb\n".
std::vector<std::string> NotesLines(const std::string &Text) {
    std::vector<std::string> Lines;
    // Otherwise an empty text would yield one empty line.
    if (Text.empty()) return Lines;
    std::size_t Start = 0;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] != '\n' && Text[I] != '\r') continue;
        Lines.push_back(Text.substr(Start, I - Start));
        if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
        Start = I + 1;
    }
    Lines.push_back(Text.substr(Start));
    return Lines;
}

bool NotesLinkAllowed(const std::string &Target) {
    // The scheme is upper-cased, so "Https:" passes, and it is compared whole with the colon
    // included.
    const std::string Scheme = AsciiText::Upper(ShellHelpers::URLScheme(Target));
    return Scheme == "HTTP:" || Scheme == "HTTPS:" || Scheme == "FTP:" || Scheme == "MAILTO:";
}

std::string ResolveNotesImage(const std::string &ProgramFolder, const std::string &ImageURL) {
    if (ImageURL.empty()) return {};
    const std::string Separator(1, static_cast<char>(fs::path::preferred_separator));
    std::string Relative = ImageURL;
    // The URL names folders with "/"; on a platform whose separator differs, they become that
    // separator before the path is built.
    if (Separator != "/") Relative = ShellHelpers::ReplaceAllText(Relative, "/", Separator);
    const fs::path RelativePath = fs::u8path(Relative);
    // A URL with a drive or a root is refused before it can be joined to the Help folder.
    if (RelativePath.has_root_name() || RelativePath.has_root_directory()) return {};
    const std::string HelpFolder = ShellHelpers::AddBackslash(ProgramFolder) + "Help" + Separator;
    std::error_code Error;
    // fs::canonical fails on a path that does not exist, so a missing Help folder or image ends in
    // an empty result.
    const fs::path Help = fs::canonical(fs::u8path(HelpFolder), Error);
    if (Error) return {};
    const fs::path File = fs::canonical(fs::u8path(HelpFolder + Relative), Error);
    // Canonical forms have ".." and symbolic links resolved, so IsInside compares where the file
    // really lies; the file must also be a regular file, not a folder.
    if (Error || !IsInside(File, Help) || !fs::is_regular_file(File, Error)) return {};
    return File.u8string();
}
