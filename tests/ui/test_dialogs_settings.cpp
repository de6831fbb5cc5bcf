// The settings dialog: its binding to the settings record, the configuration write and its buttons.
#include "ModalHelper.h"
#include "WidgetAccess.h"
#include "test_dialogs_helpers.h"
#include "uBigIni.h"
#include "uDLGSettings.h"
#include "uUiCommon.h"

#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <system_error>

namespace {

// The line edit of the folder field Name, where a user types a folder.
QLineEdit *FolderField(TfrmDLGSettings *D, const char *Name) {
    // Reaches the line edit named "Edit" inside the TDirectoryEdit, where a folder is typed.
    return Child<QLineEdit>(Child<TDirectoryEdit>(D, Name), "Edit");
}

class SettingsDialog : public testing::Test {
protected:
    QTemporaryDir Temp;
    TOptions Options;

    void SetUp() override {
        // The config file sits in a cfg folder that does not exist yet, so the cancel test can
        // prove that no write took place.
        Options.ConfigFile = S(Temp.path() + QStringLiteral("/cfg/Morvan.cfg"));
        Options.ScriptBank = Native("/data/Bank/");
        Options.ScriptBankURL = "https://example.org/bank.zel";
        Options.LocalRepository = Native("/data/Repo");
        Options.URLRoot = "https://example.org/scripts/";
        Options.CopyToRepository = true;
    }

