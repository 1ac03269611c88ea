#pragma once

class RXmlItem;

/// Lets one function both save and load a set of keys.
struct RStoreRequest {
    enum class Direction { Load, Save };

    static RStoreRequest Save(RXmlItem& item) { return {Direction::Save, item}; }
    static RStoreRequest Load(RXmlItem& item) { return {Direction::Load, item}; }

    bool IsSaving() const { return Mode == Direction::Save; }

    Direction Mode;
    RXmlItem& Item;
};
