#pragma once

#include <vector>

#include "gui_controls/controls/static.h"

/// The log view: a static whose room does not change with what it shows. It is as wide as the row of the delay asks,
/// and as tall as the tallest row that it may show needs at that width, so a long reason wraps inside it at every size
/// of the editor: the editor measures its controls once, and a new text must not ask it for another size.
class SyncorLogView final : public RStatic {
public:
    explicit SyncorLogView(RControl* parent, const RString& id = {});

    /// The rows that the log view keeps room for, as markup: the first sets the width, every one the height. GUI
    /// thread; the next measure of the editor counts them.
    void SetModelRows(const std::vector<RString>& rows);

    /// At least the room of the shown row, which needs no more than a model row once it is one of them.
    RSize ComputeContentSize() override;

protected:
    /// Each row stands in the middle of the room that the tallest one needs.
    void PrepareContent(RShared<RContentData>& content) override;

private:
    std::vector<RShared<RContentData>> ModelRows;
};
