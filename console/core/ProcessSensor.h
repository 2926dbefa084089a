#pragma once

#include <functional>

namespace zelmora::console {

// The progress and cancel channel between a window and a long operation of the data layer: the
// window sets the events and Cancelled, the operation only moves the values and reads Cancelled.
class TProcessSensor {
public:
    using TValueEvent = std::function<void(TProcessSensor& sender, int value)>;

    bool Cancelled = false;
    int Position = 0;
    int Min = 0;
    int Max = 0;
    TValueEvent OnMin;
    TValueEvent OnPosition;
    TValueEvent OnMax;

    void SetMin(int value)
    {
        Min = value;
        if (OnMin)
            OnMin(*this, value);
    }
    void SetPosition(int value)
    {
        Position = value;
        if (OnPosition)
            OnPosition(*this, value);
    }
    void SetMax(int value)
    {
        Max = value;
        if (OnMax)
            OnMax(*this, value);
    }
};

}  // namespace zelmora::console
