#pragma once

// The competition's two dialogs: a new competition's name, venue and dates,
// and the connection to a server (host, port, database, user, password, TLS
// mode, whether to keep the password in the desktop's key store).

#include "competition/StoreAddress.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace armscore {

class CompetitionInfoDialog : public QDialog {
    Q_OBJECT

public:
    CompetitionInfoDialog(bool english, QWidget *parent = nullptr);
    QString name() const;
    QString venue() const;
    QString dates() const;
    void accept() override;

    QLineEdit *NameEdit;
    QLineEdit *VenueEdit;
    QLineEdit *DatesEdit;
    QLabel *Message;

private:
    bool m_english;
};

class ConnectDialog : public QDialog {
    Q_OBJECT

public:
    ConnectDialog(bool english, QWidget *parent = nullptr);
    StoreAddress address() const;
    QString password() const;
    bool keepPassword() const;
    void accept() override;

    QLineEdit *HostEdit;
    QSpinBox *PortEdit;
    QLineEdit *DatabaseEdit;
    QLineEdit *UserEdit;
    QLineEdit *PasswordEdit; // shown as dots, never read back into any text
    QComboBox *TlsBox;
    QCheckBox *KeepBox;
    QLabel *Message;

private:
    bool m_english;
};

} // namespace armscore
