#pragma once

// "Publish Live Results...": starts and stops the live page's server on the
// port and the addresses the scorer chooses (by default 8080 and every address
// of this computer), and shows the address to open with its QR code for phones.
// Bad input gets a message and changes nothing.

#include "engine/Interfaces.h"

#include <QDialog>
#include <QHostAddress>
#include <QList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace armscore {

class LiveServer;

class PublishDialog : public QDialog {
    Q_OBJECT

public:
    PublishDialog(LiveServer &server, Prompter &prompter, std::function<bool()> english, QWidget *parent = nullptr);

    // Every address of this computer that a phone or another computer can
    // reach it by, IPv4 first; loopback ones last.
    static QList<QHostAddress> localAddresses();
    // "http://192.168.1.5:8080/", "http://[fd00::5]:8080/".
    static QString pageAddress(const QHostAddress &address, quint16 port);

    // Texts in the language of the moment.
    void refreshTexts();
    void StartClick();
    void StopClick();

    QLabel *PortLabel;
    QLineEdit *PortEdit;
    QLabel *AddressesLabel;
    QListWidget *AddressList; // checkable: where to listen
    QPushButton *StartButton;
    QPushButton *StopButton;
    QLabel *StatusLabel;
    QLabel *OpenLabel;
    QComboBox *PageAddress;   // the addresses to open while published
    QLabel *QrImage;          // the QR code of the chosen one
    QPushButton *CloseButton;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshState();
    void showQrCode();

    LiveServer &m_server;
    Prompter &m_prompter;
    std::function<bool()> m_english;
    QTimer *m_clients;
};

} // namespace armscore
