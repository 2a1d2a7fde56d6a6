#include "shell/FightDialog.h"

#include "engine/Captions.h"
#include "shell/GuideWindow.h"
#include "shell/ShellCaptions.h"

#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>

#include <algorithm>

namespace armscore {

namespace {

std::chrono::milliseconds g_inputGuard = FightDialog::InputGuard;

// The controls' places in the design's client area; the dialog scales them
// with its size.
constexpr QRect Label1Rect(56, 8, 169, 20);
constexpr QRect Button3Rect(8, 32, 25, 97);
constexpr QRect Button1Rect(56, 32, 169, 41);
constexpr QRect Button2Rect(56, 88, 169, 41);
constexpr QRect Label2Rect(56, 136, 169, 20);
constexpr int Label3Top = 160;
constexpr int Label4Top = 192;
constexpr int LabelHeight = 20;
constexpr QRect LastDecisionRect(4, 214, FightDialog::ClientWidth - 8, 20);
// Right of the stage heading, above the pullers' buttons and clear of them.
constexpr QRect FightsButtonRect(236, 6, 36, 22);
constexpr double LastDecisionFont = 0.85; // of the dialog's type

// A line of the dialog: a text too long for it is cut at its end, never at
// both ends as a centred label would, and shows whole in the tooltip.
class LineLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
        painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shown);
        const QString tip = shown == text() ? QString() : text();
        if (toolTip() != tip)
            setToolTip(tip);
    }
};

QLabel *makeLabel(QWidget *parent, const char *name)
{
    auto *label = new LineLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A button shows its text literally: "&" would otherwise make a mnemonic.
QString literalButtonText(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
    return escaped;
}

QString unescaped(const QString &buttonText)
{
    QString shown;
    for (int i = 0; i < buttonText.size(); ++i) {
        if (buttonText[i] == QLatin1Char('&') && i + 1 < buttonText.size())
            ++i;
        shown.append(buttonText[i]);
    }
    return shown;
}

QRect scaled(const QRect &r, double sx, double sy)
{
    const int left = qRound(r.left() * sx);
    const int top = qRound(r.top() * sy);
    return QRect(left, top, qRound((r.left() + r.width()) * sx) - left, qRound((r.top() + r.height()) * sy) - top);
}

} // namespace

// ---------------------------------------------------------------- PullerButton

PullerButton::PullerButton(QWidget *parent, int maxLines) : QPushButton(parent), m_maxLines(maxLines)
{
    // Enter must not decide a fight by accident: a decision is a click or a
    // key of the dialog (Space is kept from the buttons by the dialog).
    setAutoDefault(false);
    setDefault(false);
}

QStringList PullerButton::shownLines() const
{
    if (m_maxLines < 2)
        return {unescaped(text())};
    return wrapName(unescaped(text()), font(), std::max(1, contentsRect().width() - 2 * TextMargin), m_maxLines);
}

QStringList PullerButton::wrapName(const QString &name, const QFont &font, int width, int maxLines)
{
    const QFontMetrics metrics(font);
    // Names keep non-breaking spaces between their words; on a button they
    // may break there.
    QString text = name;
    text.replace(NoBreakSpace, QLatin1Char(' '));
    QStringList lines;
    if (text.isEmpty())
        return lines;
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last line takes the rest, cut at its end when it is too long.
            lines.append(metrics.elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

void PullerButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QStringList lines = shownLines();
    const QFontMetrics fm = fontMetrics();
    const int height = int(lines.size()) * fm.lineSpacing();
    // A one-line text may use the margins: "<<" on the narrow back button.
    const int margin = m_maxLines < 2 ? 0 : TextMargin;
    QRect lineRect(contentsRect().left() + margin, contentsRect().center().y() - height / 2 + 1,
                   contentsRect().width() - 2 * margin, fm.lineSpacing());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    for (const QString &line : lines) {
        painter.drawText(lineRect, Qt::AlignCenter | Qt::TextSingleLine, line);
        lineRect.translate(0, fm.lineSpacing());
    }

    // The button with the focus is marked plainly, whatever the style.
    if (hasFocus()) {
        const int pen = std::max(2, fm.height() / 7);
        painter.setPen(QPen(palette().color(QPalette::Highlight), pen));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(pen / 2 + 1, pen / 2 + 1, -(pen + 1) / 2 - 1, -(pen + 1) / 2 - 1));
    }
}

