// Driving the properties dialog from tests: showing it as the active window, clicking tree nodes
// and pressing keys the way the window system delivers them (shortcuts first).
#pragma once

#include "WidgetAccess.h"
#include "uDLGProperties.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest> // declares qt_sendShortcutOverrideEvent, which offers a key to the shortcut map first
#include <QTreeWidget>

inline void ShowActive(QWidget *Window) {
    Window->show();
    Window->activateWindow();
    QElapsedTimer Clock;
    Clock.start();
    while (QApplication::activeWindow() != Window && Clock.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Presses Key with Modifiers on the focus widget of the active window.
inline void PressKey(int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier,
                     const QString &Text = QString()) {
    QWidget *Target = QApplication::focusWidget();
    if (!Target) Target = QApplication::activeWindow();
    if (!Target || qt_sendShortcutOverrideEvent(Target, 0, Key, Modifiers, Text)) return;
    QKeyEvent Press(QEvent::KeyPress, Key, Modifiers, Text);
    QApplication::sendEvent(Target, &Press);
    QKeyEvent Release(QEvent::KeyRelease, Key, Modifiers, Text);
    QApplication::sendEvent(Target, &Release);
}

inline void PressSequence(const QKeySequence &Sequence) {
    const QKeyCombination Combination = Sequence[0];
    PressKey(Combination.key(), Combination.keyboardModifiers());
}

inline void TypeText(const QString &Text) {
    for (const QChar C : Text)
        PressKey(C.toUpper().unicode(), Qt::NoModifier, QString(C));
}

inline void ClickNode(TfrmDLGProperties &Dialog, int Node) {
    QTreeWidget *Tree = Child<QTreeWidget>(Dialog, "tvProp");
    QTreeWidgetItem *Item = Tree->topLevelItem(Node);
    const QPoint At = Tree->visualItemRect(Item).center();
    QWidget *Viewport = Tree->viewport();
    const QPointF Global = Viewport->mapToGlobal(QPointF(At));
    QMouseEvent Press(QEvent::MouseButtonPress, QPointF(At), Global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(Viewport, &Press);
    QMouseEvent Release(QEvent::MouseButtonRelease, QPointF(At), Global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(Viewport, &Release);
}
