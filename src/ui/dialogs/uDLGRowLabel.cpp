/*
 * Builds the fixed-width captions that label dialog rows and shrinks their shared font until the
 * widest caption fits. NewRowLabel makes one caption, and FitRowLabels is called afterwards on the
 * whole group so that every caption ends up with the same size.
 */
#include "uDLGRowLabel.h"

#include "uUiCommon.h"

#include <QFontMetrics>
#include <QLabel>

const QColor ButtonFace(0xF0, 0xF0, 0xF0);

QLabel *NewRowLabel(const QString &Text, int Height, QWidget *Parent) {
    auto *Label = new QLabel(Text, Parent);
    Label->setFixedWidth(RowLabelWidth);
    if (Height > 0) Label->setFixedHeight(Height);
    Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label->setFrameShape(QFrame::Box);
    QFont Font = Label->font();
    Font.setBold(true);
    Label->setFont(Font);
    SetFixedColours(Label, QPalette::Window, ButtonFace);
    Label->setAutoFillBackground(true);
    return Label;
}

void FitRowLabels(const QList<QLabel *> &Labels) {
    if (Labels.isEmpty()) return;
    QFont Font = Labels.constFirst()->font();
    // The usable width is the fixed label width less both frame edges and two more pixels. With a
    // frame width of 1 that is 160 - 2 - 2 = 156 pixels.
    const int Room = RowLabelWidth - 2 * Labels.constFirst()->frameWidth() - 2;
    auto Widest = [&Labels](const QFont &F) {
        const QFontMetrics Metrics(F);
        int Width = 0;
        for (const QLabel *Label : Labels)
            Width = qMax(Width, Metrics.horizontalAdvance(Label->text()));
        return Width;
    };
    // A font set in pixels reports a point size of -1, so the resolved size from QFontInfo is used
    // instead.
    qreal Size = Font.pointSizeF() > 0 ? Font.pointSizeF() : QFontInfo(Font).pointSizeF();
    // The font shrinks in half-point steps and never goes below 6 points, even if the text still
    // does not fit. For example, 9 points down to 7.5 points takes three passes.
    while (Widest(Font) > Room && Size > 6) {
        Size -= 0.5;
        Font.setPointSizeF(Size);
    }
    for (QLabel *Label : Labels)
        Label->setFont(Font);
}
