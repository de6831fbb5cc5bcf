// A main window in a temporary folder: program folder with its own "Morvan.cfg", a local
// repository folder, a pinned clock and login name, and helpers to drive the window's dialogs.
#pragma once

#include "ModalHelper.h"
#include "TestFiles.h"
#include "WidgetAccess.h"
#include "uAsk.h"
#include "uDLGEntry.h"
#include "uEntryListModel.h"
#include "uMain.h"
#include "uUiCommon.h"
#include "uWarning.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QUndoStack>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// The window's command, entry list and its model, found by their object names.
inline QAction *Action(TfrmMain &W, const char *Name) {
    return Child<QAction>(W, Name);
}
inline QTreeView *List(TfrmMain &W) {
    return Child<QTreeView>(W, "lvScripts");
}
inline TEntryListModel &Model(TfrmMain &W) {
    return *Child<TEntryListModel>(W, "FModel");
}

// The names in Folder, sorted.
inline std::vector<std::string> RepoFiles(const std::string &Folder) {
    std::vector<std::string> Names;
    for (const auto &Item : fs::directory_iterator(Folder))
        Names.push_back(Item.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
}

// Drags Files over the list and drops them; Accepted receives whether the drop was accepted.
inline void SendDrop(TfrmMain &W, const QStringList &Files, bool *Accepted = nullptr) {
    QList<QUrl> Urls;
    for (const QString &F : Files)
        Urls << QUrl::fromLocalFile(F);
    QMimeData Mime;
    Mime.setUrls(Urls);
    const QPoint At = List(W)->geometry().center();
    QDragEnterEvent Enter(At, Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&W, &Enter);
    ASSERT_TRUE(Enter.isAccepted());
    QDropEvent DropEvent(QPointF(At), Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&W, &DropEvent);
    if (Accepted) *Accepted = DropEvent.isAccepted();
}

// A drop and the import the window runs once the drop handler has returned.
inline void Drop(TfrmMain &W, const QStringList &Files) {
    SendDrop(W, Files);
    QCoreApplication::processEvents();
}

// Marks the window's document changed with a step that changes nothing else.
inline void MarkModified(TfrmMain &W) {
    Child<QUndoStack>(W, "FUndo")->push(new QUndoCommand(QStringLiteral("Change")));
}
// Marks the window's document unchanged, so that closing it asks nothing.
inline void MarkSaved(TfrmMain &W) {
    Child<QUndoStack>(W, "FUndo")->setClean();
}

class MainWindowTest : public TTempFolderTest {
protected:
    void SetUp() override {
        TTempFolderTest::SetUp();
        for (const char *Folder : {"prog", "repo", "in", "config"})
            fs::create_directories(Path(Folder));
        WriteConfig(true);
        SetProgramFolderForTests(QPath("prog"));
    }
    void TearDown() override {
        SetProgramFolderForTests(QString());
        TTempFolderTest::TearDown();
    }

    QString QPath(const std::string &Name) const { return Q(Path(Name)); }
    std::string ConfigFile() const { return Path("prog/Morvan.cfg"); }

    void WriteConfig(bool CopyToRepository) {
        WriteText(ConfigFile(), "[Settings]\r\nScriptBank=" + Path("bank/") +
                                    "\r\n\r\n[ZEL]\r\nLocalRepository=" + Path("repo") +
                                    "\r\nURLRoot=https://example.org/s/\r\nCopyToRepository=" +
                                    (CopyToRepository ? "1" : "0") + "\r\n\r\n");
    }

    struct TRow {
        std::string Title, LocalFile;
    };
    // A repository file listing Rows in this order; GUIDs {G1}, {G2}, ...
    void WriteZel(const std::string &File, const std::vector<TRow> &Rows) {
        std::string Text, Content = "[Content]\r\nCount=" + std::to_string(Rows.size()) + "\r\n";
        for (size_t I = 0; I < Rows.size(); ++I) {
            const std::string GUID = "{G" + std::to_string(I + 1) + "}";
            Text += "[" + GUID + "]\r\nTitle=" + Rows[I].Title + "\r\nLocalFile=" + Rows[I].LocalFile +
                    "\r\nURL=https://example.org/s/" + Rows[I].Title + "\r\nGUID=" + GUID + "\r\n\r\n";
            Content += std::to_string(I + 1) + "=" + GUID + "\r\n";
        }
        WriteText(File,
                  Text + Content + "\r\n[Properties]\r\nTitle=Repo\r\nCreatedOn=14/12/2024 09:05:33\r\n\r\n");
    }

    TMainWindowOptions WindowOptions(const QStringList &Arguments = {}) {
        TMainWindowOptions Options;
        Options.Environment.Format.ShortDate = "%d/%m/%Y";
        Options.Environment.Format.LongTime = "%H:%M:%S";
        Options.Environment.Now = [] {
            TDateTime T;
            T.Year = 2025, T.Month = 3, T.Day = 4, T.Hour = 5, T.Minute = 6, T.Second = 7;
            return T;
        };
        Options.Environment.LoginName = [] { return std::string("user1"); };
        Options.Arguments = Arguments;
        return Options;
    }

    // The window, shown, after its first-show work has run.
    std::unique_ptr<TfrmMain> Start(const QStringList &Arguments = {}) {
        auto Window = std::make_unique<TfrmMain>(WindowOptions(Arguments));
        Window->show();
        Settle();
        return Window;
    }

    static void Settle() {
        for (int I = 0; I < 5; ++I)
            QCoreApplication::processEvents();
    }

    static std::vector<std::string> Titles(TfrmMain &W) {
        std::vector<std::string> Result;
        for (const TRepositoryEntry &E : W.Document().Entries())
            Result.push_back(E.Title);
        return Result;
    }

    static void SelectRows(TfrmMain &W, const std::vector<int> &Rows) {
        List(W)->clearSelection();
        for (int Row : Rows)
            List(W)->selectionModel()->select(List(W)->model()->index(Row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    static TRepositoryEntry Entry(const std::string &Title, const std::string &LocalFile = "",
                                  const std::string &GUID = "") {
        TRepositoryEntry E;
        E.Title = Title;
        E.LocalFile = LocalFile;
        E.GUID = GUID.empty() ? "{" + Title + "}" : GUID;
        return E;
    }

    // Saves the window's document as Name (in the temporary folder) through Save As.
    void SaveAs(TfrmMain &W, const std::string &Name) {
        ModalAnswer<QFileDialog> Save([&](QFileDialog *D) { AnswerFileDialog(D, QPath(Name)); });
        Action(W, "actFileSaveAs")->trigger();
        ASSERT_TRUE(Save.Ran());
    }

    // Types Name into the file dialog and presses its Open or Save button.
    static void AnswerFileDialog(QFileDialog *Dialog, const QString &Name) {
        Dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(Name);
        auto *Box = Dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        Box->button(Dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                    : QDialogButtonBox::Open)
            ->click();
    }

    enum class TAnswer { Yes, No, Esc, CloseBox };
    static void Answer(TfrmAsk *Dialog, TAnswer A) {
        switch (A) {
        case TAnswer::Yes:
            Child<QPushButton>(Dialog, "btnYes")->click();
            break;
        case TAnswer::No:
            Child<QPushButton>(Dialog, "btnNo")->click();
            break;
        case TAnswer::Esc: {
            QKeyEvent Esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(Dialog, &Esc);
            break;
        }
        case TAnswer::CloseBox:
            Dialog->close();
            break;
        }
    }
};
