#include "graphs/graph_controls.h"

#include "graphs/graph_editor.h"
#include "gui/core/control_loader.h"

void RegisterGraphControls() {
    using Loader = RControl::RXmlLoader;
    if (Loader::FindCreator("grapheditor")) return;
    Loader::RegisterControl<RGraphEditor>("grapheditor");
}
