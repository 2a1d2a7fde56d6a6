/*
 * Reads the text a user gives for a store into a StoreAddress, and writes an address back as text,
 * once for people and once as the name its password is kept under. Text without a scheme is taken
 * as a file path, while the two PostgreSQL schemes go through QUrl in strict mode. Every refusal
 * in the parser leaves through one helper, which sets the reason and returns an empty optional, so
 * an address that comes back has passed all the checks for its kind.
 */
#include "competition/StoreAddress.h"

#include "competition/CompetitionCaptions.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace armscore {

const QStringList &sslModes()
{
    static const QStringList modes = {QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
                                      QStringLiteral("require"), QStringLiteral("verify-ca"),
                                      QStringLiteral("verify-full")};
    return modes;
}

QString StoreAddress::display() const
{
    if (kind == Kind::File)
        return path;
    return QStringLiteral("%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

QString StoreAddress::passwordKey() const
{
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

StoreAddress fileAddress(const QString &path)
{
    StoreAddress a;
    a.kind = StoreAddress::Kind::File;
    a.path = path;
    return a;
}

std::optional<StoreAddress> parseStoreAddress(const QString &text, bool english, QString *why)
{
    // A message never repeats a password that was written into the address.
    const QString shown = QUrl(text.trimmed()).isValid() && text.contains(QLatin1String("://"))
                              ? QUrl(text.trimmed()).toString(QUrl::RemovePassword)
                              : text.trimmed();
    auto refuse = [&](CompetitionText t) -> std::optional<StoreAddress> {
        // The reason is optional, and the address is put in only where the caption has a place for
        // it.
        if (why) {
            const QString message = caption(t, english);
            *why = message.contains(QLatin1String("%1")) ? message.arg(shown) : message;
        }
        return std::nullopt;
    };
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return refuse(CompetitionText::BadAddress);
    if (!trimmed.startsWith(QLatin1String("postgresql://")) && !trimmed.startsWith(QLatin1String("postgres://"))) {
        if (trimmed.contains(QLatin1String("://")))
            return refuse(CompetitionText::BadAddress);
        return fileAddress(trimmed);
    }
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return refuse(CompetitionText::BadAddress);
    if (!url.password().isEmpty())
        return refuse(CompetitionText::PasswordInUrl);
    StoreAddress a;
    a.kind = StoreAddress::Kind::Server;
    a.host = url.host();
    a.port = url.port(5432);
    a.user = url.userName();
    a.database = url.path().mid(1);
    if (a.user.isEmpty() || a.database.isEmpty() || a.database.contains(QLatin1Char('/')) || a.port <= 0)
        return refuse(CompetitionText::BadAddress);
    const QUrlQuery query(url);
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        // An unknown option is refused rather than ignored, so a mistyped sslmode cannot quietly
        // leave the default in force.
        if (key != QLatin1String("sslmode") || !sslModes().contains(value))
            return refuse(CompetitionText::BadAddress);
        a.sslMode = value;
    }
    return a;
}

} // namespace armscore
