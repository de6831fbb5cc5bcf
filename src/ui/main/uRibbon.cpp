/*
 * Builds a ribbon bar: a row with a menu button and a tab bar, above a stack of pages, each page
 * being a horizontal row of captioned groups of large tool buttons with vertical lines between
 * them. TRibbon keeps the tab bar and the page stack in step by index, so tabs have to be added
 * through AddTab, and AddGroup always fills the last page added. TRibbonGroup lays its buttons out
 * side by side over a centred caption, and each button takes its text, icon and click from the
 * QAction it is given. The look comes from a style sheet keyed on object names, plus a custom
 * paint of the background.
 */
#include "uRibbon.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

// The buttons sit in a row with stretch factor 1 above the caption, so any spare height goes to
// the button row and the caption stays at the bottom.
TRibbonGroup::TRibbonGroup(const QString &Caption, QWidget *Parent) : QWidget(Parent) {
    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(4, 2, 4, 1);
    Layout->setSpacing(0);
    FButtons = new QHBoxLayout;
    FButtons->setSpacing(2);
    Layout->addLayout(FButtons, 1);
    FCaption = new QLabel(Caption, this);
    // The style sheet in TRibbon::StyleSheet selects on this object name, so renaming it loses the
    // caption colour.
    FCaption->setObjectName(QStringLiteral("ribbonGroupCaption"));
    FCaption->setAlignment(Qt::AlignCenter);
    Layout->addWidget(FCaption);
}

QToolButton *TRibbonGroup::AddLargeButton(QAction *Action) {
    // A tool button shows the icon text, which drops a trailing "..."; the ribbon shows the caption.
    if (Action->iconText() != Action->text() && Action->text().endsWith(QStringLiteral("...")))
        Action->setIconText(Action->text());
    // The button is parented to the group, and Buttons() finds it by that parentage.
    auto *Button = new QToolButton(this);
    Button->setDefaultAction(Action);
    Button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Button->setIconSize(QSize(TRibbon::IconSize, TRibbon::IconSize));
    Button->setAutoRaise(true);
    // Reachable with Tab, so every command can be found without the mouse.
    Button->setFocusPolicy(Qt::TabFocus);
    // AlignTop lines up buttons of differing heights at their tops instead of centring them in the
    // row.
    FButtons->addWidget(Button, 0, Qt::AlignTop);
    return Button;
}

// With MenuButtonPopup the button has two parts: a click on its face triggers Action, and only the
// arrow opens DropDown.
QToolButton *TRibbonGroup::AddLargeButton(QAction *Action, QMenu *DropDown) {
    QToolButton *Button = AddLargeButton(Action);
    Button->setMenu(DropDown);
    Button->setPopupMode(QToolButton::MenuButtonPopup);
    return Button;
}

QString TRibbonGroup::Caption() const {
    return FCaption->text();
}

// Finds the buttons by parentage rather than through the layout, which works because
// AddLargeButton parents each button to the group.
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
    // InstantPopup makes a click anywhere on the button open the menu given to SetMainMenu; until
    // then the button has no menu.
    FMenuButton = new QToolButton(this);
    FMenuButton->setObjectName(QStringLiteral("ribbonMenuButton"));
    FMenuButton->setText(QStringLiteral("Menu"));
    FMenuButton->setPopupMode(QToolButton::InstantPopup);
    FMenuButton->setFocusPolicy(Qt::TabFocus);
    TabRow->addWidget(FMenuButton);
    FTabBar = new QTabBar(this);
    FTabBar->setObjectName(QStringLiteral("ribbonTabBar"));
    FTabBar->setDrawBase(false);
    TabRow->addWidget(FTabBar);
    // The trailing stretch keeps the menu button and the tabs packed at the left.
    TabRow->addStretch(1);
    Layout->addLayout(TabRow);

    FPages = new QStackedWidget(this);
    FPages->setObjectName(QStringLiteral("ribbonPages"));
    // A window narrower than every group cuts the last ones off instead of refusing to shrink; their
    // commands keep their keys and menus.
    FPages->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Layout->addWidget(FPages, 1);
    // Tab index and page index are treated as the same, which holds only while AddTab adds a page
    // and a tab together.
    connect(FTabBar, &QTabBar::currentChanged, FPages, &QStackedWidget::setCurrentIndex);
    // The sheet is set on the ribbon itself, so its rules cascade to every child, including groups
    // and separators added later.
    setStyleSheet(StyleSheet());
}

