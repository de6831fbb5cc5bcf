// The Notes page of the properties dialog: the notes editor with its formatting toolbar on one tab,
// the HTML preview on the other.
#pragma once

#include "uNotes.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QTabWidget;
class QToolBar;
class QsciScintilla;
class TNotesBrowser;

class TNotesPage : public QWidget {
    Q_OBJECT
public:
    enum TNotesTab { ntEditor = 0, ntPreview = 1 };

    explicit TNotesPage(QWidget *Parent = nullptr);

    // Whether the page is the one its dialog shows; unset: always.
    std::function<bool()> IsShown;
    // The title the preview document carries.
    std::function<QString()> PreviewTitle;

    QAction *Action(TNotesCommand Command) const;
    const std::array<QAction *, NotesCommandCount> &Actions() const { return FActions; }

    // The editor's lines, and replacing them (which also clears its undo history).
    void SetNotes(const std::vector<std::string> &Notes);
    std::vector<std::string> Notes() const;

    // Gives the focus to the editor or the preview, whichever tab is shown.
    void FocusShownTab();

protected:
    // Lets Esc pass the editor on to the dialog.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QLabel *lblNotes = nullptr;
    QTabWidget *pcNotes = nullptr;
    QWidget *tsEditor = nullptr, *tsPreview = nullptr;
    QToolBar *tbFormat = nullptr;
    QsciScintilla *memNotes = nullptr;
    TNotesBrowser *htmTutorial = nullptr;

    // Runs a formatting command when the page is shown with its editor tab; otherwise does nothing.
    void RunCommand(TNotesCommand Command);
    void pcNotesChange(int Index);
    void CreateEditor();
    void CreateActions();
    void FreeEditorKeys();

    std::array<QAction *, NotesCommandCount> FActions{};
    std::vector<std::string> FPlacedNotes;
    QString FPlacedText;
};
