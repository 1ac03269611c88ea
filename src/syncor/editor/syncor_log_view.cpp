/*
 * Measures a static by the tallest of several candidate rows instead of by the shown text alone.
 * Rows handed in as markup are parsed once and kept; each measure settles a width first and then
 * takes the greatest height at that width.
 */
#include "syncor/editor/syncor_log_view.h"

#include <algorithm>
#include <memory>

#include "graphics/drawer.h"

SyncorLogView::SyncorLogView(RControl* parent, const RString& id) : RStatic(parent, id) {}

void SyncorLogView::SetModelRows(const std::vector<RString>& rows) {
    std::vector<RShared<RContentData>> contents;
    contents.reserve(rows.size());
    for (const RString& row : rows) contents.push_back(RContentData::CreateFromSTML(row));
    // Parsing is done by now, so the locks cover only the move. Measuring takes the two locks in
    // this same order; reversing it in one place could deadlock.
    const auto lock = LockExclusive();
    const RSynchronizer::Locker contentLock(ContentLock);
    ModelRows = std::move(contents);
}

void SyncorLogView::PrepareContent(RShared<RContentData>& content) {
    if (content->Alignment != RAlignment::Left) content.MakeUnique().Alignment = RAlignment::Left;
}

RSize SyncorLogView::ComputeContentSize() {
    const auto lock = LockShared();
    const RSynchronizer::Locker contentLock(ContentLock);
    const std::unique_ptr<RDrawer> drawer = CreateMeasuringDrawer();
    const RShared<RContentData> shown = GetShownContent();
    // The shown row on one line, as a static measures it, unless a model row gives the width.
    RSize room = ModelRows.empty() ? shown->ComputeSize(*drawer) : ModelRows.front()->ComputeSize(*drawer);
    room.Width = std::max(room.Width, shown->ComputeMinimalWidth(*drawer));
    for (const RShared<RContentData>& row : ModelRows) {
        // Heights depend on the final width: if the first row asks for 200 and the shown row needs
        // at least 240, every row wraps at 240.
        room.Height = std::max(room.Height, row->ComputeHeightForWidth(*drawer, room.Width));
    }
    room.Height = std::max(room.Height, shown->ComputeHeightForWidth(*drawer, room.Width));
    return room;
}
