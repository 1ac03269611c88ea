#pragma once

#include <memory>
#include <vector>

#include "gui/core/control.h"
#include "values/value.h"

/// Turns definition items into controls, layouts and values, through one registry of creators keyed by tag. Tags are
/// matched without regard to case; a tag that nobody registered creates nothing, since such items carry the controls'
/// own data.
///
/// The GUI core registers its layouts, its few controls and every value kind on first use; start-up registers the
/// controls of the higher layers from one table. GUI thread only.
class RControl::RXmlLoader {
public:
    /// Makes a control or a layout for `parent` from its item.
    class Creator {
    public:
        explicit Creator(const char* tag) : Tag(tag) {}
        virtual ~Creator() = default;
        /// With `attach` the control joins the parent's newest layout.
        virtual void Create(RControl& parent, const RXmlItem& item, bool attach) const = 0;
        const char* const Tag;
    };

    /// Makes a value from its item.
    class ValueCreator {
    public:
        explicit ValueCreator(const char* tag) : Tag(tag) {}
        virtual ~ValueCreator() = default;
        virtual std::unique_ptr<RValue> Create(const RXmlItem& item) const = 0;
        const char* const Tag;
    };

    /// Builds a control with `Make`, lets it read its definition and, under a layout item, puts it into the parent's
    /// newest layout, which then reads its attributes for the control.
    class Control : public Creator {
    public:
        using Maker = RControl& (*)(RControl& parent);
        Control(const char* tag, Maker make) : Creator(tag), Make(make) {}
        void Create(RControl& parent, const RXmlItem& item, bool attach) const override;

    private:
        Maker Make;
    };

    /// Builds a layout, lets it read its item and builds the item's children into it.
    template <typename T>
    class Layout : public Creator {
    public:
        using Creator::Creator;
        void Create(RControl& parent, const RXmlItem& item, bool /*attach*/) const override {
            parent.AddLayout<T>().ReadDefinition(item);
            CreateChildren(parent, item, true);
        }
    };

    /// Builds a `V` with its own storage and the class's defaults, and lets it read its item.
    template <typename V>
    class Value : public ValueCreator {
    public:
        using ValueCreator::ValueCreator;
        std::unique_ptr<RValue> Create(const RXmlItem& item) const override {
            auto value = std::make_unique<V>();
            value->LoadDefinition(item);
            return value;
        }
    };

    /// Creates, in document order and depth first, what the sub-items of `item` describe, as children of `parent`.
    /// An exception leaves at once; what was made stays in the tree.
    static void CreateChildren(RControl& parent, const RXmlItem& item, bool attach);
    /// From the item's "type"; null for a type that nobody registered. Throws without "type".
    static std::unique_ptr<RValue> CreateValue(const RXmlItem& item);

    /// Throws for a tag that is registered already.
    static void AddControlCreator(std::unique_ptr<Creator> creator);
    static void AddValueCreator(std::unique_ptr<ValueCreator> creator);
    /// A control made as `T(parent)`.
    template <typename T>
    static void RegisterControl(const char* tag) {
        AddControlCreator(
            std::make_unique<Control>(tag, [](RControl& parent) -> RControl& { return parent.Add<T>(); }));
    }
    static void RegisterControl(const char* tag, Control::Maker make) {
        AddControlCreator(std::make_unique<Control>(tag, make));
    }
    template <typename T>
    static void RegisterLayout(const char* tag) {
        AddControlCreator(std::make_unique<Layout<T>>(tag));
    }
    template <typename V>
    static void RegisterValue(const char* tag) {
        AddValueCreator(std::make_unique<Value<V>>(tag));
    }

    static const Creator* FindCreator(const RString& tag);
    static const ValueCreator* FindValueCreator(const RString& tag);
    static size_t GetCreatorCount();
    static size_t GetValueCreatorCount();

    /// Registers what the GUI core itself makes; runs once, on first use. Later calls do nothing.
    static void Initialize();
    /// Forgets every creator, for the unloading library.
    static void Clear();
};
