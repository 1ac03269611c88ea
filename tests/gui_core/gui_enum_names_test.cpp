/*
 * Runs the shared table check on five GUI enumerations, with one lower-case name for each.
 */
#include "gui_core/gui_enumerations.h"
#include "support/values/enum_table_checks.h"

TEST(GuiEnumNames, EveryNameIsFoundAgain) {
    ExpectTable<RStdCursor>("hollow");
    ExpectTable<RControlType>("menubar");
    ExpectTable<RCaptionType>("large");
    ExpectTable<RModalValue>("no");
    ExpectTable<RCheckBoxState>("grayed");
}
