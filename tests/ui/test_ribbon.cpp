// The ribbon's structure and menus, and that every picture the window asks for exists.
#include "WidgetAccess.h"
#include "uPictures.h"
#include "uRibbon.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Lets a failed size comparison print the sizes instead of their bytes.
static void PrintTo(const QSize &Size, std::ostream *Out) {
    *Out << Size.width() << "x" << Size.height();
}

namespace {

// Counts how often Menu drops down, closing it at once so the popup's own event loop ends.
struct TMenuWatch {
    // The close is queued with a zero timer because aboutToShow fires before the popup starts. The
    // queued close then runs inside the popup's loop and ends it, so the test never blocks.
    explicit TMenuWatch(QMenu *Menu) {
        // The menu is the connection's context object, so the connection ends when the menu is
        // destroyed.
        QObject::connect(Menu, &QMenu::aboutToShow, Menu, [this, Menu] {
            ++Shown;
            QTimer::singleShot(0, Menu, &QMenu::close);
        });
    }
    int Shown = 0;
};

// Sends a press and then a release straight to Widget at a widget-local point, with the matching
// global position, without going through the window system.
void PressAt(QWidget *Widget, QPoint At) {
    QMouseEvent Press(QEvent::MouseButtonPress, At, Widget->mapToGlobal(At), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(Widget, &Press);
    QMouseEvent Release(QEvent::MouseButtonRelease, At, Widget->mapToGlobal(At), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(Widget, &Release);
}

// Lists the command pictures the picture tests walk; a picture value missing from this list is
// never checked.
const TCommandPicture EveryCommandPicture[] = {
    TCommandPicture::Exit,       TCommandPicture::Settings,   TCommandPicture::New,
    TCommandPicture::Open,       TCommandPicture::Save,       TCommandPicture::SaveAs,
    TCommandPicture::Add,        TCommandPicture::Edit,       TCommandPicture::Delete,
    TCommandPicture::CheckFiles, TCommandPicture::RecentFile, TCommandPicture::Properties,
    TCommandPicture::About,      TCommandPicture::Undo,       TCommandPicture::Redo,
    TCommandPicture::Find,       TCommandPicture::Publish,    TCommandPicture::PublishTargets,
    TCommandPicture::CheckLinks,
};

// Collects button captions in the group's order so they can be compared in one expectation.
QStringList Texts(const QList<QToolButton *> &Buttons) {
    QStringList Result;
    for (QToolButton *Button : Buttons)
        Result << Button->text();
    return Result;
}

} // namespace

TEST(Ribbon, groupsAndButtons_showCaptionsInOrderWithLargeIcons) {
    QWidget Owner;
    TRibbon Ribbon(&Owner);
    Ribbon.AddTab(QStringLiteral("General"));
    TRibbonGroup *File = Ribbon.AddGroup(QStringLiteral("File"));
    File->AddLargeButton(new QAction(CommandPicture(TCommandPicture::New), QStringLiteral("New"), &Owner));
    File->AddLargeButton(
        new QAction(CommandPicture(TCommandPicture::SaveAs), QStringLiteral("Save As..."), &Owner));
    TRibbonGroup *Help = Ribbon.AddGroup(QStringLiteral("Help"));
    Help->AddLargeButton(
        new QAction(CommandPicture(TCommandPicture::About), QStringLiteral("About"), &Owner));

    // With large buttons, the ribbon is expected to be 112 pixels high.
    EXPECT_EQ(112, Ribbon.height());
    QTabBar *Tabs = Child<QTabBar>(Ribbon, "ribbonTabBar");
    ASSERT_EQ(1, Tabs->count());
    EXPECT_EQ(QStringLiteral("General"), Tabs->tabText(0));
    // Groups(0) returns the groups on the first tab in the order they were added.
    const QList<TRibbonGroup *> Groups = Ribbon.Groups(0);
    ASSERT_EQ(2, Groups.size());
    EXPECT_EQ(QStringLiteral("File"), Groups[0]->Caption());
    EXPECT_EQ(QStringLiteral("Help"), Groups[1]->Caption());
    // The ellipsis of "Save As..." stays on the button.
    EXPECT_EQ((QStringList{QStringLiteral("New"), QStringLiteral("Save As...")}), Texts(File->Buttons()));
    // Each large button puts its caption under a 32x32 icon.
    for (QToolButton *Button : File->Buttons()) {
        EXPECT_EQ(Qt::ToolButtonTextUnderIcon, Button->toolButtonStyle());
        EXPECT_EQ(QSize(32, 32), Button->iconSize());
    }
}

TEST(Ribbon, groupWithoutTab_goesOnAGeneralTab) {
    TRibbon Ribbon;
    // The group is added before any tab exists, so the ribbon must create a General tab to hold
    // it.
    Ribbon.AddGroup(QStringLiteral("Tools"));
    QTabBar *Tabs = Child<QTabBar>(Ribbon, "ribbonTabBar");
    ASSERT_EQ(1, Tabs->count());
    EXPECT_EQ(QStringLiteral("General"), Tabs->tabText(0));
    EXPECT_EQ(1, Ribbon.Groups(0).size());
}

TEST(Ribbon, dropDownButton_arrowOpensMenuAndBodyRunsAction) {
    QWidget Owner;
    TRibbon Ribbon(&Owner);
    Ribbon.AddTab(QStringLiteral("General"));
    auto *Open = new QAction(CommandPicture(TCommandPicture::Open), QStringLiteral("Open"), &Owner);
    auto *Recent = new QMenu(&Owner);
    Recent->addAction(CommandPicture(TCommandPicture::RecentFile), QStringLiteral("demo.zel"));
    QToolButton *Button = Ribbon.AddGroup(QStringLiteral("File"))->AddLargeButton(Open, Recent);
    // The owner is shown so the button has its laid-out size and its menu can pop up.
    Owner.show();
    int Runs = 0;
    QObject::connect(Open, &QAction::triggered, [&Runs] { ++Runs; });
    TMenuWatch Watch(Recent);

    EXPECT_EQ(Recent, Button->menu());
    // A press 3 pixels from the right edge is expected to hit the drop-down arrow, which opens the
    // menu without running the action.
    PressAt(Button, QPoint(Button->width() - 3, Button->height() / 2));
    EXPECT_EQ(1, Watch.Shown);
    EXPECT_EQ(0, Runs);

    // A press at a third of the width hits the body, which runs the action once and leaves the
    // menu unopened.
    PressAt(Button, QPoint(Button->width() / 3, Button->height() / 2));
    EXPECT_EQ(1, Runs);
    EXPECT_EQ(1, Watch.Shown);
}

TEST(Ribbon, menuButton_dropsTheMainMenu) {
    QWidget Owner;
    TRibbon Ribbon(&Owner);
    auto *MainMenu = new QMenu(&Owner);
    MainMenu->addAction(QStringLiteral("New"));
    Ribbon.SetMainMenu(MainMenu);
    Owner.show();
    TMenuWatch Watch(MainMenu);

    QToolButton *MenuButton = Child<QToolButton>(Ribbon, "ribbonMenuButton");
    EXPECT_EQ(QStringLiteral("Menu"), MenuButton->text());
    // Clicking the Menu button must drop the menu given to SetMainMenu.
    MenuButton->click();
    EXPECT_EQ(1, Watch.Shown);
}

// Each bundled picture must give a pixmap of exactly the requested size at 16, 22, 32 and 64. A
// missing file, or one available only smaller, fails this check.
TEST(Pictures, bundledPictures_renderSharpAtListMenuAndButtonSize) {
    struct Case {
        int line;
        QString what;
        QIcon icon;
    };
    std::vector<Case> cases = {
        {__LINE__, QStringLiteral("program"), ProgramPicture()},
        {__LINE__, QStringLiteral("Morvan script"), EntryKindPicture(TEntryIcon::MorvanScript)},
        {__LINE__, QStringLiteral("VEXA project"), EntryKindPicture(TEntryIcon::VexaProject)},
        {__LINE__, QStringLiteral("zip archive"), EntryKindPicture(TEntryIcon::ZipArchive)},
    };
    // Checked apart from the themed lookup, whose theme would hide a missing bundled file.
    for (TCommandPicture Picture : EveryCommandPicture)
        cases.push_back({__LINE__, QStringLiteral("command %1").arg(static_cast<int>(Picture)),
                         BundledCommandPicture(Picture)});
    for (const Case &C : cases) {
        SCOPED_TRACE(C.line);
        // Both the line and the name are traced, because every command case shares one line and
        // differs only by its number.
        SCOPED_TRACE(C.what.toStdString());
        for (int Size : {16, 22, 32, 64})
            EXPECT_EQ(QSize(Size, Size), C.icon.pixmap(Size).size());
    }
}

TEST(Pictures, everyCommandPicture_loadsAtMenuAndButtonSize) {
    // A desktop theme may serve a smaller bitmap, so only presence is certain here.
    for (TCommandPicture Command : EveryCommandPicture) {
        SCOPED_TRACE(static_cast<int>(Command));
        // Goes through CommandPicture, the lookup the window itself uses, which may draw on the
        // desktop theme.
        const QIcon Picture = CommandPicture(Command);
        ASSERT_FALSE(Picture.isNull());
        // Only non-null pixmaps at 22 and 32 are required here, since a theme may supply a smaller
        // size.
        for (int Size : {22, 32})
            EXPECT_FALSE(Picture.pixmap(Size).isNull()) << Size;
    }
}

TEST(Pictures, numbersWithoutPicture_giveNullIcons) {
    // Number -1, numbers 10 and 11, and one past CheckLinks must each give a null icon rather than
    // some other picture.
    for (int Number : {-1, 10, 11, static_cast<int>(TCommandPicture::CheckLinks) + 1})
        EXPECT_TRUE(CommandPicture(static_cast<TCommandPicture>(Number)).isNull()) << Number;
    // Numbers -1 and 3 must likewise give null entry-kind icons.
    for (int Kind : {-1, 3})
        EXPECT_TRUE(EntryKindPicture(static_cast<TEntryIcon>(Kind)).isNull()) << Kind;
}
