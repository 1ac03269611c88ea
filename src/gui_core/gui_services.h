#pragma once

#include <utility>

#include "core/char_filter.h"
#include "core/event.h"
#include "core/exception.h"
#include "core/string.h"
#include "gui_core/content_data.h"
#include "gui_core/window.h"

// Controls and styles need a few windows that are themselves made of controls and styles. The higher layers implement
// these interfaces and install them at start-up; tests install their own.

/// The one installed implementation of `Service`. GUI thread only.
template <typename Service>
class RGuiService {
public:
    /// The service is borrowed until null is installed.
    static void Install(Service* service) { Installed = service; }
    static Service* Find() { return Installed; }
    /// Throws when none is installed.
    static Service& Get() {
        if (!Installed) RThrowNotImplemented(Service::kName);
        return *Installed;
    }

protected:
    ~RGuiService() = default;

private:
    static inline Service* Installed = nullptr;
};

/// Modal message boxes. An empty title stands for the usual one. The parent may be deleted while a box is open.
class RMessageService : public RGuiService<RMessageService> {
public:
    static constexpr const char* kName = "message boxes";
    virtual ~RMessageService() = default;

    virtual void Information(const RShared<RContentData>& message, RControl* parent, const RString& title) = 0;
    virtual void Error(const RShared<RContentData>& message, RControl* parent, const RString& title) = 0;
    /// True for "Yes".
    virtual bool Question(const RShared<RContentData>& message, RControl* parent, bool defaultYes,
                          const RString& title) = 0;
};

struct RTextEntryOptions {
    RShared<RContentData> Information{};
    RString Text{};
    RString Title{};
    const RCharFilter::Interface* Filter = nullptr;
    bool CancelButton = true;
    bool Password = false;  ///< Shows a dot for each character; the keyboard is always there.
    bool MultiLine = false;
};

class RTextEntryService : public RGuiService<RTextEntryService> {
public:
    static constexpr const char* kName = "text entry";
    virtual ~RTextEntryService() = default;

    /// A hidden dialog for the caller to show modelessly. `onText` gets the text if the user confirms it.
    virtual RWindowPtr<> CreateEntryDialog(RControl* parent, const RTextEntryOptions& options,
                                           RHandler<ROnStringParams> onText) = 0;
};

class RHelpService : public RGuiService<RHelpService> {
public:
    static constexpr const char* kName = "help";
    virtual ~RHelpService() = default;

    virtual void ShowContextHelp(RHelpMode mode, RControl& control) = 0;
    /// The help button of the control's caption was clicked. With the right keys held it exports documentation.
    virtual void OnHelpButtonClick(RControl& control) = 0;
    virtual void OnHelpButtonRightClick(RControl& control) = 0;
};
