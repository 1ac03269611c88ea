#pragma once

/// Sets the library up before its first plug-in instance and its first loading module: the product's module and
/// effect, the tags of the standard controls, and the implementations that the higher layers give the interfaces
/// through which lower layers call them. Every entry point calls it first; it runs once, whichever entry comes first
/// and on whatever thread. Whatever a lower layer must find installed is added to its one list.
void RStartUp();
