#pragma once

#include <cstdint>

#include "core/string.h"

class RButton;
class RControl;
class RException;
class RLayout;

// What the folder and file commands of the file selection share: asking, cleaning names and telling of failures.

/// The entered text without the blanks and control characters at either end.
RString RCleanEnteredName(const RString& text);

/// Whether a name names an entry of the folder it is given in: not empty, no "/" or "\", and not "." or "..".
/// Otherwise the entry would land elsewhere, or nowhere, while the list still showed it here.
bool RIsPlainFileName(const RString& name);

/// Tells the user that `name` cannot be used as a name.
void RShowInvalidNameError(RControl& parent, const RString& name);

/// Shows a failure's own message in the error box.
void RShowFileError(RControl& parent, const RException& failure);

/// Asks the user for a name; false when cancelled. The prompt is translated and formatted with `subject`.
bool RAskForName(RControl& parent, const RString& prompt, const RString& subject, RString& text);

/// Asks a question whose default answer is "No"; true for "Yes".
bool RConfirm(RControl& parent, const RString& question, const RString& subject);

/// A new row of command buttons along the bottom of `owner`, laid out before all but its first `position` layouts, so
/// that it spans the control's whole width and its scroll bar ends above the row.
RLayout& RAddButtonRow(RControl& owner, int32_t position);

/// A button of a command bar: a translated caption, not a tab stop, drawn without background when `plain`.
RButton& RAddCommandButton(RLayout& bar, const char* id, const char* caption, bool plain);
