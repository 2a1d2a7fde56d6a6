#pragma once

// The scorer's guide in a window of the program: the guide's pages, which the
// program carries as resources (:/guide/en/, :/guide/ru/), in a text browser
// that follows their links, with Contents, Back and Forward above it. F1 and
// "Help" -> "Scorer's Guide" open it in the interface's language.

#include <QUrl>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace armscore {

class GuideWindow : public QWidget {
    Q_OBJECT

public:
    explicit GuideWindow(QWidget *parent = nullptr);

    // The guide's contents page in a language.
    static QUrl contentsPage(bool english);

    // Shows the window in the language; in another language than before it
    // opens that language's contents, in the same it stays at the page read.
    void showGuide(bool english);
    bool english() const { return m_english; }

    QTextBrowser *GuideBrowser;
    QPushButton *GuideContents;
    QPushButton *GuideBack;
    QPushButton *GuideForward;

private:
    void openContents();
    void retranslate();

    bool m_english = true;
    bool m_opened = false;
};

} // namespace armscore
