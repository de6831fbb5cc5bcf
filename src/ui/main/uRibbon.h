// The window's ribbon: a tab bar with a "Menu" button, and per tab a row of captioned groups of
// large buttons (text under a 32-pixel icon).
#pragma once

#include <QWidget>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;

// A captioned group of large buttons.
class TRibbonGroup : public QWidget {
    Q_OBJECT
public:
    explicit TRibbonGroup(const QString &Caption, QWidget *Parent = nullptr);
    // A button showing Action's text under its icon; clicking it triggers Action.
    QToolButton *AddLargeButton(QAction *Action);
    // As above, with a drop-down arrow that opens DropDown; the button itself still runs Action.
    QToolButton *AddLargeButton(QAction *Action, QMenu *DropDown);
    QString Caption() const;
    QList<QToolButton *> Buttons() const;

private:
    QHBoxLayout *FButtons;
    QLabel *FCaption;
};

// 112 px high, across the window. Its parts are named "ribbonMenuButton", "ribbonTabBar" and
// "ribbonPages".
class TRibbon : public QWidget {
    Q_OBJECT
public:
    static constexpr int Height = 112;
    static constexpr int IconSize = 32;

    explicit TRibbon(QWidget *Parent = nullptr);
    // The "Menu" button at the left drops Menu down.
    void SetMainMenu(QMenu *Menu);
    void AddTab(const QString &Caption);
    // Adds a group to the last tab (a tab "General" is made when there is none yet).
    TRibbonGroup *AddGroup(const QString &Caption);
    QList<TRibbonGroup *> Groups(int TabIndex) const;

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    static QString StyleSheet();

    QToolButton *FMenuButton;
    QTabBar *FTabBar;
    QStackedWidget *FPages;
};
