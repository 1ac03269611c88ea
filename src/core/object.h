#pragma once

/// Root of the framework's polymorphic objects, so that an owner can delete what it holds without knowing its type.
class RObject {
public:
    virtual ~RObject() = default;

protected:
    RObject() = default;
    RObject(const RObject&) = default;
    RObject& operator=(const RObject&) = default;
};
