/*
 * Finds the style folder: StyleFolder if set, otherwise RStyles under the system's data path.
 */
#include "gui_core/style.h"

#include "gui_core/renderer.h"
#include "io/file.h"
#include "io/file_name.h"

RStyle::RStyle() = default;
// Defined here because destroying Renderer needs the complete RRenderer, which style.h only
// declares.
RStyle::~RStyle() = default;

RString RStyle::GetStyleFolder() const {
    if (!StyleFolder.IsEmpty()) return StyleFolder;
    return RFileName::Combine(RFile::GetSystemPath(RSystemPath::Data), "RStyles");
}
