#pragma once

// Where a competition is kept: a file (SQLite) on one table, or a database on
// a PostgreSQL server that every table connects to. The password is never
// part of an address: it is asked for, or comes from the desktop's key store,
// and goes to the connection only.

#include <QString>

#include <optional>

namespace armscore {

struct StoreAddress {
    enum class Kind { File, Server };
    Kind kind = Kind::File;
    QString path; // a file
    QString host; // a server
    int port = 5432;
    QString database;
    QString user;
    QString sslMode = QStringLiteral("prefer"); // disable, allow, prefer, require, verify-ca, verify-full

    bool isServer() const { return kind == Kind::Server; }
    // For titles and messages: the file, or user@host:port/database.
    QString display() const;
    // The key store's name for this address's password.
    QString passwordKey() const;
};

StoreAddress fileAddress(const QString &path);

// A file path, or postgresql://user@host:port/database (postgres:// too, with
// an optional ?sslmode=...). Empty, with the reason, for an address that is
// neither, or that holds a password.
std::optional<StoreAddress> parseStoreAddress(const QString &text, bool english, QString *why);

// The TLS modes the connection dialog offers.
const QStringList &sslModes();

} // namespace armscore
