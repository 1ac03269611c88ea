#pragma once

#include <memory>
#include <span>
#include <vector>

#include "gui_core/control.h"
#include "gui_core/panel.h"
#include "values/value.h"

/// Turns definition items into controls, layouts and values, through one registry of creators keyed by tag. Tags are
/// matched without regard to case; a tag that nobody registered creates nothing, since such items carry the controls'
/// own data.
///
/// The GUI core registers its layouts and every value kind on first use; start-up registers every control tag from one
/// table, which starts with the GUI core's own `kCoreControlTags`. GUI thread only.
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
    /// One row of a table of control tags.
    struct ControlRow {
        const char* Tag;
        Control::Maker Make;
    };
    /// A `Control` for each row, in the table's order.
    static void RegisterControls(std::span<const ControlRow> rows);
    /// The class's constructor with nothing but the parent: an empty id, which the control numbers until the
    /// definition names it, and no value, so that the definition's own value items supply one.
    template <typename T>
    static RControl& Make(RControl& parent) {
        return parent.Add<T>();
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

    /// Registers the GUI core's layouts and value kinds; runs once, on first use. Later calls do nothing.
    static void Initialize();
    /// Forgets every creator, for the unloading library.
    static void Clear();
};

/// The controls of the GUI core itself, the first rows of the table of every control tag. Tests of the lower layers
/// register these alone.
inline constexpr RControl::RXmlLoader::ControlRow kCoreControlTags[] = {
    {"control", &RControl::RXmlLoader::Make<RControl>},
    {"panel", &RControl::RXmlLoader::Make<RPanel>},
    {"container", &RControl::RXmlLoader::Make<RContainer>},
};