void PullerButton::focusInEvent(QFocusEvent *event)
{
    QPushButton::focusInEvent(event);
    update();
}

void PullerButton::focusOutEvent(QFocusEvent *event)
{
    QPushButton::focusOutEvent(event);
    update();
}

// ---------------------------------------------------------------- FightDialog

QString fightDialogName(int stage)
{
    // TForm6 and TForm13 are not fight dialogs.
    static const int Numbers[] = {0, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12};
    if (stage < 1 || stage > StageCount)
        return QString();
    return QStringLiteral("TForm%1").arg(Numbers[stage]);
}

void FightDialog::setInputGuard(std::chrono::milliseconds guard)
{
    g_inputGuard = guard;
}

std::chrono::milliseconds FightDialog::inputGuard()
{
    return g_inputGuard;
}

FightDialog::FightDialog(int stage, QWidget *parent) : QDialog(parent), m_stage(stage)
{
    setObjectName(fightDialogName(stage));
    setGuidePage(this, QStringLiteral("fights")); // F1: the guide's page of this window
    setWindowTitle(dialogDesignCaption(stage));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    // Modal to the main window only: the program's other windows (the
    // results window, the hall display) stay usable while a fight waits.
    setWindowModality(Qt::WindowModal);
    setSizeGripEnabled(true);
    setMinimumSize(ClientWidth, DesignHeight);
    m_basePointSize = font().pointSizeF();

    Label1 = makeLabel(this, "Label1");
    Button3 = new PullerButton(this, 1);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setText(QStringLiteral("<<"));
    Button1 = new PullerButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new PullerButton(this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Label2 = makeLabel(this, "Label2");
    Label3 = makeLabel(this, "Label3");
    Label4 = makeLabel(this, "Label4");
    FightsButton = new PullerButton(this, 1);
    FightsButton->setObjectName(QStringLiteral("FightsButton"));
    FightsButton->setText(QStringLiteral("\u2261"));
    // Neither Tab nor Space comes to it: the scorer's keys stay with the pullers.
    FightsButton->setFocusPolicy(Qt::NoFocus);
    LastDecision = makeLabel(this, "LastDecision");
    QPalette quiet = LastDecision->palette();
    quiet.setColor(QPalette::WindowText, QColor(128, 128, 128));
    LastDecision->setPalette(quiet);
    for (QLabel *bold : {Label1, Label2}) {
        QFont f = bold->font();
        f.setBold(true);
        bold->setFont(f);
    }

    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(Button1),
                       static_cast<QWidget *>(Button2), static_cast<QWidget *>(Button3),
                       static_cast<QWidget *>(FightsButton)})
        w->installEventFilter(this);

    connect(Button1, &QPushButton::clicked, this, [this] { act(Action::Button1); });
    connect(Button2, &QPushButton::clicked, this, [this] { act(Action::Button2); });
    connect(Button3, &QPushButton::clicked, this, [this] { act(Action::Button3); });
    connect(FightsButton, &QPushButton::clicked, this, [this] { act(Action::Fights); });

    // The keys of the table: the upper puller, the lower one, "<<".
    const std::pair<QKeySequence, Action> keys[] = {
        {QKeySequence(Qt::Key_1), Action::Button1},
        {QKeySequence(Qt::KeypadModifier | Qt::Key_1), Action::Button1},
        {QKeySequence(Qt::Key_Up), Action::Button1},
        {QKeySequence(Qt::Key_2), Action::Button2},
        {QKeySequence(Qt::KeypadModifier | Qt::Key_2), Action::Button2},
        {QKeySequence(Qt::Key_Down), Action::Button2},
        {QKeySequence(Qt::Key_Backspace), Action::Button3},
        {QKeySequence(Qt::CTRL | Qt::Key_L), Action::Fights},
    };
    for (const auto &[sequence, action] : keys) {
        auto *shortcut = new QShortcut(sequence, this);
        // A held key repeats: only its first press counts, so holding "1"
        // decides one fight, not every fight that opens under it.
        shortcut->setAutoRepeat(false);
        const Action a = action;
        connect(shortcut, &QShortcut::activated, this, [this, a] { act(a); });
    }

    resize(ClientWidth, DesignHeight);
    layOut();
}

