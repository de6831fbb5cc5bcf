// The warning box and the yes/no question: their texts, results and ways of closing.
#include "ModalHelper.h"
#include "test_dialogs_helpers.h"
#include "uAsk.h"
#include "uWarning.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

void SendKey(QWidget *Widget, int Key) {
    QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier);
    QApplication::sendEvent(Widget, &Press);
}

TEST(AskYesNo, eachWayOfAnswering_givesItsModalResult) {
    const struct {
        int Line;
        const char *How;
        std::function<void(TfrmAsk *)> Answer;
        int Expected;
    } Cases[] = {
        {__LINE__, "Yes button", [](TfrmAsk *D) { D->btnYes->click(); }, 6},
        {__LINE__, "Enter presses the default Yes", [](TfrmAsk *D) { SendKey(D, Qt::Key_Return); }, 6},
        {__LINE__, "No button", [](TfrmAsk *D) { D->btnNo->click(); }, 7},
        {__LINE__, "Esc answers No", [](TfrmAsk *D) { SendKey(D, Qt::Key_Escape); }, 7},
        {__LINE__, "close box", [](TfrmAsk *D) { D->close(); }, 2},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(testing::Message() << "line " << Case.Line << ": " << Case.How);
        ModalAnswer<TfrmAsk> Answer(Case.Answer);
        EXPECT_EQ(Case.Expected, AskYesNo(QStringLiteral("File is modified, save first?")));
        EXPECT_TRUE(Answer.Ran());
    }
}

TEST(AskYesNo, question_isShownUnderTheCaptionQuestionWithYesFocused) {
    QString Caption, Text;
    bool YesIsDefaultAndFocused = false;
    ModalAnswer<TfrmAsk> Answer([&](TfrmAsk *D) {
        Caption = D->windowTitle();
        Text = D->Memo1->toPlainText();
        YesIsDefaultAndFocused = D->btnYes->isDefault() && D->focusWidget() == D->btnYes;
        D->btnYes->click();
    });
    AskYesNo(QStringLiteral("Are you sure, this will delete [1,234] items?"));
    EXPECT_EQ(QStringLiteral("Question"), Caption);
    EXPECT_EQ(QStringLiteral("Are you sure, this will delete [1,234] items?"), Text);
    EXPECT_TRUE(YesIsDefaultAndFocused);
}

TEST(ShowWarning, captionAndMessage_fillWindowTitleAndBox) {
    QString Caption, Title, Text;
    bool CloseFocused = false;
    ModalAnswer<TfrmDLGWarning> Answer([&](TfrmDLGWarning *D) {
        Caption = D->windowTitle();
        Title = D->stTitle->text();
        Text = D->memMSG->toPlainText();
        CloseFocused = D->focusWidget() == D->btnClose;
        D->btnClose->click();
    });
    ShowWarning(QStringLiteral("Quillet"), QStringLiteral("first line\nsecond line"));
    EXPECT_TRUE(Answer.Ran());
    EXPECT_EQ(QStringLiteral("Quillet"), Caption);
    EXPECT_EQ(QStringLiteral("Quillet"), Title);
    EXPECT_EQ(QStringLiteral("first line\nsecond line"), Text);
    EXPECT_TRUE(CloseFocused);
}

TEST(ShowWarning, clickOnPictureOrTitle_closesLikeTheCloseButton) {
    const struct {
        int Line;
        const char *What;
        std::function<QWidget *(TfrmDLGWarning *)> Target;
        bool Closes;
    } Cases[] = {
        {__LINE__, "picture", [](TfrmDLGWarning *D) -> QWidget * { return D->imgWarning; }, true},
        {__LINE__, "title", [](TfrmDLGWarning *D) -> QWidget * { return D->stTitle; }, true},
        {__LINE__, "message box", [](TfrmDLGWarning *D) -> QWidget * { return D->memMSG->viewport(); },
         false},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(testing::Message() << "line " << Case.Line << ": " << Case.What);
        bool StillOpen = false;
        ModalAnswer<TfrmDLGWarning> Answer([&](TfrmDLGWarning *D) {
            SendClick(Case.Target(D));
            StillOpen = D->isVisible();
            if (StillOpen) D->btnClose->click();
        });
        ShowWarning(QStringLiteral("Morvan"), QString());
        EXPECT_TRUE(Answer.Ran());
        EXPECT_EQ(!Case.Closes, StillOpen);
    }
}

} // namespace
