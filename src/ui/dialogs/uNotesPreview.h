// The notes preview panel: renders the preview document, opens only web and mail links, and takes
// images only from the Help folder beside the program.
#pragma once

#include <QTextBrowser>

#include <string>
#include <vector>

class TNotesBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit TNotesBrowser(QWidget *Parent = nullptr);

    // Replaces the shown document by Lines.
    void ShowDocument(const std::vector<std::string> &Lines);

    QVariant loadResource(int Type, const QUrl &Name) override;

private:
    // A clicked link: handed to the desktop when NotesLinkAllowed, else refused with a warning.
    void htmTutorialHotClick(const QUrl &Link);
};
