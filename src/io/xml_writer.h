#pragma once

class RStream;
class RString;
class RXmlItem;

/// Writes the declaration and the tree. The indented layout gives each tag a line and wraps long texts; the compact one
/// ends a line only after the root's sub-items. Throws for a tree that could not be loaded again.
void RWriteXmlDocument(RStream& stream, const RXmlItem& root, bool compact, const RString& encoding);
