#include "uRibbon.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

TRibbonGroup::TRibbonGroup(const QString &Caption, QWidget *Parent) : QWidget(Parent) {
    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(4, 2, 4, 1);
    Layout->setSpacing(0);
    FButtons = new QHBoxLayout;
    FButtons->setSpacing(2);
    Layout->addLayout(FButtons, 1);
    FCaption = new QLabel(Caption, this);
    FCaption->setObjectName(QStringLiteral("ribbonGroupCaption"));
    FCaption->setAlignment(Qt::AlignCenter);
    Layout->addWidget(FCaption);
}

QToolButton *TRibbonGroup::AddLargeButton(QAction *Action) {
    auto *Button = new QToolButton(this);
    Button->setDefaultAction(Action);
    Button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Button->setIconSize(QSize(TRibbon::IconSize, TRibbon::IconSize));
    Button->setAutoRaise(true);
    Button->setFocusPolicy(Qt::NoFocus);
    FButtons->addWidget(Button, 0, Qt::AlignTop);
    return Button;
}

QToolButton *TRibbonGroup::AddLargeButton(QAction *Action, QMenu *DropDown) {
    QToolButton *Button = AddLargeButton(Action);
    Button->setMenu(DropDown);
    Button->setPopupMode(QToolButton::MenuButtonPopup);
    return Button;
}

QString TRibbonGroup::Caption() const {
    return FCaption->text();
}

QList<QToolButton *> TRibbonGroup::Buttons() const {
    return findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
}

TRibbon::TRibbon(QWidget *Parent) : QWidget(Parent) {
    setFixedHeight(Height);
    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);

    auto *TabRow = new QHBoxLayout;
    TabRow->setSpacing(0);
    FMenuButton = new QToolButton(this);
    FMenuButton->setObjectName(QStringLiteral("ribbonMenuButton"));
    FMenuButton->setText(QStringLiteral("Menu"));
    FMenuButton->setPopupMode(QToolButton::InstantPopup);
    TabRow->addWidget(FMenuButton);
    FTabBar = new QTabBar(this);
    FTabBar->setDrawBase(false);
    TabRow->addWidget(FTabBar);
    TabRow->addStretch(1);
    Layout->addLayout(TabRow);

    FPages = new QStackedWidget(this);
    Layout->addWidget(FPages, 1);
    connect(FTabBar, &QTabBar::currentChanged, FPages, &QStackedWidget::setCurrentIndex);
}

void TRibbon::SetMainMenu(QMenu *Menu) {
    FMenuButton->setMenu(Menu);
}

QToolButton *TRibbon::MenuButton() const {
    return FMenuButton;
}

QTabBar *TRibbon::TabBar() const {
    return FTabBar;
}

void TRibbon::AddTab(const QString &Caption) {
    auto *Page = new QWidget(FPages);
    auto *Row = new QHBoxLayout(Page);
    Row->setContentsMargins(2, 2, 2, 2);
    Row->setSpacing(0);
    Row->addStretch(1);
    FPages->addWidget(Page);
    FTabBar->addTab(Caption);
}

TRibbonGroup *TRibbon::AddGroup(const QString &Caption) {
    if (FPages->count() == 0) AddTab(QStringLiteral("General"));
    QWidget *Page = FPages->widget(FPages->count() - 1);
    auto *Row = static_cast<QHBoxLayout *>(Page->layout());
    // The row ends in a stretch; groups go before it, a separator after each.
    const int At = Row->count() - 1;
    auto *Group = new TRibbonGroup(Caption, Page);
    auto *Separator = new QFrame(Page);
    Separator->setFrameShape(QFrame::VLine);
    Separator->setFrameShadow(QFrame::Sunken);
    Row->insertWidget(At, Group);
    Row->insertWidget(At + 1, Separator);
    return Group;
}

QList<TRibbonGroup *> TRibbon::Groups(int TabIndex) const {
    QWidget *Page = FPages->widget(TabIndex);
    if (!Page) return {};
    return Page->findChildren<TRibbonGroup *>(QString(), Qt::FindDirectChildrenOnly);
}
