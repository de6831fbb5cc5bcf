// The framed, bold, right-aligned row captions that the entry and settings dialogs share.
#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QLabel;
class QWidget;

constexpr int RowLabelWidth = 160;

// The face of buttons and framed captions in the dialogs' designed look.
extern const QColor ButtonFace;

// A caption of RowLabelWidth pixels on ButtonFace; Height 0 leaves the height free.
QLabel *NewRowLabel(const QString &Text, int Height, QWidget *Parent);

// Shrinks the captions' font, all alike, until the widest fits its label: the width is fixed, the
// desktop's font is not.
void FitRowLabels(const QList<QLabel *> &Labels);
