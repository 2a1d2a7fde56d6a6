#pragma once

// What the benchmark programs share: the application object that Qt SQL,
// sockets and timers need, and a scorer that decides every fight at once.

#include "engine/Tournament.h"

#include <QCoreApplication>

namespace armscore::bench {

// A QCoreApplication for the life of the process, made once.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "armscore-bench";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// Decides every fight, now by one button, now by the other.
class AlternatingScorer : public FightPresenter {
public:
    explicit AlternatingScorer(Tournament &t) : m_t(t) {}
    DialogResult showLive(int stage) override
    {
        return (++m_count % 3) ? m_t.fightRules().button1Click(stage) : m_t.fightRules().button2Click(stage);
    }

private:
    Tournament &m_t;
    int m_count = 0;
};

} // namespace armscore::bench
