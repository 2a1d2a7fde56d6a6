#pragma once

// The scorer's guide in a window of the program: the guide's pages, which the
// program carries as resources (:/guide/en/, :/guide/ru/), in a text browser
// that follows their links, with Contents, Back and Forward above it. F1 in a
// window of the program opens it at the page for that window (setGuidePage),
// "Help" -> "Scorer's Guide" at its contents, in the interface's language;
// Esc closes it. It is a window of its own, never held by a dialog.

#include <QUrl>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace armscore {

// The guide's page that F1 opens in a window (and in the dialogs it owns):
// the name of a page without its ending ("fights" for fights.md).
void setGuidePage(QWidget *window, const QString &page);
// The page of a window: its own, or the nearest one of the windows it
// belongs to; empty when none has one.
QString guidePageOf(const QWidget *window);

class GuideWindow : public QWidget {
    Q_OBJECT

public:
    explicit GuideWindow(QWidget *parent = nullptr);

    // The guide's contents page in a language, and any page of it.
    static QUrl contentsPage(bool english);
    static QUrl page(const QString &name, bool english);

    // Shows the window in the language; in another language than before it
    // opens that language's contents, in the same it stays at the page read.
    void showGuide(bool english);
    // Shows the window at a page (the contents when there is no such page).
    void showPage(const QString &name, bool english);
    bool english() const { return m_english; }

    QTextBrowser *GuideBrowser;
    QPushButton *GuideContents;
    QPushButton *GuideBack;
    QPushButton *GuideForward;

private:
    void openContents();
    void open(const QUrl &page);
    void retranslate();

    bool m_english = true;
    bool m_opened = false;
};

} // namespace armscore
