#include "gui_core/control_content.h"

#include "gui_core/renderer.h"
#include "gui_core/style.h"
#include "io/xml_item.h"

RControlContent::RControlContent(RControl* parent, const RString& id, RShared<RContentData> content)
    : RControl(parent, id), Content(std::move(content)) {}

void RControlContent::ReadDefinition(const RXmlItem& item) {
    RControl::ReadDefinition(item);
    {
        const auto lock = LockExclusive();
        const RSynchronizer::Locker contentLock(ContentLock);
        Content.MakeUnique().LoadXml(item);
        PrepareContent(Content);
    }
    InvalidateOnChange();
}

void RControlContent::SetContent(RShared<RContentData> content) {
    {
        const auto lock = LockExclusive();
        const RSynchronizer::Locker contentLock(ContentLock);
        Content = std::move(content);
        PrepareContent(Content);
    }
    Invalidate();
}

RShared<RContentData> RControlContent::GetShownContent() const {
    const auto lock = LockShared();
    const RSynchronizer::Locker contentLock(ContentLock);
    return Content;
}

RSize RControlContent::ComputeContentSize() {
    const auto lock = LockShared();
    const RSynchronizer::Locker contentLock(ContentLock);
    const std::unique_ptr<RDrawer> drawer = CreateMeasuringDrawer();
    const RShared<RContentData> content = GetShownContent();
    if (HasFlag(RControlFlag::Plastic)) {
        return {content->ComputeMinimalWidth(*drawer), content->ComputeMinimalHeight(*drawer)};
    }
    return content->ComputeSize(*drawer);
}

int32_t RControlContent::ComputePlasticSize(RDirection given, int32_t size) {
    const auto lock = LockShared();
    const RSynchronizer::Locker contentLock(ContentLock);
    const std::unique_ptr<RDrawer> drawer = CreateMeasuringDrawer();
    const RShared<RContentData> content = GetShownContent();
    return given == RDirection::Horizontal ? content->ComputeHeightForWidth(*drawer, size)
                                           : content->ComputeWidthForHeight(*drawer, size);
}

void RControlContent::Draw(RDrawer& drawer) {
    if (HasFlag(RControlFlag::HighlightDrawing)) {
        const RColor shape = drawer.GetColor(RStdColor::Shape);
        drawer.FillRectangle(GetRect(), shape.Inverted().Faded(drawer.GetStateAlpha()), RColorOp::Alphablend);
        return;
    }
    RControl::Draw(drawer);
}

void RControlContent::DrawContent(RDrawer& drawer) {
    const RShared<RContentData> content = GetShownContent();
    if (content) content->Draw(drawer, GetClientRect());
}
