// The live page's server in a build without Qt HTTP Server (a Windows build
// where it could not be built): it never listens, and says why.

#include "live/LiveServer.h"

#include <QThread>

namespace armscore {

class LiveHttp {};

LiveServer::LiveServer(QObject *parent) : QObject(parent) {}

LiveServer::~LiveServer() = default;

bool LiveServer::start(const QList<QHostAddress> &addresses, quint16)
{
    m_failedAddress = addresses.isEmpty() ? QHostAddress() : addresses.first();
    m_error = QStringLiteral("this build of the program has no web server for the live page");
    return false;
}

void LiveServer::stop() {}

void LiveServer::publish(quint64 sequence, const QByteArray &page)
{
    m_sequence = sequence;
    m_page = page;
}

} // namespace armscore
