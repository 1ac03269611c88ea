/*
 * Registers the graph controls with the XML loader, leaving "grapheditor" alone when it already
 * has a creator.
 */
#include "graphs/graph_controls.h"

#include "graphs/generator/signal_generator_editor.h"
#include "graphs/graph_editor.h"
#include "gui/core/control_loader.h"

void RegisterGraphControls() {
    using Loader = RControl::RXmlLoader;
    if (!Loader::FindCreator("grapheditor")) Loader::RegisterControl<RGraphEditor>("grapheditor");
    RSignalGeneratorEditor::Register();
}
