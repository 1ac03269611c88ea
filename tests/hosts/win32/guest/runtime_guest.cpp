// A library of nothing but the C++ run-time, linked as the product is. What loading it, throwing one exception in it
// and unloading it again leaves in the process belongs to the run-time, and the unloading test allows the product no
// more than that.

#include <stdexcept>

extern "C" __declspec(dllexport) bool RuntimeGuestThrow() {
    try {
        throw std::runtime_error("thrown");
    } catch (const std::exception&) {
        return true;
    }
}
