#include "shell/FightDialog.h"

#include "engine/Captions.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>

namespace armscore {

namespace {

constexpr int LabelHeight = 20;

QLabel *makeLabel(QWidget *parent, const char *name, bool bold, const QRect &geometry)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(geometry);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    // Enter must not decide a fight by accident: a decision is a click, or
    // Space on the button that has the focus.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// A button shows its text literally: "&" would otherwise make a mnemonic.
QString literalButtonText(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
    return escaped;
}

} // namespace

QString fightDialogName(int stage)
{
    // TForm6 and TForm13 are not fight dialogs.
    static const int Numbers[] = {0, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12};
    if (stage < 1 || stage > StageCount)
        return QString();
    return QStringLiteral("TForm%1").arg(Numbers[stage]);
}

FightDialog::FightDialog(int stage, QWidget *parent) : QDialog(parent), m_stage(stage)
{
    setObjectName(fightDialogName(stage));
    setWindowTitle(dialogDesignCaption(stage));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(ClientWidth, ClientHeight);

    // The semifinal's two lines sit under the puller buttons; the other dialogs
    // give their lines (next pair, score lines) the whole width, so that long
    // names are not cut.
    const bool wideLines = stage != Stage::Semifinal;
    const int linesLeft = wideLines ? 0 : 56;
    const int linesWidth = wideLines ? ClientWidth : 169;

    Label1 = makeLabel(this, "Label1", true, QRect(56, 8, 169, LabelHeight));
    Button3 = makeButton(this, "Button3", QRect(8, 32, 25, 97));
    Button3->setText(QStringLiteral("<<"));
    Button1 = makeButton(this, "Button1", QRect(56, 32, 169, 41));
    Button2 = makeButton(this, "Button2", QRect(56, 88, 169, 41));
    Label2 = makeLabel(this, "Label2", true, QRect(56, 136, 169, LabelHeight));
    Label3 = makeLabel(this, "Label3", false, QRect(linesLeft, 160, linesWidth, LabelHeight));
    Label4 = makeLabel(this, "Label4", false, QRect(linesLeft, 192, linesWidth, LabelHeight));

    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);

    connect(Button1, &QPushButton::clicked, this, [this] { act(Action::Button1); });
    connect(Button2, &QPushButton::clicked, this, [this] { act(Action::Button2); });
    connect(Button3, &QPushButton::clicked, this, [this] { act(Action::Button3); });
}

void FightDialog::setTexts(const DialogTexts &texts)
{
    setWindowTitle(texts.caption);
    Label1->setText(texts.label1);
    Label2->setText(texts.label2);
    Label3->setText(texts.label3);
    Label4->setText(texts.label4);
    Button1->setText(literalButtonText(texts.button1));
    Button2->setText(literalButtonText(texts.button2));
}

DialogResult FightDialog::run()
{
    m_outcome = DialogResult::Cancel;
    Button1->setFocus();
    exec();
    return m_outcome;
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
    m_acting = true;
    DialogResult result = DialogResult::Ok;
    if (m_handler)
        result = m_handler(action);
    else if (action == Action::Close)
        result = DialogResult::Cancel;
    m_acting = false;

    m_outcome = result;
    if (result == DialogResult::Ok)
        accept();
    else
        done(QDialog::Rejected);
}

} // namespace armscore
