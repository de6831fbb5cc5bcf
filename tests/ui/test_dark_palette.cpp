// The dialogs under a dark desktop palette: the fixed backgrounds carry their own text colours, so
// every caption stays readable and looks as designed.
#include "WidgetAccess.h"
#include "uDLGAbout.h"
#include "uDLGEntry.h"
#include "uDLGProperties.h"
#include "uDLGSettings.h"
#include "uMain.h"
#include "uUiCommon.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// A dark palette on the whole application for the scope's life, as a dark desktop sets it.
class TDarkPalette {
public:
    // Keeps the application's palette so the destructor can put it back, and later tests do not
    // inherit the dark colours.
    TDarkPalette() : FOld(QApplication::palette()) {
        QPalette Dark;
        for (auto Role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase})
            Dark.setColor(Role, QColor(0x35, 0x35, 0x35));
        Dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
        for (auto Role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
            Dark.setColor(Role, QColor(0xee, 0xee, 0xee));
        QApplication::setPalette(Dark);
    }
    ~TDarkPalette() { QApplication::setPalette(FOld); }

private:
    QPalette FOld;
};

// The spread of grey levels inside Area of Part, as Window renders it: readable text on its
// background spans most of the range; light text on silver spans little of it.
int Contrast(QWidget *Window, QWidget *Part, const QRect &Area) {
    // Grabs the whole window and moves Area from Part's coordinates into the window's with mapTo,
    // clipped to the shot. Black text on silver spans 0 to 192, a spread of 192; text of 0xEE on
    // silver spans 192 to 238, only 46. An area entirely outside the shot leaves Darkest 255 and
    // Brightest 0, giving -255, which fails any threshold.
    const QImage Shot = Window->grab().toImage();
    const QRect InWindow = Area.translated(Part->mapTo(Window, QPoint(0, 0))).intersected(Shot.rect());
    int Darkest = 255, Brightest = 0;
    for (int Y = InWindow.top(); Y <= InWindow.bottom(); ++Y)
        for (int X = InWindow.left(); X <= InWindow.right(); ++X) {
            const int Grey = qGray(Shot.pixel(X, Y));
            Darkest = std::min(Darkest, Grey);
            Brightest = std::max(Brightest, Grey);
        }
    return Brightest - Darkest;
}

// The inside of a framed label, clear of its frame.
QRect Inside(QWidget *Label) {
    // Three pixels in from each edge, so the frame's lines do not count toward the spread.
    return Label->rect().adjusted(3, 3, -3, -3);
}

// Returns the first label whose text matches exactly. When none matches it records a non-fatal
// failure and returns null, which the caller's ASSERT_NE then stops on.
QLabel *LabelWithText(QWidget *Window, const QString &Text) {
    for (QLabel *Label : Window->findChildren<QLabel *>())
        if (Label->text() == Text) return Label;
    ADD_FAILURE() << "no label " << Text.toStdString();
    return nullptr;
}

// Minimum spread of grey levels, out of 255, that counts as readable.
constexpr int Readable = 120;

TEST(DarkPalette, everyDialogsCaptions_keepTheirContrast) {
    // Declared before the dialogs, so the dialogs are destroyed before the old palette returns.
    TDarkPalette Dark;
    TOptions Options;
    TfrmDLGProperties Properties;
    TfrmDLGSettings Settings;
    TfrmDLGEntry Entry(nullptr, Options, "user1");
    TfrmDLGAbout About;
    QTreeWidget *Tree = Child<QTreeWidget>(Properties, "tvProp");
    QCheckBox *Copy = Child<QCheckBox>(Settings, "chkCopyToRepository");
    auto *AboutText = Child<QPlainTextEdit>(About, "memAbout");
    // Each row finds its part and area through functions, which run only after the window is
    // shown, so widget lookups and item rectangles reflect a laid-out window.
    const struct {
        int line;
        const char *What;
        QWidget *Window;
        std::function<QWidget *()> Part;
        std::function<QRect(QWidget *)> Area;
    } cases[] = {
        {__LINE__, "Properties row caption", &Properties,
         [&] { return LabelWithText(&Properties, QStringLiteral("Title : ")); }, Inside},
        {__LINE__, "Properties tree node", &Properties, [&] { return Tree->viewport(); },
         [&](QWidget *) {
             // The second top-level node; the area skips its icon plus 8 pixels and trims 2 at top
             // and bottom, so only the caption text and its background are measured.
             const QRect Node = Tree->visualItemRect(Tree->topLevelItem(1));
             return Node.adjusted(Tree->iconSize().width() + 8, 2, 0, -2);
         }},
        {__LINE__, "Settings row caption", &Settings,
         [&] { return LabelWithText(&Settings, QStringLiteral("Local Repository : ")); }, Inside},
        {__LINE__, "Settings check box", &Settings, [&] { return Copy; },
         [](QWidget *Box) { return Box->rect().adjusted(24, 0, 0, 0); }},
        {__LINE__, "entry row caption", &Entry,
         [&] { return LabelWithText(&Entry, QStringLiteral("Title : ")); }, Inside},
        {__LINE__, "About notice", &About, [&] { return Child<QLabel>(About, "lblNotice"); },
         [](QWidget *Label) { return Label->rect(); }},
        {__LINE__, "About name", &About, [&] { return Child<QLabel>(About, "lblName"); },
         [](QWidget *Label) { return Label->rect(); }},
        {__LINE__, "About text", &About, [&] { return AboutText->viewport(); },
         [](QWidget *View) { return QRect(0, 0, View->width(), 40); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line << ": " << c.What);
        // The window is shown and pending events are processed before grabbing, so layout and
        // styling are applied; it is hidden again so only one window is up per row.
        c.Window->show();
        QApplication::processEvents();
        QWidget *Part = c.Part();
        ASSERT_NE(nullptr, Part);
        EXPECT_GE(Contrast(c.Window, Part, c.Area(Part)), Readable);
        c.Window->hide();
    }
}

// The dialogs set these colours themselves, so they must hold even when the application palette is
// dark: silver window and tree base with black text, and a white About window.
TEST(DarkPalette, fixedBackgrounds_stayAsDesigned) {
    TDarkPalette Dark;
    TfrmDLGProperties Properties;
    TfrmDLGAbout About;
    const QColor Silver(0xC0, 0xC0, 0xC0);
    EXPECT_EQ(Silver, Properties.palette().color(QPalette::Window));
    EXPECT_EQ(Silver, Child<QTreeWidget>(Properties, "tvProp")->palette().color(QPalette::Base));
    EXPECT_EQ(QColor(Qt::black), Properties.palette().color(QPalette::WindowText));
    EXPECT_EQ(QColor(Qt::white), About.palette().color(QPalette::Window));
    // Fields keep the desktop's own colours: their text stays readable on their own background.
    EXPECT_EQ(QApplication::palette().color(QPalette::Text),
              Child<QLineEdit>(Properties, "txtTitle")->palette().color(QPalette::Text));
}

} // namespace
