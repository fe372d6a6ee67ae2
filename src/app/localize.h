// Placeholders "@N" in windows replaced from the message table, and the
// configured font given to every localised window.
#pragma once

#include <string>

class QWidget;

namespace korva {

class MessageTable;

// Replaces placeholders in every string property of the widget, in the items
// of list-like controls (combo and list boxes, tab bars, text edits' lines)
// and, recursively, in its child widgets. Objects that are not widgets
// (timers, dialogs kept as members) are not visited.
void LocalizeCaptions(QWidget* widget, const MessageTable& table);

// Gives the widget and its child widgets the font family; the character set
// is kept as the widget property "fontCharSet" (Qt chooses glyphs by
// Unicode, so it only records the setting). A push button whose font is
// "Wingdings" keeps its font: its caption is a symbol of that font.
void ApplyFonts(QWidget* widget, const std::string& fontName, int charSet);

}  // namespace korva
