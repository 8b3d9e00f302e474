#pragma once

// What the benchmarks share in their measuring: the database they are given, the median of
// the rounds, and the note that a widget has painted its frame.
#include <QEvent>
#include <QObject>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace pomiary {

// The database named by the first argument; empty, after the usage line, when none is given.
// `dalej` names the arguments that may follow it.
inline QString baza_z_argumentow(int argc, char** argv, const char* dalej = "")
{
    if (argc < 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: %s DATABASE%s\n", argv[0], dalej);
        return {};
    }
    return QString::fromLocal8Bit(argv[1]);
}

// The middle value of the rounds (the upper one of an even count); 0 without rounds.
inline double mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Notes that the widget it watches has painted.
class Malowanie : public QObject {
public:
    bool jest = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            jest = true;
        return false;
    }
};

} // namespace pomiary