    std::string Stored(const std::string &Section, const std::string &Key) {
        TBigIniFile Ini(Options.ConfigFile);
        // Returns "<missing>" for a key that was never written, so an absent key cannot pass for
        // an empty value.
        return Ini.ReadString(Section, Key, "<missing>");
    }
};

// A stored bank without a trailing separator is shown with one, and a typed bank gets one added,
// so "/data/Bank" becomes "/data/Bank/". An empty typed bank stays empty, and the repository is
// kept exactly as typed, with no separator added or removed.
TEST_F(SettingsDialog, ok_takesValuesBackWithTheBanksTrailingSeparatorAndWrites) {
    const struct {
        int Line;
        const char *StoredBank, *TypedBank, *ShownBank, *ExpectedBank;
        const char *TypedRepo, *ExpectedRepo;
    } Cases[] = {
        {__LINE__, "/data/Bank/", nullptr, "/data/Bank/", "/data/Bank/", nullptr, "/data/Repo"},
        {__LINE__, "/data/Bank", nullptr, "/data/Bank/", "/data/Bank/", nullptr, "/data/Repo"},
        {__LINE__, "/data/Bank/", "/other/Bank", "/data/Bank/", "/other/Bank/", "/other/Repo", "/other/Repo"},
        {__LINE__, "/data/Bank/", "", "/data/Bank/", "", "/other/Repo/", "/other/Repo/"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(testing::Message() << "line " << Case.Line);
        // The folders as this platform spells them: the separator added is its own.
        Options.ScriptBank = Native(Case.StoredBank);
        QString Shown;
        ModalAnswer<TfrmDLGSettings> Answer([&](TfrmDLGSettings *D) {
            Shown = Child<TDirectoryEdit>(D, "deScriptBank")->Directory();
            if (Case.TypedBank) FolderField(D, "deScriptBank")->setText(Q(Native(Case.TypedBank)));
            if (Case.TypedRepo) FolderField(D, "deLocalRepository")->setText(Q(Native(Case.TypedRepo)));
            D->accept();
        });
        // True means the dialog was accepted and the options were taken back and written.
        EXPECT_TRUE(EditSettings(nullptr, Options));
        EXPECT_EQ(Q(Native(Case.ShownBank)), Shown);
        EXPECT_EQ(Native(Case.ExpectedBank), Options.ScriptBank);
        EXPECT_EQ(Native(Case.ExpectedRepo), Options.LocalRepository);
        // The bank is stored under Settings while the repository goes under ZEL.
        EXPECT_EQ(Native(Case.ExpectedBank), Stored("Settings", "ScriptBank"));
        EXPECT_EQ(Native(Case.ExpectedRepo), Stored("ZEL", "LocalRepository"));
    }
}

TEST_F(SettingsDialog, editedFields_reachOptionsAndFile) {
    ModalAnswer<TfrmDLGSettings> Answer([&](TfrmDLGSettings *D) {
        EXPECT_TRUE(Child<QCheckBox>(D, "chkCopyToRepository")->isChecked());
        EXPECT_EQ(QStringLiteral("https://example.org/bank.zel"),
                  Child<QLineEdit>(D, "txtScriptBankURL")->text());
        EXPECT_EQ(QStringLiteral("https://example.org/scripts/"),
                  Child<QLineEdit>(D, "txtScriptBankURLRoot")->text());
        Child<QCheckBox>(D, "chkCopyToRepository")->setChecked(false);
        Child<QLineEdit>(D, "txtScriptBankURL")->setText(QStringLiteral("http://host/new.zel"));
        Child<QLineEdit>(D, "txtScriptBankURLRoot")->setText(QStringLiteral("http://host/files"));
        D->accept();
    });
    EXPECT_TRUE(EditSettings(nullptr, Options));
    EXPECT_FALSE(Options.CopyToRepository);
    EXPECT_EQ("http://host/new.zel", Options.ScriptBankURL);
    EXPECT_EQ("http://host/files", Options.URLRoot);
    // The unticked checkbox is written as "0".
    EXPECT_EQ("0", Stored("ZEL", "CopyToRepository"));
    EXPECT_EQ("http://host/new.zel", Stored("ZEL", "ScriptBankURL"));
    EXPECT_EQ("http://host/files", Stored("ZEL", "URLRoot"));
}

TEST_F(SettingsDialog, cancelOrCloseAfterEdits_changesNothing) {
    const std::function<void(TfrmDLGSettings *)> Closers[] = {
        [](TfrmDLGSettings *D) { D->reject(); },
        [](TfrmDLGSettings *D) { D->close(); },
    };
    for (const auto &Close : Closers) {
        // Taken anew for each closer, so each one is compared with the options as they stood just
        // before it ran.
        const TOptions Before = Options;
        ModalAnswer<TfrmDLGSettings> Answer([&](TfrmDLGSettings *D) {
            FolderField(D, "deScriptBank")->setText(QStringLiteral("/elsewhere"));
            FolderField(D, "deLocalRepository")->setText(QStringLiteral("/elsewhere"));
            Child<QLineEdit>(D, "txtScriptBankURLRoot")->setText(QStringLiteral("x"));
            Child<QCheckBox>(D, "chkCopyToRepository")->setChecked(false);
            Close(D);
        });
        EXPECT_FALSE(EditSettings(nullptr, Options));
        EXPECT_EQ(Before.ScriptBank, Options.ScriptBank);
        EXPECT_EQ(Before.LocalRepository, Options.LocalRepository);
        EXPECT_EQ(Before.URLRoot, Options.URLRoot);
        EXPECT_TRUE(Options.CopyToRepository);
        // The config file must not exist at all, which shows that closing without OK never writes
        // it.
        EXPECT_FALSE(QFileInfo::exists(Q(Options.ConfigFile)));
    }
}

TEST_F(SettingsDialog, urlFields_showTheirWholeHintAsTooltip) {
    TfrmDLGSettings D;
    for (const char *Name : {"txtScriptBankURL", "txtScriptBankURLRoot"}) {
        SCOPED_TRACE(Name);
        QLineEdit *Field = Child<QLineEdit>(D, Name);
        EXPECT_EQ(QStringLiteral("If you wish to change from default enter url here"),
                  Field->placeholderText());
        EXPECT_EQ(Field->placeholderText(), Field->toolTip());
    }
}

TEST_F(SettingsDialog, failedWrite_raisesAfterOptionsChanged) {
    // A plain file stands where the cfg folder would have to be, so writing the configuration must
    // fail.
    WriteTextFile(Temp.path() + QStringLiteral("/blocker"), "a file where the folder should be");
    Options.ConfigFile = S(Temp.path() + QStringLiteral("/blocker/Morvan.cfg"));
    ModalAnswer<TfrmDLGSettings> Answer([&](TfrmDLGSettings *D) {
        Child<QLineEdit>(D, "txtScriptBankURLRoot")->setText(QStringLiteral("http://new/"));
        D->accept();
    });
    EXPECT_THROW(EditSettings(nullptr, Options), std::system_error);
    // The options already carry the new root when the write throws, so the exception does not undo
    // the edit.
    EXPECT_EQ("http://new/", Options.URLRoot);
}

TEST_F(SettingsDialog, urlButtons_handTheFieldTextToTheBrowserAndStayOpen) {
    TUrlCatcher Catcher(QStringLiteral("https"));
    bool StillOpen = false;
    ModalAnswer<TfrmDLGSettings> Answer([&](TfrmDLGSettings *D) {
        // The first button opens the bank URL the field was filled with; the second opens the root
        // as typed just before the click, so the buttons read their fields at click time.
        Child<QToolButton>(D, "SpeedButton1")->click();
        Child<QLineEdit>(D, "txtScriptBankURLRoot")->setText(QStringLiteral("https://example.org/typed/"));
        Child<QToolButton>(D, "SpeedButton2")->click();
        StillOpen = D->isVisible();
        D->reject();
    });
    EditSettings(nullptr, Options);
    EXPECT_TRUE(StillOpen);
    // The URLs are caught in click order, so index 0 is the bank URL and index 1 is the root.
    ASSERT_EQ(2, Catcher.Urls.size());
    EXPECT_EQ(QStringLiteral("https://example.org/bank.zel"), Catcher.Urls[0].toString());
    EXPECT_EQ(QStringLiteral("https://example.org/typed/"), Catcher.Urls[1].toString());
}

TEST_F(SettingsDialog, folderButton_putsThePickedFolderIntoItsField) {
    const QString Picked = Temp.path() + QStringLiteral("/picked");
    QDir().mkpath(Picked);
    QDir().mkpath(Temp.path() + QStringLiteral("/.hidden"));
    // The picker starts next to a hidden folder, so a picker that listed hidden folders or files
    // would show it.
    Options.LocalRepository = S(Temp.path());
    bool HiddenListed = true;
    ModalAnswer<TfrmDLGSettings> Answer([&](TfrmDLGSettings *D) {
        ModalAnswer<QFileDialog> Pick([&](QFileDialog *F) {
            // True if the picker is native, lets hidden entries through, or shows files as well as
            // folders; the test expects none of these.
            HiddenListed = F->testOption(QFileDialog::DontUseNativeDialog) == false ||
                           (F->filter() & QDir::Hidden) || !F->testOption(QFileDialog::ShowDirsOnly);
            ChooseInFileDialog(F, Picked);
        });
        Child<QToolButton>(Child<TDirectoryEdit>(D, "deLocalRepository"), "Button")->click();
        D->accept();
    });
    EXPECT_TRUE(EditSettings(nullptr, Options));
    EXPECT_FALSE(HiddenListed);
    // The picked folder is stored with the platform separator.
    EXPECT_EQ(S(QDir::toNativeSeparators(Picked)), Options.LocalRepository);
}

} // namespace
