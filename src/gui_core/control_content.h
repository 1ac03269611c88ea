#pragma once

#include "core/lock.h"
#include "core/shared.h"
#include "gui_core/content_data.h"
#include "gui_core/control.h"

/// The base of the controls that show one content: statics, buttons, check boxes and the value controls. The content is
/// shared and replaced as a whole; measuring and drawing work on a counted reference, so a replacement made meanwhile
/// cannot free what they read.
///
/// Lock order: the window's tree lock, then the content lock.
class RControlContent : public RControl {
public:
    /// The content starts empty.
    explicit RControlContent(RControl* parent, const RString& id = {},
                             RShared<RContentData> content = RContentData::CreateFromText({}, kCaptionTextFlags));

    /// Reads the common attributes, then the content attributes ("text", "stml", "icon", ...).
    void ReadDefinition(const RXmlItem& item) override;

    /// Replaces the content, lets `PrepareContent` adjust it, and repaints.
    void SetContent(RShared<RContentData> content);
    /// A new reference to what is to be shown now.
    virtual RShared<RContentData> GetShownContent() const;
    /// The control's own holder. Make it unique before a change, under the locks.
    virtual RShared<RContentData>& GetContentData() { return Content; }

    RSize ComputeContentSize() override;
    int32_t ComputePlasticSize(RDirection given, int32_t size) override;
    /// The control itself: the highlight fill, the window's background bitmap or the style's look.
    void Draw(RDrawer& drawer) override;
    /// The content, in the client rectangle.
    void DrawContent(RDrawer& drawer) override;

protected:
    /// Sees each new content before it is shown.
    virtual void PrepareContent(RShared<RContentData>& /*content*/) {}

    mutable RLock ContentLock;

private:
    RShared<RContentData> Content;
};