// Each selector names an object name set in this file, or the TRibbonGroup type, so renaming
// either leaves that part unstyled; the menu-indicator rule hides the arrow Qt would draw on an
// InstantPopup button.
QString TRibbon::StyleSheet() {
    return QStringLiteral(
        "QToolButton#ribbonMenuButton { background: #2f64a8; color: white; border: 1px solid #1d3f6e;"
        "  border-bottom: none; border-top-left-radius: 3px; border-top-right-radius: 3px;"
        "  padding: 3px 14px; margin: 3px 2px 0 3px; }"
        "QToolButton#ribbonMenuButton:hover { background: #3a78c9; }"
        "QToolButton#ribbonMenuButton:pressed { background: #234f8a; }"
        "QToolButton#ribbonMenuButton::menu-indicator { image: none; width: 0; }"
        "QTabBar::tab { color: #1d3f6e; padding: 3px 16px; margin-top: 3px; border: 1px solid transparent;"
        "  border-bottom: none; }"
        "QTabBar::tab:selected { background: #f8fafc; border-color: #a9b6c4;"
        "  border-top-left-radius: 3px; border-top-right-radius: 3px; }"
        "QTabBar::tab:!selected:hover { background: #eef2f6; }"
        // The background is painted light whatever the desktop's colours, so the texts stay dark.
        "TRibbonGroup QToolButton { color: #1f2d3d; }"
        "QLabel#ribbonGroupCaption { color: #4e5d70; }"
        "QFrame#ribbonSeparator { color: #c3ccd6; margin: 4px 0 4px 0; }");
}

void TRibbon::paintEvent(QPaintEvent *) {
    QPainter Painter(this);
    // The pages' top edge splits the widget: above it the tab row gets a flat fill, below it the
    // panel gets a vertical gradient, and lines are drawn just above that edge and along the
    // bottom row. Reading the edge from the layout keeps the split right if the tab row's height
    // changes.
    const int PanelTop = FPages->geometry().top();
    Painter.fillRect(QRect(0, 0, width(), PanelTop), QColor(0xdd, 0xe3, 0xea));
    QLinearGradient Panel(0, PanelTop, 0, height());
    Panel.setColorAt(0, QColor(0xf8, 0xfa, 0xfc));
    Panel.setColorAt(1, QColor(0xe6, 0xeb, 0xf1));
    Painter.fillRect(QRect(0, PanelTop, width(), height() - PanelTop), Panel);
    Painter.setPen(QColor(0xa9, 0xb6, 0xc4));
    Painter.drawLine(0, PanelTop - 1, width(), PanelTop - 1);
    Painter.drawLine(0, height() - 1, width(), height() - 1);
}

void TRibbon::SetMainMenu(QMenu *Menu) {
    FMenuButton->setMenu(Menu);
}

void TRibbon::AddTab(const QString &Caption) {
    // A new row holds only a stretch, and AddGroup relies on this to place groups before it.
    auto *Page = new QWidget(FPages);
    auto *Row = new QHBoxLayout(Page);
    Row->setContentsMargins(2, 2, 2, 2);
    Row->setSpacing(0);
    Row->addStretch(1);
    // The page goes in before the tab: adding the first tab emits currentChanged(0), and the stack
    // must already hold page 0 at that point.
    FPages->addWidget(Page);
    FTabBar->addTab(Caption);
}

TRibbonGroup *TRibbon::AddGroup(const QString &Caption) {
    if (FPages->count() == 0) AddTab(QStringLiteral("General"));
    QWidget *Page = FPages->widget(FPages->count() - 1);
    // The static_cast is sound only because AddTab builds every page with a QHBoxLayout.
    auto *Row = static_cast<QHBoxLayout *>(Page->layout());
    // The row ends in a stretch; groups go before it, a separator after each.
    const int At = Row->count() - 1;
    auto *Group = new TRibbonGroup(Caption, Page);
    auto *Separator = new QFrame(Page);
    Separator->setObjectName(QStringLiteral("ribbonSeparator"));
    Separator->setFrameShape(QFrame::VLine);
    Separator->setFrameShadow(QFrame::Plain);
    Row->insertWidget(At, Group);
    Row->insertWidget(At + 1, Separator);
    return Group;
}

// An index out of range finds no page and gives an empty list; separators are QFrames, so they are
// never returned.
QList<TRibbonGroup *> TRibbon::Groups(int TabIndex) const {
    QWidget *Page = FPages->widget(TabIndex);
    if (!Page) return {};
    return Page->findChildren<TRibbonGroup *>(QString(), Qt::FindDirectChildrenOnly);
}
