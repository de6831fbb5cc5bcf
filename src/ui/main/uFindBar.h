// The find bar under the entry list: a text box, an "Only missing" box and the count of shown rows.
// Enter or F3 asks for the next match, Shift+Enter or Shift+F3 for the previous one, Down or Tab for
// the list, Esc closes the bar.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

class TFindBar : public QWidget {
    Q_OBJECT
public:
    explicit TFindBar(QWidget *Parent = nullptr);

    QString Text() const;
    // Shows the bar with its text selected and the keyboard focus in it.
    void Open();
    // Hides the bar and empties its text.
    void Close();
    void ShowCount(int Shown, int Total);
    bool OnlyMissing() const;
    // Ticks or clears "Only missing" without telling the window.
    void SetOnlyMissing(bool Only);
    // Esc in List closes the bar too while it is open.
    void CloseOnEscapeIn(QWidget *List);

signals:
    void TextChanged(const QString &Text);
    void NextRequested();
    void PreviousRequested();
    void OnlyMissingChanged(bool Only);
    void ListRequested();
    void Closed();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QLineEdit *txtFind = nullptr;
    QCheckBox *chkOnlyMissing = nullptr;
    QLabel *lblFindCount = nullptr;
    QWidget *FList = nullptr;
};
