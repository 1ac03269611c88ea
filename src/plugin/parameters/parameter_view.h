#pragma once

#include <cstdint>

/// The panel that shows an effect's parameters, as the parameters see it. GUI thread only.
class RParameterView {
public:
    /// Refreshes the control of the record with that index.
    virtual void RefreshParameter(int32_t index) = 0;
    /// Repaints the whole panel at once.
    virtual void RepaintParameters() = 0;

protected:
    ~RParameterView() = default;
};
