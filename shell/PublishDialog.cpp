/*
 * Runs the window that publishes the live page: it collects a port and a set of local addresses,
 * starts the server on them and turns the resulting page addresses into QR codes. The server
 * itself is the only record of whether publishing is on; the enabled and visible state of the
 * widgets is derived from it after each start or stop and once a second by a timer. A successful
 * start fills the address box, and the address selected there decides which code is drawn. Texts
 * are fetched anew in the current language each time the window is shown.
 */
#include "shell/PublishDialog.h"

#include "engine/Captions.h"
#include "live/LiveCaptions.h"
#include "live/LiveServer.h"
#include "live/QrCode.h"
#include "shell/GuideWindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkInterface>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace armscore {

namespace {

constexpr int DefaultPort = 8080;

QPixmap qrPixmap(const QrCode &code, int pixelsPerModule)
{
    // Four light modules round the code, as readers expect.
    const int quiet = 4;
    // The margin counts on both sides: a code of 25 modules at 7 pixels each gives (25 + 8) * 7 =
    // 231 pixels.
    const int side = (code.size() + 2 * quiet) * pixelsPerModule;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code.size(); ++y)
        for (int x = 0; x < code.size(); ++x)
            if (code.dark(x, y))
                painter.fillRect((x + quiet) * pixelsPerModule, (y + quiet) * pixelsPerModule, pixelsPerModule,
                                 pixelsPerModule, Qt::black);
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace

// The server and the prompter are held by reference, so both must outlive the dialog. The language
// is kept as a function and asked at each use, so a change of language needs no new dialog.
PublishDialog::PublishDialog(LiveServer &server, Prompter &prompter, std::function<bool()> english, QWidget *parent)
    : QDialog(parent), m_server(server), m_prompter(prompter), m_english(std::move(english))
{
    setObjectName(QStringLiteral("PublishDialog"));
    setGuidePage(this, QStringLiteral("hall")); // F1: the guide's page of this window
    PortLabel = new QLabel(this);
    PortEdit = new QLineEdit(QString::number(DefaultPort), this);
    PortEdit->setObjectName(QStringLiteral("PortEdit"));
    // Five characters are enough for 65535 but also let 99999 through, so StartClick still checks
    // the range.
    PortEdit->setMaxLength(5);
    AddressesLabel = new QLabel(this);
    AddressList = new QListWidget(this);
    AddressList->setObjectName(QStringLiteral("AddressList"));
    for (const QHostAddress &address : localAddresses()) {
        auto *item = new QListWidgetItem(address.toString(), AddressList);
        // StartClick reads the address back from this data, not from the visible text.
        item->setData(Qt::UserRole, address.toString());
        // Without the selectable flag a row can be ticked but not highlighted, so the tick is the
        // only choice a row shows.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    StartButton = new QPushButton(this);
    StartButton->setObjectName(QStringLiteral("StartButton"));
    StopButton = new QPushButton(this);
    StopButton->setObjectName(QStringLiteral("StopButton"));
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setWordWrap(true);
    OpenLabel = new QLabel(this);
    OpenLabel->setWordWrap(true);
    PageAddress = new QComboBox(this);
    PageAddress->setObjectName(QStringLiteral("PageAddress"));
    QrImage = new QLabel(this);
    QrImage->setObjectName(QStringLiteral("QrImage"));
    QrImage->setAlignment(Qt::AlignCenter);
    QrImage->setMinimumSize(200, 200);
    CloseButton = new QPushButton(this);

    auto *layout = new QVBoxLayout(this);
    auto *port = new QHBoxLayout;
    port->addWidget(PortLabel);
    port->addWidget(PortEdit);
    port->addStretch(1);
    layout->addLayout(port);
    layout->addWidget(AddressesLabel);
    layout->addWidget(AddressList);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(StartButton);
    buttons->addWidget(StopButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(StatusLabel);
    layout->addWidget(OpenLabel);
    layout->addWidget(PageAddress);
    layout->addWidget(QrImage, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(CloseButton);
    layout->addLayout(bottom);

    connect(StartButton, &QPushButton::clicked, this, &PublishDialog::StartClick);
    connect(StopButton, &QPushButton::clicked, this, &PublishDialog::StopClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
    // Clearing the box and adding its first entry change the index too, so this also runs without
    // a click by the scorer.
    connect(PageAddress, &QComboBox::currentIndexChanged, this, [this] { showQrCode(); });

    // The number of viewers, while the dialog is open.
    m_clients = new QTimer(this);
    m_clients->setInterval(1000);
    connect(m_clients, &QTimer::timeout, this, [this] { refreshState(); });

    refreshTexts();
    refreshState();
}

QList<QHostAddress> PublishDialog::localAddresses()
{
    QList<QHostAddress> v4, v6, loopback;
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        // Link-local IPv6 addresses need the interface named in the address.
        if (a.isLinkLocal() && a.protocol() == QAbstractSocket::IPv6Protocol)
            continue;
        if (a.isLoopback())
            loopback.append(a);
        else if (a.protocol() == QAbstractSocket::IPv4Protocol)
            v4.append(a);
        else
            v6.append(a);
    }
    return v4 + v6 + loopback;
}

QString PublishDialog::pageAddress(const QHostAddress &address, quint16 port)
{
    // An IPv6 address has colons of its own; the brackets keep them apart from the colon before
    // the port.
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
        ? QStringLiteral("[%1]").arg(address.toString())
        : address.toString();
    return QStringLiteral("http://%1:%2/").arg(host).arg(port);
}

void PublishDialog::refreshTexts()
{
    const bool en = m_english();
    setWindowTitle(caption(LiveText::PublishCaption, en));
    PortLabel->setText(caption(LiveText::Port, en));
    AddressesLabel->setText(caption(LiveText::Addresses, en));
    StartButton->setText(caption(LiveText::StartServer, en));
    StopButton->setText(caption(LiveText::StopServer, en));
    OpenLabel->setText(caption(LiveText::OpenAddress, en));
    CloseButton->setText(caption(LiveText::CloseDialog, en));
    // The status line is text in the chosen language as well, and it is composed there.
    refreshState();
}

void PublishDialog::refreshState()
{
    const bool en = m_english();
    const bool running = m_server.isRunning();
    StatusLabel->setText(running ? caption(LiveText::ServerRunning, en).arg(m_server.clientCount())
                                 : caption(LiveText::ServerStopped, en));
    StartButton->setEnabled(!running);
    StopButton->setEnabled(running);
    // The port and the ticks are read only at the start, so they are locked while the server runs.
    PortEdit->setEnabled(!running);
    AddressList->setEnabled(!running);
    OpenLabel->setVisible(running);
    PageAddress->setVisible(running);
    QrImage->setVisible(running);
}

void PublishDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    refreshTexts();
    m_clients->start();
}

void PublishDialog::StartClick()
{
    const bool en = m_english();
    const QString errorCaption = caption(Text::ErrorCaption, en);
    bool ok = false;
    const int port = PortEdit->text().trimmed().toInt(&ok);
    // The range is checked before the number is narrowed to 16 bits: 70000 would otherwise turn
    // into port 4464.
    if (!ok || port < 1 || port > 65535) {
        m_prompter.error(errorCaption, caption(LiveText::BadPort, en));
        PortEdit->setFocus();
        return;
    }
    QList<QHostAddress> chosen;
    for (int i = 0; i < AddressList->count(); ++i) {
        const QListWidgetItem *item = AddressList->item(i);
        if (item->checkState() == Qt::Checked)
            chosen.append(QHostAddress(item->data(Qt::UserRole).toString()));
    }
    if (chosen.isEmpty()) {
        m_prompter.error(errorCaption, caption(LiveText::NoAddress, en));
        AddressList->setFocus();
        return;
    }
    if (!m_server.start(chosen, quint16(port))) {
        // The error text is inserted last, so a percent sign in it cannot be taken for a
        // placeholder of a later argument.
        m_prompter.error(errorCaption, caption(LiveText::ListenFailed, en)
                                           .arg(m_server.failedAddress().toString())
                                           .arg(port)
                                           .arg(m_server.errorString()));
        refreshState();
        return;
    }
    PageAddress->clear();
    // The loopback addresses serve this computer only; they come last.
    for (const QHostAddress &address : chosen)
        PageAddress->addItem(pageAddress(address, m_server.port()));
    refreshState();
    // The first entry added above already drew a code, but while the image was still hidden and
    // took no room in the layout. Now that refreshState has shown it, this call measures the
    // dialog with the image in it.
    showQrCode();
}

void PublishDialog::StopClick()
{
    // The server stops first, because refreshState takes the state of the buttons from it.
    m_server.stop();
    PageAddress->clear();
    QrImage->clear();
    refreshState();
}

void PublishDialog::showQrCode()
{
    const QString address = PageAddress->currentText();
    const QrCode code = QrCode::encode(address.toUtf8());
    if (address.isEmpty() || code.isEmpty()) {
        QrImage->clear();
        return;
    }
    // The 8 is the light margin of qrPixmap, four modules on each side. Whole pixels keep the
    // modules equal: 25 modules give 240 / 33 = 7 pixels each. Large codes stay at 4 pixels and
    // may exceed 240: 53 modules give 61 * 4 = 244.
    const QPixmap pixmap = qrPixmap(code, std::max(4, 240 / (code.size() + 8)));
    QrImage->setPixmap(pixmap);
    // Room for the whole code: the dialog grows rather than let the buttons
    // below come over it.
    QrImage->setMinimumSize(pixmap.size().expandedTo(QSize(200, 200)));
    if (!layout())
        return;
    // Applies the new minimum size at once; otherwise the size hint read next could still be the
    // one from before the change.
    layout()->activate();
    // The wrapped labels take the height they need at the dialog's width.
    QSize needed = minimumSizeHint().expandedTo(QSize(width(), 0));
    if (layout()->hasHeightForWidth())
        needed.setHeight(std::max(needed.height(), layout()->totalHeightForWidth(needed.width())));
    // The dialog only ever grows here: a size the scorer has made larger stays, and a dialog of
    // 400 by 500 that needs 400 by 620 gains height alone.
    if (width() < needed.width() || height() < needed.height())
        resize(size().expandedTo(needed));
}

} // namespace armscore
