#pragma once

// What the benchmarks share in their measuring: the median of the rounds, and the note that a
// widget has painted its frame.
#include <QEvent>
#include <QObject>
#include <algorithm>
#include <vector>

namespace pomiary {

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
