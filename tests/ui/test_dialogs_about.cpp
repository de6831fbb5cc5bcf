// The about box: its caption and its link labels.
#include "ModalHelper.h"
#include "test_dialogs_helpers.h"
#include "uDLGAbout.h"

#include <QEnterEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

QList<TLinkLabel *> Links(TfrmDLGAbout &D) {
    return {D.lblMaker, D.lblOnline, D.lblDonate, D.lblSponsor};
}

TEST(AboutDialog, linkClick_opensItsURLAndLeavesTheBoxOpen) {
    TUrlCatcher Catcher(QStringLiteral("https"));
    TfrmDLGAbout D;
    EXPECT_TRUE(D.windowTitle().startsWith(QStringLiteral("About Quillet :: ")));
    EXPECT_EQ(QStringLiteral("Quillet Online - Click Here"), D.lblOnline->text());
    D.show();
    for (TLinkLabel *Link : Links(D)) {
        SCOPED_TRACE(Link->text().toStdString());
        Catcher.Urls.clear();
        SendMouse(Link, QEvent::MouseButtonPress);
        ASSERT_EQ(1, Catcher.Urls.size());
        EXPECT_EQ(Link->toolTip(), Catcher.Urls[0].toString());
        EXPECT_TRUE(Catcher.Urls[0].toString().startsWith(QStringLiteral("https://example.org/")));
        EXPECT_TRUE(D.isVisible());
    }
}

TEST(AboutDialog, hover_stylesOnlyThatLinkAndLeavingRestoresIt) {
    TfrmDLGAbout D;
    const QFont Normal = D.lblDonate->font();
    QEnterEvent Enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(D.lblDonate, &Enter);
    for (TLinkLabel *Link : Links(D)) {
        SCOPED_TRACE(Link->text().toStdString());
        const bool Hovered = Link == D.lblDonate;
        EXPECT_EQ(Hovered, Link->font().bold());
        EXPECT_EQ(Hovered, Link->font().italic());
        EXPECT_TRUE(Link->font().underline());
    }
    QEvent Leave(QEvent::Leave);
    QApplication::sendEvent(D.lblDonate, &Leave);
    EXPECT_EQ(Normal, D.lblDonate->font());
    EXPECT_TRUE(D.lblDonate->font().underline());
}

TEST(AboutDialog, okIsTheDefaultButton) {
    ModalAnswer<TfrmDLGAbout> Answer([](TfrmDLGAbout *D) {
        EXPECT_TRUE(D->btnOK->isDefault());
        D->btnOK->click();
    });
    ShowAbout(nullptr);
    EXPECT_TRUE(Answer.Ran());
}

} // namespace
