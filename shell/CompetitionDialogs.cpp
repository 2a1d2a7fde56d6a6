/*
 * Builds two modal forms, one for a competition's details and one for a server connection, and
 * checks them before they close. The helpers at the top make the parts both share: a hidden red
 * message, the button row and named edit fields. Pressing OK reaches each dialog's own accept(),
 * which either shows the message and stays open or passes on to QDialog::accept(). Callers read
 * the values through the getters after the dialog is accepted.
 */
#include "shell/CompetitionDialogs.h"

#include "competition/CompetitionCaptions.h"
#include "shell/GuideWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace armscore {

using T = CompetitionText;

namespace {

// Plain text matters here: the message can repeat what the user typed, which must not be read as
// markup. It stays hidden until an accept() refuses the input.
QLabel *messageLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("Message"));
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: red;"));
    label->setWordWrap(true);
    label->hide();
    return label;
}

// accept() is virtual, so connecting to QDialog::accept still runs the dialog's own check first.
// The OK button's object name is also how CompetitionInfoDialog finds it again.
QDialogButtonBox *buttons(QDialog *dialog, bool en, T okText)
{
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    box->button(QDialogButtonBox::Ok)->setText(caption(okText, en));
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkButton"));
    box->button(QDialogButtonBox::Cancel)->setText(caption(T::Cancel, en));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

QLineEdit *edit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

} // namespace

CompetitionInfoDialog::CompetitionInfoDialog(bool en, QWidget *parent) : QDialog(parent), m_english(en)
{
    setObjectName(QStringLiteral("CompetitionInfoDialog"));
    setGuidePage(this, QStringLiteral("competition")); // F1: the guide's page of this window
    setWindowTitle(caption(T::NewCaption, en));
    NameEdit = edit(this, "NameEdit");
    VenueEdit = edit(this, "VenueEdit");
    DatesEdit = edit(this, "DatesEdit");
    Message = messageLabel(this);
    auto *form = new QFormLayout;
    form->addRow(caption(T::CompetitionName, en), NameEdit);
    form->addRow(caption(T::CompetitionVenue, en), VenueEdit);
    form->addRow(caption(T::CompetitionDates, en), DatesEdit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Message);
    layout->addWidget(buttons(this, en, T::MenuNew));
    // The button row went straight into the layout, so its OK button is found by name, through the
    // box that is a child of this dialog, and gets the window's caption instead of the menu's.
    qobject_cast<QPushButton *>(findChild<QPushButton *>(QStringLiteral("OkButton")))
        ->setText(caption(T::NewCaption, en));
    // At least 60 letters "x" wide; the zero height leaves the hinted height as it is.
    resize(sizeHint().expandedTo(QSize(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 60, 0)));
}

QString CompetitionInfoDialog::name() const { return NameEdit->text().trimmed(); }
QString CompetitionInfoDialog::venue() const { return VenueEdit->text().trimmed(); }
QString CompetitionInfoDialog::dates() const { return DatesEdit->text().trimmed(); }

// name() is already trimmed, so a name of spaces only is refused too. Venue and dates may stay
// empty.
void CompetitionInfoDialog::accept()
{
    if (name().isEmpty()) {
        Message->setText(caption(T::NameMissing, m_english));
        Message->show();
        NameEdit->setFocus();
        return;
    }
    QDialog::accept();
}

ConnectDialog::ConnectDialog(bool en, QWidget *parent) : QDialog(parent), m_english(en)
{
    setGuidePage(this, QStringLiteral("competition")); // F1: the guide's page of this window
    setObjectName(QStringLiteral("ConnectDialog"));
    setWindowTitle(caption(T::ConnectCaption, en));
    HostEdit = edit(this, "HostEdit");
    PortEdit = new QSpinBox(this);
    PortEdit->setObjectName(QStringLiteral("PortEdit"));
    // The spin box holds the port within this range, so accept() has no need to check it.
    PortEdit->setRange(1, 65535);
    PortEdit->setValue(5432);
    DatabaseEdit = edit(this, "DatabaseEdit");
    UserEdit = edit(this, "UserEdit");
    PasswordEdit = edit(this, "PasswordEdit");
    PasswordEdit->setEchoMode(QLineEdit::Password);
    TlsBox = new QComboBox(this);
    TlsBox->setObjectName(QStringLiteral("TlsBox"));
    TlsBox->addItems(sslModes());
    // The box is not editable, so this takes effect only if sslModes() lists the word; otherwise
    // the first mode stays chosen.
    TlsBox->setCurrentText(QStringLiteral("prefer"));
    KeepBox = new QCheckBox(caption(T::KeepPassword, en), this);
    KeepBox->setObjectName(QStringLiteral("KeepBox"));
    Message = messageLabel(this);
    auto *form = new QFormLayout;
    form->addRow(caption(T::Host, en), HostEdit);
    form->addRow(caption(T::Port, en), PortEdit);
    form->addRow(caption(T::Database, en), DatabaseEdit);
    form->addRow(caption(T::User, en), UserEdit);
    form->addRow(caption(T::Password, en), PasswordEdit);
    form->addRow(caption(T::TlsMode, en), TlsBox);
    form->addRow(QString(), KeepBox);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Message);
    layout->addWidget(buttons(this, en, T::Connect));
    resize(sizeHint().expandedTo(QSize(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 60, 0)));
}

// Put together afresh from the fields on each call. The password is not part of it and is fetched
// separately.
StoreAddress ConnectDialog::address() const
{
    StoreAddress a;
    a.kind = StoreAddress::Kind::Server;
    a.host = HostEdit->text().trimmed();
    a.port = PortEdit->value();
    a.database = DatabaseEdit->text().trimmed();
    a.user = UserEdit->text().trimmed();
    a.sslMode = TlsBox->currentText();
    return a;
}

// Not trimmed, unlike the other fields, since spaces can belong to a password.
QString ConnectDialog::password() const { return PasswordEdit->text(); }
bool ConnectDialog::keepPassword() const { return KeepBox->isChecked(); }

// Host, database and user are required. An empty password passes, because the connecting code then
// looks for a kept one.
void ConnectDialog::accept()
{
    const StoreAddress a = address();
    if (a.host.isEmpty() || a.database.isEmpty() || a.user.isEmpty()) {
        Message->setText(caption(T::BadAddress, m_english).arg(a.display()));
        Message->show();
        return;
    }
    QDialog::accept();
}

} // namespace armscore
