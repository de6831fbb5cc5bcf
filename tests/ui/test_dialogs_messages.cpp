// The warning box and the yes/no question: their texts, results and ways of closing.
#include "ModalHelper.h"
#include "WidgetAccess.h"
#include "test_dialogs_helpers.h"
#include "uAsk.h"
#include "uUiCommon.h"
#include "uWarning.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// Only a key press is sent; Return and Escape act on the press.
void SendKey(QWidget *Widget, int Key) {
    QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier);
    QApplication::sendEvent(Widget, &Press);
}

// The expected numbers are compared exactly as AskYesNo and AskYesNoCancel return them. Esc gives
// No's result in the plain question and Cancel's in the cancellable one, while the close box gives
// the same result in both.
TEST(AskYesNo, eachWayOfAnswering_givesItsModalResult) {
    const auto Yes = [](TfrmAsk *D) { Child<QPushButton>(D, "btnYes")->click(); };
    const auto Enter = [](TfrmAsk *D) { SendKey(D, Qt::Key_Return); };
    const auto No = [](TfrmAsk *D) { Child<QPushButton>(D, "btnNo")->click(); };
    const auto Esc = [](TfrmAsk *D) { SendKey(D, Qt::Key_Escape); };
    const auto CloseBox = [](TfrmAsk *D) { D->close(); };
    const struct {
        int Line;
        const char *How;
        bool Cancellable; // AskYesNoCancel rather than AskYesNo
        std::function<void(TfrmAsk *)> Answer;
        int Expected;
    } Cases[] = {
        {__LINE__, "Yes button", false, Yes, 6},
        {__LINE__, "Enter presses the default Yes", false, Enter, 6},
        {__LINE__, "No button", false, No, 7},
        {__LINE__, "Esc answers No", false, Esc, 7},
        {__LINE__, "close box", false, CloseBox, 2},
        {__LINE__, "Yes button", true, Yes, 6},
        {__LINE__, "Enter presses the default Yes", true, Enter, 6},
        {__LINE__, "No button", true, No, 7},
        {__LINE__, "Cancel button", true, [](TfrmAsk *D) { Child<QPushButton>(D, "btnCancel")->click(); }, 2},
        {__LINE__, "Esc cancels", true, Esc, 2},
        {__LINE__, "close box", true, CloseBox, 2},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(testing::Message() << "line " << Case.Line << ": " << Case.How);
        bool HasCancel = false;
        ModalAnswer<TfrmAsk> Answer([&](TfrmAsk *D) {
            // Records whether a Cancel button exists, so each row also checks that only
            // AskYesNoCancel shows one.
            HasCancel = D->findChild<QPushButton *>(QStringLiteral("btnCancel")) != nullptr;
            Case.Answer(D);
        });
        const QString Question = QStringLiteral("File is modified, save first?");
        EXPECT_EQ(Case.Expected,
                  Case.Cancellable ? AskYesNoCancel(nullptr, Question) : AskYesNo(nullptr, Question));
        EXPECT_TRUE(Answer.Ran());
        EXPECT_EQ(Case.Cancellable, HasCancel);
    }
}

TEST(AskYesNo, question_isShownUnderTheCaptionQuestionWithYesFocused) {
    QString Caption, Text;
    bool YesIsDefaultAndFocused = false;
    ModalAnswer<TfrmAsk> Answer([&](TfrmAsk *D) {
        Caption = D->windowTitle();
        Text = Child<QPlainTextEdit>(D, "Memo1")->toPlainText();
        QPushButton *Yes = Child<QPushButton>(D, "btnYes");
        // Yes must be both the default button and the focused widget, so that Enter and a space
        // both answer Yes.
        YesIsDefaultAndFocused = Yes->isDefault() && D->focusWidget() == Yes;
        Yes->click();
    });
    AskYesNo(nullptr, QStringLiteral("Are you sure, this will delete [1,234] items?"));
    EXPECT_EQ(QStringLiteral("Question"), Caption);
    EXPECT_EQ(QStringLiteral("Are you sure, this will delete [1,234] items?"), Text);
    EXPECT_TRUE(YesIsDefaultAndFocused);
}

