#pragma once

// An export of the results (the book or the CSV) run on a thread of its own,
// over a connection of its own to the store, so that the window stays usable
// while a book of a thousand protocols is written: it tells how far it has
// come, can be cancelled, and leaves no file unless it was written whole.

#include "competition/CompetitionStore.h"

#include <QObject>

#include <memory>

namespace armscore {

class ResultsExport : public QObject {
    Q_OBJECT

public:
    enum class Kind { Book, Csv };

    explicit ResultsExport(QObject *parent = nullptr);
    // Cancels an export under way and waits a little for it; one that does
    // not end by then ends by itself later, with nothing told.
    ~ResultsExport() override;

    // Starts writing `path` from what the store holds now; false when an
    // export is under way already.
    bool start(Kind kind, const StoreAccess &access, const QString &path, bool english);
    void cancel();
    bool isRunning() const { return m_running; }

signals:
    void progress(int done, int total);
    // `ok`: the file is written; otherwise `why` says why not (a cancelled
    // export says so).
    void finished(bool ok, const QString &why);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    bool m_running = false;
};

} // namespace armscore