void FightDialog::setTexts(const DialogTexts &texts, bool english)
{
    setWindowTitle(texts.caption);
    Label1->setText(texts.label1);
    Label2->setText(texts.label2);
    Label3->setText(texts.shownLabel3);
    Label4->setText(texts.shownLabel4);
    LastDecision->setText(texts.lastDecision);
    Button1->setText(literalButtonText(texts.button1));
    Button2->setText(literalButtonText(texts.button2));
    // The whole name, whatever the button has room for, and the keys.
    Button1->setToolTip(texts.button1 + QLatin1Char('\n') + caption(UiText::UpperPullerKeys, english));
    Button2->setToolTip(texts.button2 + QLatin1Char('\n') + caption(UiText::LowerPullerKeys, english));
    Button3->setToolTip(caption(UiText::BackKeys, english));
    FightsButton->setToolTip(caption(UiText::KeyTip, english)
                                 .arg(unescaped(caption(UiText::MenuFights, english)),
                                      QKeySequence(Qt::CTRL | Qt::Key_L).toString(QKeySequence::NativeText)));
}

DialogResult FightDialog::run()
{
    m_outcome = DialogResult::Cancel;
    Button1->setFocus();
    exec();
    return m_outcome;
}

bool FightDialog::takesInput() const
{
    return m_shown.isValid() && std::chrono::milliseconds(m_shown.elapsed()) >= g_inputGuard;
}

void FightDialog::showEvent(QShowEvent *event)
{
    m_shown.start();
    QDialog::showEvent(event);
}

void FightDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layOut();
}

void FightDialog::layOut()
{
    const double sx = double(width()) / ClientWidth;
    const double sy = double(height()) / DesignHeight;
    const double type = std::max(1.0, std::min(sx, sy));

    // The semifinal's two lines sit under the puller buttons; the other dialogs
    // give their lines (next pair, score lines) the whole width, so that long
    // names are not cut.
    const bool wideLines = m_stage != Stage::Semifinal;
    const int linesLeft = wideLines ? 0 : 56;
    const int linesWidth = wideLines ? ClientWidth : 169;
    const std::pair<QWidget *, QRect> places[] = {
        {Label1, Label1Rect},
        {Button3, Button3Rect},
        {Button1, Button1Rect},
        {Button2, Button2Rect},
        {Label2, Label2Rect},
        {Label3, QRect(linesLeft, Label3Top, linesWidth, LabelHeight)},
        {Label4, QRect(linesLeft, Label4Top, linesWidth, LabelHeight)},
        {LastDecision, LastDecisionRect},
        {FightsButton, FightsButtonRect},
    };
    for (const auto &[widget, rect] : places) {
        QFont f = widget->font();
        const double points = m_basePointSize * type * (widget == LastDecision ? LastDecisionFont : 1.0);
        if (m_basePointSize > 0 && !qFuzzyCompare(f.pointSizeF(), points)) {
            f.setPointSizeF(points);
            widget->setFont(f);
        }
        widget->setGeometry(scaled(rect, sx, sy));
    }
}

bool FightDialog::eventFilter(QObject *watched, QEvent *event)
{
    // In the moment after the showing, no click and no key reaches the
    // buttons: a button never goes down, so a release later clicks nothing.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (!takesInput())
            return true;
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (!takesInput())
            return true;
        // Space would press the button with the focus, which sits on the
        // side clicked last: it decides nothing here.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Select)
            return true;
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// The close box (QDialog::closeEvent calls reject()), Esc and reject() all
// arrive here, so the close rules hold for each of them.
void FightDialog::reject()
{
    act(Action::Close);
}

void FightDialog::act(Action action)
{
    // A handler may open a question or the nested super final; nothing else
    // of this dialog acts until it has returned.
    if (m_acting || !isVisible())
        return;
    if (action != Action::Close && !takesInput())
        return;
    m_acting = true;
    DialogResult result = DialogResult::Ok;
    if (m_handler)
        result = m_handler(action);
    else if (action == Action::Close || action == Action::Fights)
        result = DialogResult::Cancel;
    m_acting = false;
    // The list of fights was only looked at: the fight stays on screen.
    if (action == Action::Fights && result != DialogResult::Ok)
        return;

    m_outcome = result;
    if (result == DialogResult::Ok)
        accept();
    else
        done(QDialog::Rejected);
}

} // namespace armscore