TEST(ShowWarning, captionAndMessage_fillWindowTitleAndBox) {
    QString Caption, Title, Text;
    bool CloseFocused = false;
    ModalAnswer<TfrmDLGWarning> Answer([&](TfrmDLGWarning *D) {
        Caption = D->windowTitle();
        Title = Child<QLabel>(D, "stTitle")->text();
        Text = Child<QPlainTextEdit>(D, "memMSG")->toPlainText();
        CloseFocused = D->focusWidget() == Child<QPushButton>(D, "btnClose");
        Child<QPushButton>(D, "btnClose")->click();
    });
    ShowWarning(nullptr, QStringLiteral("Quillet"), QStringLiteral("first line\nsecond line"));
    EXPECT_TRUE(Answer.Ran());
    EXPECT_EQ(QStringLiteral("Quillet"), Caption);
    EXPECT_EQ(QStringLiteral("Quillet"), Title);
    EXPECT_EQ(QStringLiteral("first line\nsecond line"), Text);
    EXPECT_TRUE(CloseFocused);
}

// Clicking the picture or the title closes the box the way Close does; a click in the message text
// must not. The text's viewport is the target because a QPlainTextEdit gets its mouse events
// there.
TEST(ShowWarning, clickOnPictureOrTitle_closesLikeTheCloseButton) {
    const struct {
        int Line;
        const char *What;
        std::function<QWidget *(TfrmDLGWarning *)> Target;
        bool Closes;
    } Cases[] = {
        {__LINE__, "picture", [](TfrmDLGWarning *D) -> QWidget * { return Child<QLabel>(D, "imgWarning"); },
         true},
        {__LINE__, "title", [](TfrmDLGWarning *D) -> QWidget * { return Child<QLabel>(D, "stTitle"); }, true},
        {__LINE__, "message box",
         [](TfrmDLGWarning *D) -> QWidget * { return Child<QPlainTextEdit>(D, "memMSG")->viewport(); },
         false},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(testing::Message() << "line " << Case.Line << ": " << Case.What);
        bool StillOpen = false;
        ModalAnswer<TfrmDLGWarning> Answer([&](TfrmDLGWarning *D) {
            SendClick(Case.Target(D));
            StillOpen = D->isVisible();
            // A box that stayed open is closed here so ShowWarning returns and the next row can
            // run.
            if (StillOpen) Child<QPushButton>(D, "btnClose")->click();
        });
        ShowWarning(nullptr, QStringLiteral("Morvan"), QString());
        EXPECT_TRUE(Answer.Ran());
        EXPECT_EQ(!Case.Closes, StillOpen);
    }
}

TEST(MessageBoxes, eachBox_belongsToTheWidgetItIsShownFor) {
    QWidget Owner;
    QWidget *AskOwner = nullptr, *WarningOwner = nullptr;
    {
        ModalAnswer<TfrmAsk> Answer([&](TfrmAsk *D) {
            AskOwner = D->parentWidget();
            D->close();
        });
        AskYesNo(&Owner, QStringLiteral("File is modified, save first?"));
    }
    {
        ModalAnswer<TfrmDLGWarning> Answer([&](TfrmDLGWarning *D) {
            WarningOwner = D->parentWidget();
            D->close();
        });
        ShowWarning(&Owner, QStringLiteral("Morvan"), QStringLiteral("message"));
    }
    EXPECT_EQ(&Owner, AskOwner);
    EXPECT_EQ(&Owner, WarningOwner);
}

// RunGuarded returns false when the guarded function throws. The message of a std::exception is
// shown as UTF-8 text, anything else thrown shows "Unknown error", and the box always belongs to
// the owner passed in.
TEST(RunGuarded, anException_isShownOverTheOwnerWithItsTextReadAsUtf8) {
    const struct {
        int Line;
        void (*Raise)();
        QString Text;
    } Cases[] = {
        {__LINE__, [] { throw std::runtime_error("Caf\xC3\xA9 \xE2\x80\x94 /tmp/x.zel"); },
         QString::fromUtf8("Caf\xC3\xA9 \xE2\x80\x94 /tmp/x.zel")},
        {__LINE__, [] { throw 42; }, QStringLiteral("Unknown error")},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(testing::Message() << "line " << Case.Line);
        QWidget Owner;
        QString Shown;
        QWidget *BoxOwner = nullptr;
        ModalAnswer<QMessageBox> Box([&](QMessageBox *D) {
            Shown = D->text();
            BoxOwner = D->parentWidget();
            D->accept();
        });
        EXPECT_FALSE(RunGuarded(&Owner, Case.Raise));
        EXPECT_EQ(Case.Text, Shown);
        EXPECT_EQ(&Owner, BoxOwner);
    }
}

} // namespace
