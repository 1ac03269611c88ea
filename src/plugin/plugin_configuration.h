#pragma once

#include <optional>

class RString;
class RXmlItem;

/// The user's preferences that hold for every instance, in two XML files: one shared by all plug-ins of the maker and
/// a global one of this product. Nothing is cached and nothing is locked. A file that is missing or broken reads as
/// empty; a setter keeps the entries that it does not know, and throws when the file cannot be written.
class RPluginConfiguration {
public:
    // The maker's file

    static RString GetConfigurationFileName();
    static void LoadConfiguration(RXmlItem& item);
    static void SaveConfiguration(RXmlItem& item);

    /// Whether plug-ins that are initialised from now on offer eight channels instead of two.
    static bool GetSurround();
    static void SetSurround(bool surround);

    static bool GetConfirmationEnabled();
    static void SetConfirmationEnabled(bool enabled);

    /// Nothing when the file does not say.
    static std::optional<bool> GetTabletMode();
    static void SaveTabletMode(bool tablet);

    /// Whether the user takes part in the online preset exchange. Nothing when the file does not say.
    static std::optional<bool> GetOnlinePresetExchange();
    static void SetOnlinePresetExchange(bool enabled);
    /// The same for the editor, which first tells a file that does not say it "no", so that the user finds the switch
    /// there. Never throws: an entry that cannot take it, such as a folder of that name or a read-only data folder, is
    /// left as it is, and "no" holds all the same.
    static bool EnsureOnlinePresetExchange();

    // The product's file

    static RString GetGlobalConfigurationFileName();
    static void LoadGlobalConfiguration(RXmlItem& item);
    static void SaveGlobalConfiguration(RXmlItem& item);

protected:
    ~RPluginConfiguration() = default;
};
