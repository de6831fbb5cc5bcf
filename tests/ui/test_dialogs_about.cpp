// The about box: its caption and its link labels.
#include "ModalHelper.h"
#include "WidgetAccess.h"
#include "test_dialogs_helpers.h"
#include "uDLGAbout.h"

#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Gathers the four link labels by their object names in a fixed order, so both tests below check
// every link the same way.
QList<TLinkLabel *> Links(TfrmDLGAbout &D) {
    QList<TLinkLabel *> Result;
    for (const char *Name : {"lblMaker", "lblOnline", "lblDonate", "lblSponsor"})
        Result << Child<TLinkLabel>(D, Name);
    return Result;
}

TEST(AboutDialog, linkClick_opensItsURLAndLeavesTheBoxOpen) {
    // While the catcher lives it receives every https URL handed to the desktop, so a press on a
    // link is recorded instead of opening a browser.
    TUrlCatcher Catcher(QStringLiteral("https"));
    TfrmDLGAbout D;
    EXPECT_TRUE(D.windowTitle().startsWith(QStringLiteral("About Quillet :: ")));
    EXPECT_EQ(QStringLiteral("Quillet Online - Click Here"), Child<TLinkLabel>(D, "lblOnline")->text());
    D.show();
    for (TLinkLabel *Link : Links(D)) {
        SCOPED_TRACE(Link->text().toStdString());
        // Cleared for each link, so the size check counts only the URL that this one press
        // produced.
        Catcher.Urls.clear();
        SendMouse(Link, QEvent::MouseButtonPress);
        ASSERT_EQ(1, Catcher.Urls.size());
        // The tooltip must name exactly the URL the press opens.
        EXPECT_EQ(Link->toolTip(), Catcher.Urls[0].toString());
        EXPECT_TRUE(Catcher.Urls[0].toString().startsWith(QStringLiteral("https://example.org/")));
        EXPECT_TRUE(D.isVisible());
    }
}

TEST(AboutDialog, hover_stylesOnlyThatLinkAndLeavingRestoresIt) {
    TfrmDLGAbout D;
    TLinkLabel *Donate = Child<TLinkLabel>(D, "lblDonate");
    const QFont Normal = Donate->font();
    // Only the Donate label receives the enter event, so every other link must keep its normal
    // font while Donate turns bold and italic.
    QEnterEvent Enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(Donate, &Enter);
    for (TLinkLabel *Link : Links(D)) {
        SCOPED_TRACE(Link->text().toStdString());
        const bool Hovered = Link == Donate;
        EXPECT_EQ(Hovered, Link->font().bold());
        EXPECT_EQ(Hovered, Link->font().italic());
        EXPECT_TRUE(Link->font().underline());
    }
    QEvent Leave(QEvent::Leave);
    QApplication::sendEvent(Donate, &Leave);
    // Leaving must give back the very font read before the hover; the underline is present in both
    // states.
    EXPECT_EQ(Normal, Donate->font());
    EXPECT_TRUE(Donate->font().underline());
}

TEST(AboutDialog, okIsTheDefaultButtonAndTheVersionIsShown) {
    // ShowAbout runs the box modally, so the checks and the OK click run inside the answer; Ran
    // confirms the box did appear.
    ModalAnswer<TfrmDLGAbout> Answer([](TfrmDLGAbout *D) {
        EXPECT_EQ(QStringLiteral("Version " ZEL_VERSION), Child<QLabel>(D, "lblVersion")->text());
        EXPECT_TRUE(Child<QPushButton>(D, "btnOK")->isDefault());
        Child<QPushButton>(D, "btnOK")->click();
    });
    ShowAbout(nullptr);
    EXPECT_TRUE(Answer.Ran());
}

} // namespace
